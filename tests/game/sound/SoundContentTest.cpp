/*
 * Checks the audio content from two sides. The first test walks the sound and music enumerations
 * and loads one clip for each name, so a new member without a matching clip fails here. The second
 * builds a controller from prefab text, steps the world once and asks that controller to play.
 * Both point the asset loader at the content folder first and clear its cache at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/content/EngineModules.h"
#include "engine/content/Prefab.h"
#include "engine/core/Assets.h"
#include "engine/core/World.h"
#include "game/data/Preferences.h"
#include "game/data/StaticVar.h"
#include "game/ui/SoundController.h"

// Every sound and track the game can ask for is in content, under its member's name.
TEST(SoundContent, EveryKeySoundAndKeyMusicMemberHasAClip) {
    engine::registerAudioComponents();
    engine::Assets::setContentRoot(THROWLINE_CONTENT_DIR);
    // An ASSERT inside a lambda returns from the lambda only, so a missing clip ends its own check
    // and the loops go on to the next name. The trace puts that name in the failure message.
    auto check = [](std::string_view name, float minSeconds, float maxSeconds) {
        SCOPED_TRACE(std::string(name));
        auto clip = engine::Assets::load<engine::AudioClip>("Sounds/" + std::string(name));
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_TRUE(clip->frequency() == 22050 || clip->frequency() == 44100);
        EXPECT_GE(clip->length(), minSeconds);
        EXPECT_LE(clip->length(), maxSeconds);
    };
    for (auto name : EnumNames<StaticVar::keySound>::names()) check(name, 0.03f, 3.f);
    for (auto name : EnumNames<StaticVar::keyMusic>::names()) {
        check(name, 20.f, 30.f);
        // Length alone does not bound the file. If samples are 16-bit, mono at 44100 Hz takes
        // 88,200 bytes a second and passes this limit after about 28 seconds, while 22050 Hz fits
        // the full 30.
        auto size = std::filesystem::file_size(std::filesystem::path(THROWLINE_CONTENT_DIR) / "Sounds" /
                                               (std::string(name) + ".wav"));
        EXPECT_LT(size, 2'500'000u) << name;
    }
    engine::Assets::clearCache();
}

// The shape content builds: the controller's first child holds one node per sound, each with an
// AudioSource whose clip is named like the node.
TEST(SoundContent, ControllerBuiltFromContentPlaysItsClips) {
    engine::registerEngineComponents();
    registerSoundComponents();
    engine::Assets::setContentRoot(THROWLINE_CONTENT_DIR);
    Preferences::setDataFolder(std::filesystem::temp_directory_path() / "throwline_sound_content");
    {
        // The inner scope destroys the world before the preferences are closed and their folder is
        // removed.
        engine::World world;
        auto prefab = engine::Prefab::fromText(R"({
            "name": "SoundController",
            "components": [{"type": "SoundController"}],
            "children": [{"name": "Sounds", "children": [
                {"name": "Coin", "components": [{"type": "AudioSource", "fields": {"clip": "Sounds/Coin"}}]},
                {"name": "InGame", "components": [
                    {"type": "AudioSource", "fields": {"clip": "Sounds/InGame", "loop": true, "volume": 0.5}}]}
            ]}]
        })",
                                               "SoundController.json");
        ASSERT_TRUE(prefab);
        ASSERT_TRUE(engine::instantiate(prefab));
        world.step(1.0 / 60.0);
        ASSERT_TRUE(SoundController::instance);
        EXPECT_TRUE(SoundController::instance->turnOnSound(StaticVar::keySound::Coin));
        EXPECT_TRUE(SoundController::instance->turnOnMusic(StaticVar::keyMusic::InGame));
        const auto& played = world.service<engine::Audio>().played();
        ASSERT_EQ(played.size(), 2u);
        // Entry 0 is the coin, asked for first. Loop and volume must match the fields given in the
        // prefab text.
        EXPECT_EQ(played[1].clip, "InGame");
        EXPECT_TRUE(played[1].loop);
        EXPECT_FLOAT_EQ(played[1].volume, 0.5f);
    }
    Preferences::close();
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / "throwline_sound_content");
    engine::Assets::clearCache();
}
