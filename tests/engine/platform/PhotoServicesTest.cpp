// The desktop services behind face photos: the gallery's zenity picker (a stand-in zenity on
// PATH, so the real child-process code runs), the file camera, drops and zoom gestures through
// Input, and atomic file writes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/Plugin.h"
#include "engine/core/World.h"
#include "engine/platform/CameraDevice.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Gallery.h"
#include "engine/platform/Input.h"
#include "engine/platform/PortalGallery.h"
#include "engine/platform/V4l2Calls.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A scratch folder that lives as long as the object. The process id and the object's own address
// keep the names of test processes running side by side, and of objects alive together, apart.
struct TempDir {
    fs::path path = fs::temp_directory_path() / ("throwline_photo_" + std::to_string(::getpid()) + "_" +
                                                 std::to_string(reinterpret_cast<uintptr_t>(this)));
    TempDir() { fs::create_directories(path); }
    ~TempDir() {
        // The overload taking an error code does not throw on a file system error, which matters
        // because an exception leaving a destructor ends the program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Sets an environment variable for one scope.
struct Env {
    std::string name;
    // Empty when the variable was not set at all, which differs from being set to an empty string;
    // the destructor unsets it in the first case and restores the text in the second.
    std::optional<std::string> old;
    Env(const char* n, const std::string& value) : name(n) {
        // Copied before setenv runs, because the pointer from getenv may not survive a change to
        // the environment.
        if (const char* o = std::getenv(n)) old = o;
        ::setenv(n, value.c_str(), 1);
    }
    ~Env() {
        if (old)
            ::setenv(name.c_str(), old->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
};

// The stream is a temporary, so the file is flushed and closed at the end of that statement. The
// script is therefore complete before it is made executable and run.
void writeScript(const fs::path& file, const std::string& body) {
    std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
    ::chmod(file.c_str(), 0755);
}

}  // namespace

// Runs one pick per script and checks that the exit status and the printed path turn into the
// right outcome, delivered once and while the world is being stepped.
TEST(GalleryZenity, APickACancelAndAFailingChooserEachAnswerOnceOnTheMainThread) {
    TempDir dir;
    // The scratch folder comes first, so the scripted zenity is found ahead of an installed one,
    // while the system folders stay reachable for the commands a script needs.
    Env path("PATH", dir.path.string() + ":/usr/bin:/bin");
    Env display("DISPLAY", ":99");
    Env bus("DBUS_SESSION_BUS_ADDRESS", "");  // no portal: zenity is the chooser
    struct Case {
        const char* script;
        GalleryPick::Outcome outcome;
        const char* path;
    };
    // The first script also writes its second argument to stderr, so that text must not end up in
    // the path, which is read from stdout. Exit status 1 counts as the user cancelling; 5 stands
    // for a chooser that could not do its work.
    const Case cases[] = {
        {"echo \"$2\" >&2; echo /home/me/Pictures/cat.png", GalleryPick::Outcome::Picked, "/home/me/Pictures/cat.png"},
        {"exit 1", GalleryPick::Outcome::Cancelled, ""},
        {"exit 5", GalleryPick::Outcome::Unavailable, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // Overwrites the script of the previous round, so each case starts its own zenity.
        writeScript(dir.path / "zenity", c.script);
        World world;
        Gallery& gallery = world.service<Gallery>();
        int answers = 0;
        GalleryPick got;
        gallery.pickImage("image/*", "", [&](GalleryPick p) {
            ++answers;
            got = p;
        });
        // The pick is still open after the call returns; the answer comes later, from a step of
        // the world.
        EXPECT_TRUE(gallery.busy());
        GalleryPick second;
        gallery.pickImage("image/*", "", [&](GalleryPick p) { second = p; });
        // The refusal is read straight after the call, with no step in between, and the first pick
        // must still be answered afterwards.
        EXPECT_EQ(second.outcome, GalleryPick::Outcome::Failed) << "one chooser at a time";
        // The child runs in real time, so the loop sleeps 5 ms a round: 600 rounds give it about 3
        // seconds before the test gives up.
        for (int i = 0; i < 600 && answers == 0; ++i) {
            world.step(1.0 / 60);
            ::usleep(5000);
        }
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(got.outcome, c.outcome);
        EXPECT_EQ(got.path, c.path);
        if (c.outcome == GalleryPick::Outcome::Unavailable) {
            EXPECT_EQ(got.message, Gallery::kNoChooser);
        }
        // Once answered, the gallery has to be free for another pick.
        EXPECT_FALSE(gallery.busy());
    }
}

// PATH holds nothing but an empty folder, so there is no program to start. The answer is checked
// without a single step of the world, so it has to arrive within the call itself.
TEST(GalleryZenity, NoChooserAnswersAtOnceWithTheMessage) {
    TempDir dir;
    Env path("PATH", dir.path.string());  // no zenity anywhere
    Env bus("DBUS_SESSION_BUS_ADDRESS", "");
    World world;
    GalleryPick got;
    world.service<Gallery>().pickImage("image/*", "", [&](GalleryPick p) { got = p; });
    EXPECT_EQ(got.outcome, GalleryPick::Outcome::Unavailable);
    EXPECT_EQ(got.message, "no file chooser on this desktop; drop an image on the window");
}

// A session bus that nobody answers on: the portal's plugin loads, finds no portal and hands
// the pick back to zenity, which still answers it.
TEST(GalleryPortal, ABusWithNoPortalLeavesThePickToZenity) {
    // Asserted first, because a plugin that failed to load would also leave the pick to zenity,
    // and the test would pass without having tried the portal.
    ASSERT_NE(Plugin::load(kPortalPlugin), nullptr) << Plugin::problem(kPortalPlugin);
    TempDir dir;
    Env path("PATH", dir.path.string() + ":/usr/bin:/bin");
    Env display("DISPLAY", ":99");
    // A well-formed address whose socket does not exist. Unlike the empty value in the tests
    // above, it gives the portal code something to try and fail to connect to.
    Env bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir.path / "no-bus").string());
    writeScript(dir.path / "zenity", "echo /home/me/Pictures/dog.png");
    World world;
    GalleryPick got;
    world.service<Gallery>().pickImage("image/*", "", [&](GalleryPick p) { got = p; });
    // Ends as soon as a path arrives. A pick that came back without one would run out the 3
    // seconds and fail on the outcome below.
    for (int i = 0; i < 600 && got.path.empty(); ++i) {
        world.step(1.0 / 60);
        ::usleep(5000);
    }
    EXPECT_EQ(got.outcome, GalleryPick::Outcome::Picked);
    EXPECT_EQ(got.path, "/home/me/Pictures/dog.png");
}

// Checks the camera that plays image files: a folder repeats its frames in a loop, a single image
// gives one frame, and a missing path refuses to start.
TEST(FileCamera, PlaysAFolderOfFramesInNameOrderSkippingWhatDoesNotDecode) {
    TempDir dir;
    // Written out of order, b before a, so the sequence has to come from sorting the names and not
    // from the order of creation.
    for (const char* name : {"b.frame", "a.frame", "c.broken"}) std::ofstream(dir.path / name) << name;
    // A decoder that makes a 1 x 1 frame whose red value is the file name's first letter.
    CameraFileDecoder decode = [](const std::string& file, CameraFrame& out, std::string& error) {
        const std::string name = fs::path(file).filename().string();
        if (name.find("broken") != std::string::npos) {
            // A decoder reports failure by returning false with a reason, and the player is
            // expected to pass over that file.
            error = "damaged";
            return false;
        }
        out = {1, 1, {uint8_t(name[0]), 0, 0, 255}};
        return true;
    };
    World world;
    Cameras& cams = world.service<Cameras>();
    cams.configure("", dir.path.string(), decode);
    auto devices = cams.devices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_TRUE(devices[0].isFrontFacing);
    std::string error;
    ASSERT_TRUE(cams.start(devices[0].name, 750, 1000, error)) << error;
    std::string seen;
    CameraFrame f;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(cams.readFrame(f));
        // The red value is the first letter of the file name, so the string spells out the order
        // in which the frames were played.
        seen += char(f.rgba[0]);
    }
    // Four reads over two usable files wrap round once, and the broken third file leaves no gap.
    EXPECT_EQ(seen, "abab");
    cams.stop();
    // Stopping ends the frames even though a folder would otherwise loop on.
    EXPECT_FALSE(cams.readFrame(f));

    // a still image is one frame; a missing file is no camera, with a reason
    cams.configure("", (dir.path / "a.frame").string(), decode);
    // The empty name starts the configured camera without going through the device list.
    ASSERT_TRUE(cams.start("", 1, 1, error));
    EXPECT_TRUE(cams.readFrame(f));
    EXPECT_FALSE(cams.readFrame(f)) << "no new frame from a still image";
    cams.configure("", (dir.path / "none.png").string(), decode);
    EXPECT_FALSE(cams.start("", 1, 1, error));
    EXPECT_NE(error.find("none.png"), std::string::npos);
}

TEST(V4l2Camera, ADeviceThatIsNoCameraIsNotListedAndDoesNotOpen) {
    ASSERT_NE(Plugin::load(kCameraPlugin), nullptr) << Plugin::problem(kCameraPlugin);
    // This path exists and can be opened, but it does not answer video calls, so being able to
    // open a device must not be enough to list it.
    V4l2Camera cam("/dev/null");
    EXPECT_TRUE(cam.devices().empty());
    std::string error;
    EXPECT_FALSE(cam.open("/dev/null", 750, 1000, error));
    EXPECT_NE(error.find("/dev/null"), std::string::npos) << error;
    CameraFrame f;
    // A failed open leaves the camera without a stream, and reading from it is a plain false.
    EXPECT_FALSE(cam.readFrame(f));
}

// Everything fed before a step shows after that step and is gone after the next one, so code that
// reads it once per frame sees each gesture once.
TEST(InputDrops, DropsAndZoomShowForTheFrameTheyLandIn) {
    World world;
    Input& input = world.service<Input>();
    input.feedDrop("/tmp/one.png");
    input.feedDrop("/tmp/two.jpg");
    input.feedZoom(1.1f);
    input.feedZoom(1.1f);
    input.feedZoom(-3.f);  // not a zoom
    world.step(1.0 / 60);
    EXPECT_EQ(input.droppedFiles(), (std::vector<std::string>{"/tmp/one.png", "/tmp/two.jpg"}));
    // Zooms within one frame multiply, 1.1 * 1.1 = 1.21, and the negative factor leaves the
    // product alone.
    EXPECT_FLOAT_EQ(input.zoom(), 1.21f);
    world.step(1.0 / 60);
    EXPECT_TRUE(input.droppedFiles().empty());
    // With no gesture the zoom goes back to 1, so callers can multiply by it without checking
    // first.
    EXPECT_FLOAT_EQ(input.zoom(), 1.f);
}

// The new content goes through a file named after the target plus .tmp, so a reader finds either
// the old photo or the whole new one.
TEST(DataFolderWrite, ReplacesWholeAndLeavesTheOldFileWhenItCannotWrite) {
    TempDir dir;
    const fs::path file = dir.path / "photo.png";
    std::ofstream(file) << "old";
    // A leftover temporary file must neither block the write nor leave its bytes in the result.
    std::ofstream(file.string() + ".tmp") << "half-written by a killed run";
    ASSERT_TRUE(DataFolder::writeAtomically(file, {'n', 'e', 'w'}));
    std::ifstream in(file);
    std::string s((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(s, "new");
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));

    // a folder where the temporary file should go: nothing is written, the old file stays
    fs::create_directories(file.string() + ".tmp");
    // A folder cannot be opened as a file for writing, so this fails before the target is touched,
    // without needing a full disk or changed permissions.
    EXPECT_FALSE(DataFolder::writeAtomically(file, {'x'}));
    std::ifstream again(file);
    std::string t((std::istreambuf_iterator<char>(again)), {});
    EXPECT_EQ(t, "new");
}
