// The real executable driven from outside, the way a bot or a person at a shell drives it:
// --input scripts in, --dump-ui lines out, headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/store/PreferenceStore.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// The random suffix keeps runs that share the temp directory apart. The directory exists on
// return, and removing it is left to the caller.
fs::path scratch(const std::string& what) {
    std::random_device rd;
    fs::path p = fs::temp_directory_path() / ("throwline-app-" + what + "-" + std::to_string(rd()));
    fs::create_directories(p);
    return p;
}

// The -1 stays for a run that did not exit normally, so comparing with 0 catches that too. The
// dumps are in file order, one for each line written.
struct GameRun {
    int exitCode = -1;
    std::vector<Json> dumps;
    std::string log;
};

// One headless run of the game on `data`, with `script` as --input and dumps at `frames`.
GameRun play(const fs::path& data, const std::vector<Json>& script, const std::string& frames,
             const std::string& extra = "") {
    const fs::path dir = scratch("run");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the game is started to read the file.
    std::ofstream(dir / "input.jsonl") << [&] {
        std::string s;
        for (const Json& j : script) s += j.dump() + "\n";
        return s;
    }();
    // Paths are single-quoted for the shell, while frames and extra go in bare so that extra can
    // hold several options. Output and errors both land in log.txt.
    std::string cmd = std::string("'") + THROWLINE_EXE + "' --headless --data-dir '" + data.string() + "' --input '" +
                      (dir / "input.jsonl").string() + "' --dump-ui '" + (dir / "dump.jsonl").string() +
                      "' --dump-at " + frames + " " + extra + " >'" + (dir / "log.txt").string() + "' 2>&1";
    GameRun r;
    const int status = std::system(cmd.c_str());
    // system() gives a wait status rather than the exit code, so it has to be unpacked first.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream dump(dir / "dump.jsonl");
    // If the game wrote no dump file the loop does not run and dumps stays empty, which is why
    // callers use at(0) or check for empty before they index.
    for (std::string line; std::getline(dump, line);) r.dumps.push_back(Json::parse(line));
    std::ifstream log(dir / "log.txt");
    r.log.assign(std::istreambuf_iterator<char>(log), {});
    fs::remove_all(dir);
    return r;
}

Json key(int frame, const char* k) { return {{"frame", frame}, {"event", "key"}, {"key", k}}; }
Json pointer(int frame, const char* what, double x, double y) {
    return {{"frame", frame}, {"event", what}, {"x", x}, {"y", y}};
}

const Json* buttonCalling(const Json& dump, const std::string& method);

// A player who has won two levels, answered what the game asks once (the birth year), and
// comes back to the menu of the third.
fs::path savedAtLevel2() {
    // Built once per process, on the first call, because it takes up to three game runs. Later
    // calls pay only for the copy below.
    static const fs::path made = [] {
        fs::path data = scratch("level2");
        // A player who answered the first-start birth-year question long ago.
        engine::PreferenceStore(data / "preferences.sqlite").setInt("BirthYear", 2000);
        // W wins a level and N moves on, so two rounds take a fresh save from level 0 to 2. The
        // store opened above was a temporary and is already closed when the game starts.
        const GameRun r = play(data, {key(300, "W"), key(400, "N"), key(600, "W"), key(700, "N")}, "900", "--dev-keys");
        EXPECT_EQ(r.exitCode, 0) << r.log;
        EXPECT_EQ(r.dumps.at(0)["state"]["level"], 2);
        const GameRun look = play(data, {}, "300");
        // A save where the question is still open shows its confirm button here. The pointer leads
        // into look.dumps, so look has to outlive it.
        if (const Json* ok = look.dumps.empty() ? nullptr : buttonCalling(look.dumps[0], "confirmBirthYear")) {
            const auto& c = (*ok)["rect"];
            const double x = c[0].get<double>() + c[2].get<double>() / 2,
                         y = c[1].get<double>() + c[3].get<double>() / 2;
            // Pressing the centre of the button answers the question in the shared save, so no
            // copy taken from it shows the prompt over the menu.
            play(data, {pointer(310, "down", x, y), pointer(312, "up", x, y)}, "330");
        }
        return data;
    }();
    // Each caller gets its own copy, so what one test stores cannot reach another test or the
    // shared original.
    fs::path copy = scratch("save");
    fs::copy(made, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return copy;
}

// Gives the first button whose calls list holds the method, or null. The result points into the
// dump passed in, so that dump must stay alive while it is used, and a temporary will not do.
const Json* buttonCalling(const Json& dump, const std::string& method) {
    for (const Json& b : dump["buttons"])
        for (const Json& c : b["calls"])
            if (c == method) return &b;
    return nullptr;
}

// The whole path has to match: "WinPanel" finds "/Canvas/WinPanel" but not a panel of that name
// nested deeper.
bool panelUp(const Json& dump, const std::string& name) {
    for (const Json& p : dump["panels"])
        if (p == "/Canvas/" + name) return true;
    return false;
}

std::map<std::string, std::string> storedProgress(const fs::path& data) {
    // The store is closed again on return, so a game run can follow at once on the same directory.
    engine::PreferenceStore store(data / "preferences.sqlite");
    std::map<std::string, std::string> out;
    for (const char* k : {"DataSave", "FaceCustomSave"}) out[k] = store.getString(k);
    // The default of -1 tells a key that was never stored from one stored as 0.
    for (const char* k : {"Diamond", "CountKeyChess", "ProcessGift"}) out[k] = std::to_string(store.getInt(k, -1));
    return out;
}

}  // namespace

TEST(Automation, ClickingAMenuButtonsDumpedRectOpensItsPanel) {
    struct Case {
        const char* method;
        const char* panel;
    };
    for (const Case& c :
         {Case{"openShop", "SkinPanel"}, Case{"openSetting", "SettingPanel"}, Case{"openEarnBank", "BankEarnPanel"}}) {
        SCOPED_TRACE(c.method);
        const fs::path data = savedAtLevel2();
        // The bank opens only with something in it.
        {
            // The inner block closes the store before the directory is copied and the game opens
            // it. Only BankProcess changes; the rest of the record is written back as it was read.
            engine::PreferenceStore store(data / "preferences.sqlite");
            Json record = Json::parse(store.getString("DataSave"));
            record["BankProcess"] = 300;
            store.setString("DataSave", record.dump());
        }
        // The rects come from a dump of the same start (on a copy, so both runs start alike).
        fs::path probe = scratch("probe");
        fs::copy(data, probe, fs::copy_options::recursive);
        const GameRun first = play(probe, {}, "300");
        ASSERT_EQ(first.exitCode, 0) << first.log;
        // Looking the button up by the method it calls keeps the test independent of where the
        // layout puts it.
        const Json* b = buttonCalling(first.dumps.at(0), c.method);
        ASSERT_NE(b, nullptr) << first.dumps.at(0).dump();
        const auto& r = (*b)["rect"];
        // A rect is x, y, width, height, so [100, 40, 60, 20] is pressed at its centre, (130, 50).
        const double x = r[0].get<double>() + r[2].get<double>() / 2, y = r[1].get<double>() + r[3].get<double>() / 2;
        // The press at 310 and release at 312 fall between the two dumps, so the dump at index 1
        // shows the screen after the click.
        const GameRun click = play(data, {pointer(310, "down", x, y), pointer(312, "up", x, y)}, "300,340");
        ASSERT_EQ(click.exitCode, 0) << click.log;
        const Json& after = click.dumps.at(1);
        EXPECT_TRUE(panelUp(after, c.panel)) << after["panels"].dump();
        // The click must reach the button alone and not also count as a tap that throws or starts
        // the level.
        EXPECT_EQ(after["state"]["knivesThrown"], 0);
        EXPECT_EQ(after["state"]["isPlaying"], -1) << "the level has not started";
        EXPECT_EQ(after["state"]["level"], 2);
    }
}

TEST(Automation, DeveloperKeysOnlyWithTheFlag) {
    const std::vector<Json> keys = {key(300, "D"), key(310, "W"), key(320, "B"), key(330, "R"),
                                    key(340, "N"), key(350, "M"), key(360, "P")};
    const fs::path data = savedAtLevel2();
    const auto before = storedProgress(data);
    // Frame 299 is just before the first key and 500 well after the last at 360, so equal dumps
    // mean none of the seven keys did anything.
    const GameRun player = play(data, keys, "299,500");
    ASSERT_EQ(player.exitCode, 0) << player.log;
    EXPECT_EQ(storedProgress(data), before) << "nothing stored changed";
    EXPECT_EQ(player.dumps[1]["state"], player.dumps[0]["state"]) << "nor the level";
    EXPECT_EQ(player.dumps[1]["panels"], player.dumps[0]["panels"]);
    EXPECT_EQ(player.dumps[1]["timeScale"], 1);

    // The same data serves again, since the run above left it at level 2; this shows the keys do
    // work and the first half is no empty pass.
    const GameRun dev = play(data, {key(300, "W")}, "299,340", "--dev-keys");
    EXPECT_EQ(dev.dumps[1]["state"]["level"], 3) << "W wins with the flag";
    EXPECT_TRUE(panelUp(dev.dumps[1], "WinPanel"));
}

TEST(Automation, FocusLossPausesUntilResume) {
    // Start the level with a tap on empty screen, let the enemies walk, then lose the window.
    const std::vector<Json> away = {pointer(300, "down", 270, 380),
                                    pointer(302, "up", 270, 380),
                                    {{"frame", 400}, {"event", "focus"}, {"on", false}},
                                    {{"frame", 500}, {"event", "focus"}, {"on", true}}};
    // One dump before the loss, two while away and two after the return: the last pair shows that
    // getting focus back does not resume by itself.
    const GameRun r = play(savedAtLevel2(), away, "398,420,480,560,700");
    ASSERT_EQ(r.exitCode, 0) << r.log;
    // 0 means the level is running, where the menu shows -1.
    EXPECT_EQ(r.dumps[0]["state"]["isPlaying"], 0);
    EXPECT_FALSE(r.dumps[0]["paused"].get<bool>());
    for (int i : {1, 2, 3, 4}) {
        EXPECT_TRUE(r.dumps[i]["paused"].get<bool>()) << "dump " << i;
        EXPECT_EQ(r.dumps[i]["timeScale"], 0);
        EXPECT_EQ(r.dumps[i]["state"]["enemies"], r.dumps[1]["state"]["enemies"]) << "nobody walks while paused";
    }

    // Back from the background an app-open ad may cover the pause screen: a player closes it
    // first (the game stays paused under it), then presses Resume.
    std::vector<Json> back = away;
    // The ad may or may not be there, so its close button is pressed only if the last dump lists
    // it.
    for (const Json& b : r.dumps[4]["buttons"])
        if (b["path"] == "/HouseAd/Blocker/Close") {
            const auto& c = b["rect"];
            const double x = c[0].get<double>() + c[2].get<double>() / 2,
                         y = c[1].get<double>() + c[3].get<double>() / 2;
            back.push_back(pointer(710, "down", x, y));
            back.push_back(pointer(712, "up", x, y));
        }
    const Json* resume = buttonCalling(r.dumps[4], "closePause");
    ASSERT_NE(resume, nullptr);
    const auto& rect = (*resume)["rect"];
    const double x = rect[0].get<double>() + rect[2].get<double>() / 2,
                 y = rect[1].get<double>() + rect[3].get<double>() / 2;
    back.push_back(pointer(760, "down", x, y));
    back.push_back(pointer(762, "up", x, y));
    // The second run repeats the first on an equal save and adds the presses. Frame 740 lies
    // between closing the ad and Resume, 770 and 820 after Resume.
    const GameRun resumed = play(savedAtLevel2(), back, "740,770,820");
    ASSERT_EQ(resumed.exitCode, 0) << resumed.log;
    EXPECT_TRUE(resumed.dumps[0]["paused"].get<bool>()) << "still paused once the ad is gone";
    // This compares two separate runs, so it also needs the enemies to walk the same way in both
    // up to the pause.
    EXPECT_EQ(resumed.dumps[0]["state"]["enemies"], r.dumps[1]["state"]["enemies"]);
    EXPECT_FALSE(resumed.dumps[1]["paused"].get<bool>());
    EXPECT_EQ(resumed.dumps[1]["timeScale"], 1);
    EXPECT_NE(resumed.dumps[1]["state"]["enemies"], resumed.dumps[2]["state"]["enemies"]) << "play goes on";
}

TEST(Automation, AResizeInTheWinPanelKeepsEveryButtonInside) {
    const fs::path data = savedAtLevel2();
    // Each dump comes some frames after its resize, 360 after 350 and 400 after 380, which gives
    // the layout time to follow.
    const GameRun r = play(data,
                           {key(300, "W"),
                            {{"frame", 350}, {"event", "resize"}, {"w", 960}, {"h", 540}},
                            {{"frame", 380}, {"event", "resize"}, {"w", 1920}, {"h", 1080}}},
                           "360,400", "--dev-keys");
    ASSERT_EQ(r.exitCode, 0) << r.log;
    for (const Json& d : r.dumps) {
        SCOPED_TRACE(d["window"].dump());
        EXPECT_TRUE(panelUp(d, "WinPanel"));
        const double w = d["window"][0], h = d["window"][1];
        // With no buttons the loop below would check nothing and still pass.
        EXPECT_FALSE(d["buttons"].empty());
        for (const Json& b : d["buttons"]) {
            const auto& rect = b["rect"];
            const double x = rect[0], y = rect[1], bw = rect[2], bh = rect[3];
            // One pixel of slack allows for rounding: at width 960 a right edge of 960.6 passes
            // and 961.5 fails.
            EXPECT_TRUE(x >= -1 && y >= -1 && x + bw <= w + 1 && y + bh <= h + 1) << b.dump();
        }
    }
    // Shows that both resizes took effect, so the bounds above were checked against two different
    // windows.
    EXPECT_EQ(r.dumps[0]["window"], Json::array({960, 540}));
    EXPECT_EQ(r.dumps[1]["window"], Json::array({1920, 1080}));
}

// The process ends without freeing its memory piece by piece, but what must last is all on
// disk: the save store closed (its write-ahead log folded into the file, none left beside it),
// and the lines a bot reads from stdout even when stdout is a file.
TEST(Automation, ARunEndsWithTheStoreClosedAndStdoutWritten) {
    // A fresh directory rather than the level 2 save, so one win gives level 1.
    const fs::path data = scratch("exit");
    const GameRun r = play(data, {key(300, "W")}, "340", "--dev-keys --autoplay 1 --seed 1");
    ASSERT_EQ(r.exitCode, 0) << r.log;
    // This has to come before storedProgress, which opens the store itself and could fold a
    // leftover log away.
    EXPECT_FALSE(fs::exists(data / "preferences.sqlite-wal"));
    // The log is stdout sent to a file, where output is usually held in a buffer, so the summary
    // is found only if it was flushed before the process ended.
    EXPECT_NE(r.log.find("{\"summary\""), std::string::npos) << r.log;
    EXPECT_EQ(r.dumps.at(0)["state"]["level"], 1) << "W's win was stored";
    EXPECT_NE(storedProgress(data)["DataSave"], "");
    fs::remove_all(data);
}
