/*
 * Points the process-wide state that data code reads (preferences folder, settings, content root,
 * asset cache, hooks) at throwaway values before a test, and puts it back or clears it afterwards.
 * The fixture is itself the installed DataHooks, so calls made through that pointer land in its
 * own lists and counters, where a test can check them.
 */
#pragma once
// Shared set-up for the data tests: a fresh data folder and content root per test, a World, and
// the data hooks recorded instead of reaching a UI hub or analytics.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"
#include "game/data/DataHooks.h"
#include "game/data/MyTime.h"
#include "game/data/Preferences.h"
#include "game/data/Settings.h"

namespace datatest {

inline std::filesystem::path makeTempFolder(const char* tag) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string("throwline-") + tag + "-XXXXXX")).string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer and pattern
    // then holds the real folder name.
    char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    return made ? std::filesystem::path(made) : std::filesystem::path();
}

inline void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

struct LoggedEvent {
    std::string name;
    std::vector<Parameter> parameters;
};

class DataTest : public ::testing::Test, public DataHooks {
protected:
    void SetUp() override {
        dataFolder = makeTempFolder("data");
        contentRoot = makeTempFolder("content");
        // Read before the next line replaces it, so TearDown can restore what was set before the
        // test.
        savedContentRoot = engine::Assets::contentRoot();
        engine::Assets::setContentRoot(contentRoot);
        engine::Assets::clearCache();
        Preferences::setDataFolder(dataFolder);
        Settings::reset();
        world = std::make_unique<engine::World>();
        savedHooks = DataHooks::instance;
        DataHooks::instance = this;
        MyTime::onOpenAppNewDay.clear();
        MyTime::onOpenAppNewDay.add([this] { ++openAppCalls; });
    }
    void TearDown() override {
        // The world goes first, while the hooks, the settings and both folders are still in place
        // for whatever its destruction runs.
        world.reset();
        DataHooks::instance = savedHooks;
        MyTime::onOpenAppNewDay.clear();
        Preferences::setDataFolder({});
        Settings::reset();
        engine::Assets::setContentRoot(savedContentRoot);
        engine::Assets::clearCache();
        // The error_code overloads keep a failed removal from throwing out of TearDown; the result
        // is ignored.
        std::error_code ec;
        std::filesystem::remove_all(dataFolder, ec);
        std::filesystem::remove_all(contentRoot, ec);
    }

    engine::PreferenceStore& store() { return Preferences::store(); }
    void step(int frames = 1) {
        // Steps are a fixed 1/60 second, so tests can count time in frames: 15 frames are 0.25
        // seconds.
        for (int i = 0; i < frames; ++i) world->step(1.0 / 60.0);
    }

    std::filesystem::path dataFolder, contentRoot, savedContentRoot;
    std::unique_ptr<engine::World> world;
    std::vector<std::string> notices;
    std::vector<LoggedEvent> events;
    int diamondRefreshes = 0, upgradeRefreshes = 0, openAppCalls = 0;

    // What the data layer says, recorded instead of reaching a UI hub or analytics.
    void showNotice(const std::string& text) override { notices.push_back(text); }
    void refreshDiamond() override { ++diamondRefreshes; }
    void refreshUpgrades() override { ++upgradeRefreshes; }
    void logEvent(const std::string& name, const std::vector<Parameter>& p) override { events.push_back({name, p}); }
    void startServices(engine::World&) override {}
    DataHooks* savedHooks = nullptr;
};

}  // namespace datatest
