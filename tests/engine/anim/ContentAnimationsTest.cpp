/*
 * Walks the content folder's Animations tree, loads each controller in it and checks that its
 * states have clips longer than zero. Warnings and errors are collected meanwhile and become
 * failures once the old sink is back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/AnimModule.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

using namespace engine;

// The shipped controllers and clips must read cleanly: a typo in generated content would
// otherwise only show as a character that never moves.
TEST(ContentAnimations, EveryControllerLoadsWithAllItsClipsAndNoWarnings) {
    const std::filesystem::path root = THROWLINE_CONTENT_DIR;
    if (!std::filesystem::exists(root / "Animations")) GTEST_SKIP() << "no content/Animations yet";
    Assets::setContentRoot(root);
    registerAnimComponents();
    std::vector<std::string> problems;
    auto old = log::setSink([&](log::Level l, std::string_view m) {
        if (l >= log::Level::Warn) problems.emplace_back(m);
    });
    int controllers = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(root / "Animations")) {
        const std::string name = e.path().filename().string();
        // The suffix is 16 characters long. The length check comes first because the unsigned
        // subtraction would wrap for a shorter name and substr would throw.
        if (name.size() < 16 || name.substr(name.size() - 16) != ".controller.json") continue;
        std::string path = std::filesystem::relative(e.path(), root).generic_string();
        auto c = Assets::load<AnimatorController>(path);
        ++controllers;
        ASSERT_TRUE(c) << path;
        EXPECT_FALSE(c->states.empty()) << path;
        for (auto& s : c->states) {
            EXPECT_TRUE(s.clip) << path << ": state " << s.name;
            // EXPECT_TRUE does not end the test, so a missing clip has to be kept from the length
            // check.
            if (s.clip) {
                EXPECT_GT(s.clip->length, 0.f) << path << ": state " << s.name;
            }
        }
    }
    log::setSink(old);
    Assets::setContentRoot("content");
    // Without this, a folder with no controllers would pass with nothing checked.
    EXPECT_GT(controllers, 0);
    for (auto& p : problems) ADD_FAILURE() << p;
}
