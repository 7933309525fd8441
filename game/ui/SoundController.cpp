/*
 * Plays sounds and music by enum value and keeps the on/off switches for sound, music and
 * vibration. awake gathers the audio sources into groups named after the holder's children; a play
 * call checks its switch, finds the group by the enumerator's name and uses the first source whose
 * clip bears the same name. Switches are stored inverted, 0 for on, through the save game when
 * there is one and otherwise straight in the preference store. Each setter writes its switch and
 * then redraws the settings panel.
 */
#include "game/ui/SoundController.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"
#include "game/contracts/UiWidgets.h"
#include "game/data/Preferences.h"
#include "game/data/SaveGame.h"
#include "game/ui/UIController.h"
#include "game/ui/Vibration.h"

using keySaveGame = StaticVar::keySaveGame;

namespace {

constexpr int kVibrateToggleMs = 40;

// These names must equal the names of the holder's child nodes and of their clips. A mismatch
// raises no error; the play call just returns false.
std::string_view soundName(int name) { return enumName(static_cast<StaticVar::keySound>(name)); }
std::string_view musicName(int name) { return enumName(static_cast<StaticVar::keyMusic>(name)); }

}  // namespace

void registerSoundComponents() { engine::ComponentRegistry::instance().add<SoundController>(); }

// ---- life cycle

void SoundController::awake() {
    // A second controller removes its own node and collects nothing, so the first stays in charge.
    // The check in onDestroy keeps the duplicate's end from clearing the first one's `instance`.
    if (instance && instance != this) {
        world().destroy(&node());
        return;
    }
    instance = this;
    audioSource.clear();
    engine::Node* holder = contracts::soundController::holder(&node());
    if (!holder) {
        engine::log::warn("SoundController on '{}' has no child holding its sounds; nothing will play", node().name());
        return;
    }
    for (const auto& child : holder->children()) {
        SoundGroup g{child->name(), {}};
        // Only sources on the child itself are taken, not those deeper down. A child without any
        // still makes a group, which then plays nothing.
        for (auto* s : child->getComponents<engine::AudioSource>()) g.players.emplace_back(s);
        audioSource.push_back(std::move(g));
    }
}

void SoundController::start() { loadSettingPanel(); }

void SoundController::onDestroy() {
    if (instance == this) instance = nullptr;
}

// ---- lookup

SoundController::SoundGroup* SoundController::group(std::string_view name) {
    // Without this an empty name would match a child that has no name.
    if (name.empty()) return nullptr;
    for (auto& g : audioSource)
        if (g.name == name) return &g;
    return nullptr;
}

bool SoundController::named(engine::AudioSource* player, std::string_view name) {
    // Sources without a clip, or with a clip named differently from the group, are passed over by
    // every lookup.
    return player && player->clip() && player->clip()->name() == name;
}

// ---- playback

bool SoundController::turnOnSound(int name) {
    // This check also acts: when sound is switched off it stops the sounds still playing.
    if (!checkTurnOnSoundMusic(0)) return false;
    SoundGroup* g = group(soundName(name));
    if (!g) return false;
    for (auto& ref : g->players)
        if (engine::AudioSource* p = ref.get(); named(p, g->name)) {
            p->playOneShot(p->clip());
            return true;
        }
    return false;
}

void SoundController::turnOffSound(int name) {
    SoundGroup* g = group(soundName(name));
    if (!g) return;
    // Goes through the whole group, whereas turnOffMusic ends at the first player it stops.
    for (auto& ref : g->players)
        if (engine::AudioSource* p = ref.get(); named(p, g->name) && p->isPlaying()) p->stop();
}

bool SoundController::turnOnMusic(int name) {
    if (!checkTurnOnSoundMusic(1)) return false;
    SoundGroup* g = group(musicName(name));
    if (!g) return false;
    for (auto& ref : g->players)
        if (engine::AudioSource* p = ref.get(); named(p, g->name)) {
            p->play();
            return true;
        }
    return false;
}

// True only if something was playing and has been stopped.
bool SoundController::turnOffMusic(int name) {
    SoundGroup* g = group(musicName(name));
    if (!g) return false;
    for (auto& ref : g->players)
        if (engine::AudioSource* p = ref.get(); named(p, g->name) && p->isPlaying()) {
            p->stop();
            return true;
        }
    return false;
}

engine::Routine SoundController::delayedSound(int name, float time) {
    co_await engine::waitSeconds(time);
    // The switch is read when the wait ends, not when the sound was asked for, so switching sound
    // off in between keeps it silent.
    turnOnSound(name);
}

engine::Routine SoundController::delayedMusic(int name, float time) {
    co_await engine::waitSeconds(time);
    turnOnMusic(name);
}

void SoundController::turnOnSound(int name, float time) { startRoutine(delayedSound(name, time)); }

void SoundController::turnOnMusic(int name, float time) { startRoutine(delayedMusic(name, time)); }

// Tells whether the sound is playing now; the overload without an argument reads the player's
// switch instead. The first matching source decides.
bool SoundController::checkSound(int name) {
    SoundGroup* g = group(soundName(name));
    if (!g) return false;
    for (auto& ref : g->players)
        if (engine::AudioSource* p = ref.get(); named(p, g->name)) return p->isPlaying();
    return false;
}

bool SoundController::checkMusic(int name) {
    SoundGroup* g = group(musicName(name));
    if (!g) return false;
    for (auto& ref : g->players)
        if (engine::AudioSource* p = ref.get(); named(p, g->name)) return p->isPlaying();
    return false;
}

// ---- settings

int SoundController::readSetting(keySaveGame key) const {
    // The default of 0 means on, so a player who never touched the settings has sound, music and
    // vibration.
    if (SaveGame::instance) return SaveGame::instance->getKey(key, 0);
    return Preferences::store().getInt(keyName(key), 0);
}

void SoundController::writeSetting(int value, keySaveGame key) {
    if (SaveGame::instance) {
        SaveGame::instance->setKey(value, key);
        return;
    }
    Preferences::store().setInt(keyName(key), value);
    Preferences::store().flush();
}

// Takes 0 for sound and 1 for music; other values pass as true. When the switch is off it stops
// everything of that kind before returning false.
bool SoundController::checkTurnOnSoundMusic(int i) {
    if (i == 1) {
        if (checkMusic()) return true;
        for (int m = 0; m < enumCount<keyMusic>(); ++m) turnOffMusic(m);
        return false;
    }
    if (i == 0) {
        if (checkSound()) return true;
        for (int s = 0; s < enumCount<keySound>(); ++s) turnOffSound(s);
        return false;
    }
    return true;
}

bool SoundController::checkSound() { return readSetting(keySaveGame::Sound) == 0; }
bool SoundController::checkMusic() { return readSetting(keySaveGame::Music) == 0; }
bool SoundController::checkVibration() { return readSetting(keySaveGame::Vibration) == 0; }

void SoundController::setSound() {
    // Read before the write below, since the new value is the opposite of the old state: on (0)
    // becomes 1, off becomes 0.
    bool wasOn = checkSound();
    Vibrate(kVibrateToggleMs);
    writeSetting(wasOn ? 1 : 0, keySaveGame::Sound);
    loadSettingPanel();
}

void SoundController::setMusic() {
    bool wasOn = checkMusic();
    Vibrate(kVibrateToggleMs);
    if (!wasOn) {
        // Must be written before turnOnMusic, which reads the switch and would refuse to play
        // while it still says off.
        writeSetting(0, keySaveGame::Music);
        turnOnMusic(keyMusic::BGCity);
    } else {
        writeSetting(1, keySaveGame::Music);
        turnOffMusic(keyMusic::BGCity);
        turnOffMusic(keyMusic::InGame);
    }
    loadSettingPanel();
}

void SoundController::setVibration() {
    if (!checkVibration()) {
        // Written first because Vibrate tests this same switch.
        writeSetting(0, keySaveGame::Vibration);
        Vibrate(kVibrateToggleMs);  // so the player feels the setting come back
    } else {
        writeSetting(1, keySaveGame::Vibration);
    }
    loadSettingPanel();
}

void SoundController::Vibrate(long long milliseconds) {
    if (checkVibration()) Vibration::Vibrate(milliseconds);
}

void SoundController::loadSettingPanel() {
    // Without a UI controller there is no panel to redraw, and the setting just written still
    // stands.
    if (UIController::instance) loadSettingPanel(UIController::instance->settingPanel.get());
}

void SoundController::loadSettingPanel(engine::Node* settingPanel) {
    engine::Node* rows = contracts::settingPanel::rows(settingPanel);
    if (!rows) return;
    // Same order as the panel's switch rows, which are matched by index from kFirstSwitchRow on.
    const bool on[] = {checkSound(), checkMusic(), checkVibration()};
    for (int k = 0; k < 3; ++k) {
        const int index = contracts::settingPanel::kFirstSwitchRow + k;  // Sound, Music, Vibration
        // Rows are consecutive, so once one is missing the later ones are too.
        if (index >= rows->childCount()) return;
        engine::Node* row = rows->child(index);
        // A row with fewer than three children is not laid out as a switch; it is skipped before
        // its two looks are fetched and used without a null test.
        if (row->childCount() < 3) continue;
        contracts::onOffSwitch::offLook(row)->setActive(!on[k]);
        contracts::onOffSwitch::onLook(row)->setActive(on[k]);
    }
}
