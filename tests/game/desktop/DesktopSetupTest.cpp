// The desktop program's own set-up: where it finds its content, how loud its log is, where
// its files go, and what a crash leaves behind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/ContentFolder.h"
#include "app/DesktopLog.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

namespace fs = std::filesystem;

namespace {

struct TempDir {
    // The process id keeps parallel test runs apart, and rand() keeps folders within one process
    // apart. rand() alone would not do, since unseeded it gives the same sequence in each run.
    fs::path path =
        fs::temp_directory_path() / ("tl-desktop-" + std::to_string(getpid()) + "-" + std::to_string(rand()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

// A Scenes subfolder is enough for these tests to have a folder accepted as content.
void makeContent(const fs::path& p) { fs::create_directories(p / "Scenes"); }

// Sets an environment variable for one scope.
struct Env {
    std::string name;
    std::optional<std::string> old;
    Env(std::string n, const std::string& value) : name(std::move(n)) {
        // The old value is copied into a string before setenv, which may invalidate the pointer
        // getenv returned. An unset variable leaves the optional empty, so the destructor unsets
        // it again instead of leaving an empty value.
        if (const char* v = std::getenv(name.c_str())) old = v;
        setenv(name.c_str(), value.c_str(), 1);
    }
    ~Env() { old ? setenv(name.c_str(), old->c_str(), 1) : unsetenv(name.c_str()); }
};

}  // namespace

TEST(ContentFolder, TheFlagThenTheEnvironmentThenBesideTheBinaryThenTheBuildTree) {
    TempDir t;
    const fs::path installed = t.path / "usr", flag = t.path / "flag", env = t.path / "env",
                   source = t.path / "src/content";
    makeContent(installed / "share/throwline");
    makeContent(flag);
    makeContent(env);
    makeContent(source);
    const fs::path installedExe = installed / "bin/throwline", buildExe = t.path / "build/app/throwline";
    // The three programs are empty files that differ in their place: beside installed content,
    // inside the build tree, and somewhere with neither.
    for (const fs::path& exe : {installedExe, buildExe, t.path / "elsewhere/bin/throwline"}) {
        fs::create_directories(exe.parent_path());
        std::ofstream(exe) << "";
    }
    struct Case {
        const char* what;
        // An empty string means the flag or variable was not given. One that is given but wrong is
        // an error and does not fall through to the next source, even when that one would work.
        std::string flag, env;
        fs::path exe;
        fs::path expect;  // empty: an error
    } cases[] = {
        {"--content wins", flag.string(), env.string(), installedExe, flag},
        {"then THROWLINE_CONTENT", "", env.string(), installedExe, env},
        {"then ../share/throwline beside the binary", "", "", installedExe, installed / "share/throwline"},
        {"a build tree runs from the source content", "", "", buildExe, source},
        {"an installed copy without content never uses the checkout", "", "", t.path / "elsewhere/bin/throwline", {}},
        {"a --content that is not content is an error", (t.path / "nothing").string(), env.string(), installedExe, {}},
        {"so is such a THROWLINE_CONTENT", "", (t.path / "nothing").string(), installedExe, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The build folder and source content are passed in each case, yet the source is expected
        // only for the program under build/. The copy under elsewhere/ must fail although that
        // content exists.
        const ContentFound found = findContent({c.flag, c.env, c.exe, t.path / "build", source});
        if (c.expect.empty()) {
            EXPECT_TRUE(found.folder.empty()) << found.folder;
            EXPECT_FALSE(found.error.empty());
        } else {
            // Compares resolved paths, so a result spelt usr/bin/../share/throwline matches
            // usr/share/throwline.
            EXPECT_EQ(fs::weakly_canonical(found.folder), fs::weakly_canonical(c.expect)) << found.error;
        }
    }
}

TEST(DesktopLog, ConsoleLevelComesFromTheFlagThenVerboseThenTheEnvironment) {
    struct Case {
        LogChoice choice;
        const char* expect;
        bool error;
    } cases[] = {
        {{0, "", ""}, "warn", false},        // quiet by default
        {{0, "", "debug"}, "debug", false},  // THROWLINE_LOG still works
        {{1, "", "error"}, "info", false},   // -v beats the environment
        {{2, "", ""}, "debug", false},       // -vv
        {{2, "error", ""}, "error", false},  // --log-level beats -v
        {{0, "loud", ""}, "warn", true},     // a level we do not know is refused
        {{0, "", "loud"}, "warn", false},    // a bad environment value is ignored
    };
    for (const Case& c : cases) {
        // A fresh string for each row, so an error from one case cannot be counted in the next.
        std::string error;
        EXPECT_EQ(consoleLevelFor(c.choice, error), c.expect) << c.choice.level << " " << c.choice.envLevel;
        EXPECT_EQ(!error.empty(), c.error) << error;
    }
}

TEST(DesktopLog, TheFileTakesDebugLinesAndRotatesIntoOneOlderFile) {
    TempDir t;
    const auto previous = engine::log::consoleLevel();
    ASSERT_TRUE(engine::log::openFile(t.path / "throwline.log", 4096, 1));
    // The level is process-wide, so the earlier one is saved above and put back below. Raising it
    // to Error shows that rotation still sees debug lines the console drops.
    engine::log::setMinimumLevel(engine::log::Level::Error);
    engine::log::debug("a line the console does not show");
    // The message texts alone come to 7490 bytes, well past the 4096 limit, so at least one
    // rotation must happen.
    for (int i = 0; i < 200; ++i) engine::log::debug("filler line {} to pass four kilobytes", i);
    // Closed before the checks so that buffered lines are on disk when the size is read.
    engine::log::closeFile();
    engine::log::setMinimumLevel(previous);
    EXPECT_TRUE(fs::exists(t.path / "throwline.log"));
    EXPECT_TRUE(fs::exists(t.path / "throwline.1.log"));
    EXPECT_FALSE(fs::exists(t.path / "throwline.2.log")) << "two files at most";
    EXPECT_LE(fs::file_size(t.path / "throwline.log"), 4096u);
}

TEST(DesktopLogDeathTest, ACrashWritesItsBacktraceToStderrAndTheLogFile) {
    TempDir t;
    // The block runs in a child process, so its log set-up and crash handler do not touch this
    // one. The child dies without running destructors, so the folder and its log remain for the
    // parent to read.
    EXPECT_DEATH(
        {
            setUpLog({}, t.path);
            installCrashReport();
            std::raise(SIGSEGV);
        },
        "throwline crashed: Segmentation fault; backtrace");
    std::ifstream in(t.path / "throwline.log");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("throwline crashed: Segmentation fault; backtrace"), std::string::npos) << text.str();
    // The closing line shows the report was written to its end before the process died.
    EXPECT_NE(text.str().find("end of backtrace"), std::string::npos);
}

TEST(DataFolders, StateAndPicturesFollowTheXdgSettings) {
    TempDir t;
    // HOME points into the temporary folder, so the fallback paths can be predicted and the user's
    // own folders are not consulted.
    Env home("HOME", t.path.string());
    Env config("XDG_CONFIG_HOME", (t.path / "cfg").string());
    {
        Env state("XDG_STATE_HOME", (t.path / "state").string());
        EXPECT_EQ(engine::DataFolder::stateFolder(), t.path / "state/throwline");
    }
    {
        Env state("XDG_STATE_HOME", "relative/is/ignored");
        EXPECT_EQ(engine::DataFolder::stateFolder(), t.path / ".local/state/throwline");
    }
    EXPECT_EQ(engine::DataFolder::picturesFolder(), t.path / "Pictures") << "no user-dirs.dirs";
    fs::create_directories(t.path / "cfg");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next lookup. $HOME in the entry is expanded, giving Bilder under the temporary home.
    std::ofstream(t.path / "cfg/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                 << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                 << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(engine::DataFolder::picturesFolder(), t.path / "Bilder");
    // Reopening truncates the file, leaving just this absolute entry. The changed answer also
    // shows that the file is read again on each call.
    std::ofstream(t.path / "cfg/user-dirs.dirs") << "XDG_PICTURES_DIR=\"/srv/photos\"\n";
    EXPECT_EQ(engine::DataFolder::picturesFolder(), fs::path("/srv/photos"));
}
