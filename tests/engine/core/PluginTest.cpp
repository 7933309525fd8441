/*
 * Asks for a plugin that does not exist and checks the null result, the single log line and the
 * stored explanation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Plugin.h"

namespace {

TEST(Plugin, AMissingPluginIsNullAndSaysWhereItLookedOnce) {
    std::vector<std::string> lines;
    auto previous = engine::log::setSink([&](engine::log::Level, std::string_view l) { lines.emplace_back(l); });
    EXPECT_EQ(engine::Plugin::load("throwline-no-such-part"), nullptr);
    EXPECT_EQ(engine::Plugin::load("throwline-no-such-part"), nullptr);
    // Restored before the first ASSERT, which returns early on failure: the sink holds a reference
    // to the local lines.
    engine::log::setSink(previous);
    ASSERT_EQ(lines.size(), 1u) << "a missing plugin is logged once, not at every use";
    const std::string why = engine::Plugin::problem("throwline-no-such-part");
    EXPECT_NE(why.find("libthrowline-no-such-part.so"), std::string::npos) << why;
    for (const auto& dir : engine::Plugin::searchDirs())
        EXPECT_NE(why.find(dir.string()), std::string::npos) << dir << " missing from: " << why;
}

}  // namespace
