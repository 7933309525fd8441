/*
 * Checks which settings layer wins, how bad values are passed over, and that the data components
 * are registered by name. Files are written first and take effect through Settings::reload, while
 * Settings::apply puts one more object on top at once.
 */
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "engine/core/ComponentRegistry.h"
#include "game/data/DataModule.h"

namespace {

class SettingsTest : public datatest::DataTest {};

TEST_F(SettingsTest, DataFolderOverridesContentWhichOverridesBuiltIns) {
    EXPECT_EQ(Settings::getString("productName"), "Throwline");  // built in
    datatest::writeFile(
        contentRoot / "settings.json",
        R"({"timeServerUrl":"http://content.example/","productName":"FromContent","timeServerTimeoutSeconds":3})");
    datatest::writeFile(dataFolder / "settings.json", R"({"timeServerUrl":"http://local.example/"})");
    // Layers merge member by member: the data folder names only the URL, so the product name and
    // the timeout of 3 still come from the content file.
    Settings::reload();
    EXPECT_EQ(Settings::getString("timeServerUrl"), "http://local.example/");
    EXPECT_EQ(Settings::getString("productName"), "FromContent");
    EXPECT_EQ(Settings::getInt("timeServerTimeoutSeconds"), 3);
    EXPECT_TRUE(Settings::apply(R"({"productName":"Override"})"));
    EXPECT_EQ(Settings::getString("productName"), "Override");
}

TEST_F(SettingsTest, BadValuesFallBackToTheLayerBelow) {
    datatest::writeFile(contentRoot / "settings.json", R"({"productName":42,"timeServerRetrySeconds":"soon"})");
    datatest::writeFile(dataFolder / "settings.json", R"({"timeServerUrl": )");  // cut short
    Settings::reload();
    EXPECT_EQ(Settings::getString("productName"), "Throwline");
    // "soon" is no number, so this one member is skipped and the built-in 1.0 stays.
    EXPECT_EQ(Settings::getNumber("timeServerRetrySeconds"), 1.0);
    EXPECT_EQ(Settings::getString("timeServerUrl"), "");  // no third party asked by default
    // Only an object can hold settings, so a valid JSON array is refused.
    EXPECT_FALSE(Settings::apply("[1]"));
    EXPECT_EQ(Settings::getString("noSuchSetting"), "");
    EXPECT_EQ(Settings::getNumber("productName"), 0.0);  // asked with the wrong type
}

TEST(DataModule, RegistersEveryDataComponent) {
    registerDataComponents();
    auto& registry = engine::ComponentRegistry::instance();
    for (const char* name :
         {"PersistentState", "TemplateList", "NumberListController", "SaveGame", "MyTime", "RealTime"})
        EXPECT_TRUE(registry.has(name)) << name;
}

}  // namespace
