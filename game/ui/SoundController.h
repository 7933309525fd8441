#pragma once
// SoundController: plays the game's sound effects and music tracks, keeps the player's three
// settings (sound effects, music, vibration) in the preference store, drives the rows of the
// settings screen and vibrates through Vibration.
//
// Other code reaches it through the UI hub's front (onSound, onMusic, onVibrate, ...).
//
// Scene shape: the controller's first child holds one child node per sound or track, named
// like its keySound / keyMusic member, carrying AudioSource components whose clip has that
// same name (e.g. node "Coin" with a source playing Sounds/Coin).
//
// Settings: integers under "Sound", "Music" and "Vibration"; 0 or absent is on, anything else
// off; the toggles write 1 for off.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/data/StaticVar.h"

namespace engine {
class AudioSource;
}

class SoundController : public engine::Component {
public:
    ENGINE_COMPONENT(SoundController)
    using keySound = StaticVar::keySound;
    using keyMusic = StaticVar::keyMusic;

    static inline SoundController* instance = nullptr;

    // One group per child of the first child node: (name, the node's audio players in order).
    struct SoundGroup {
        std::string name;
        std::vector<engine::Ref<engine::AudioSource>> players;
    };
    std::vector<SoundGroup> audioSource;

    void awake() override;
    void start() override;
    void onDestroy() override;

    // ---- playback; the argument is the member's number in keySound / keyMusic
    bool turnOnSound(int name);
    void turnOffSound(int name);
    bool turnOnMusic(int name);
    bool turnOffMusic(int name);
    void turnOnSound(int name, float time);  // after `time` seconds of game time
    void turnOnMusic(int name, float time);
    bool checkSound(int name);
    bool checkMusic(int name);

    bool turnOnSound(keySound name) { return turnOnSound(static_cast<int>(name)); }
    void turnOffSound(keySound name) { turnOffSound(static_cast<int>(name)); }
    bool turnOnMusic(keyMusic name) { return turnOnMusic(static_cast<int>(name)); }
    bool turnOffMusic(keyMusic name) { return turnOffMusic(static_cast<int>(name)); }
    void turnOnSound(keySound name, float time) { turnOnSound(static_cast<int>(name), time); }
    void turnOnMusic(keyMusic name, float time) { turnOnMusic(static_cast<int>(name), time); }
    bool checkSound(keySound name) { return checkSound(static_cast<int>(name)); }
    bool checkMusic(keyMusic name) { return checkMusic(static_cast<int>(name)); }

    // ---- settings
    // i = 1 asks for music, i = 0 for sound effects: false (and everything of that kind
    // stopped) when that setting is off.
    bool checkTurnOnSoundMusic(int i);
    bool checkSound();
    bool checkMusic();
    bool checkVibration();
    void setSound();
    void setMusic();
    void setVibration();
    void Vibrate(long long milliseconds);
    // Shows each settings row's off (child 1) or on (child 2) image.
    void loadSettingPanel();
    // The same for a given settings screen (the hub's settingPanel); null does nothing.
    void loadSettingPanel(engine::Node* settingPanel);

private:
    engine::Routine delayedSound(int name, float time);
    engine::Routine delayedMusic(int name, float time);
    SoundGroup* group(std::string_view name);
    static bool named(engine::AudioSource* player, std::string_view name);
    int readSetting(StaticVar::keySaveGame key) const;
    void writeSetting(int value, StaticVar::keySaveGame key);
};

// Adds SoundController to the component registry.
void registerSoundComponents();
