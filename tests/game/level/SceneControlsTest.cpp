// Every operation that the game scene's buttons and panel events call on the level controller
// or the UI hub is one they know by that name, and the ones that carry an argument pass the
// right one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "tests/game/level/LevelFixture.h"

using namespace leveltest;

namespace {

// (target, method) of every bound call in the scenes and the UI panels.
std::set<std::pair<std::string, std::string>> contentCalls() {
    std::set<std::pair<std::string, std::string>> calls;
    std::function<void(const json&)> walk = [&](const json& j) {
        if (j.is_object()) {
            if (j.contains("target") && j.contains("method") && j["target"].is_string() && j["method"].is_string())
                calls.emplace(j["target"].get<std::string>(), j["method"].get<std::string>());
            for (auto& [k, v] : j.items()) walk(v);
        } else if (j.is_array()) {
            for (auto& v : j) walk(v);
        }
    };
    const auto root = engine::Assets::contentRoot();
    std::vector<std::filesystem::path> files{root / "Scenes" / "Gameplay.json"};
    if (std::filesystem::exists(root / "Prefabs" / "UI"))
        for (auto& e : std::filesystem::directory_iterator(root / "Prefabs" / "UI")) files.push_back(e.path());
    for (auto& f : files) {
        std::ifstream in(f);
        json j = json::parse(in, nullptr, false);
        if (!j.is_discarded()) walk(j);
    }
    return calls;
}

}  // namespace

TEST(SceneControls, EveryCallOnTheLevelControllerAndTheHubIsBound) {
    LevelScene s;
    s.boot(0);
    const auto calls = contentCalls();
    int checked = 0;
    for (auto& [target, method] : calls) {
        engine::Component* c = target == "/GameplayController" ? static_cast<engine::Component*>(s.gc)
                               : target == "/UIController"     ? static_cast<engine::Component*>(s.ui)
                                                               : nullptr;
        if (!c) continue;
        EXPECT_TRUE(c->callBound(method)) << target << " does not know " << method;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(SceneControls, ArgumentsAreBoundOncePerValue) {
    LevelScene s;
    s.boot(0);
    s.gc->callBound("IsCanShoot");
    EXPECT_TRUE(s.gc->isCanShoot);
    s.gc->callBound("IsCanShootOff");
    EXPECT_FALSE(s.gc->isCanShoot);

    Node& pause = s.world().create("Pause");
    pause.setActive(false);
    s.ui->pausePanel = &pause;
    s.ui->callBound("openPause");
    EXPECT_TRUE(pause.activeSelf());
    EXPECT_FLOAT_EQ(s.world().time().timeScale, 0.f);
    s.ui->callBound("closePause");
    EXPECT_FALSE(pause.activeSelf());
    EXPECT_FLOAT_EQ(s.world().time().timeScale, 1.f);
}
