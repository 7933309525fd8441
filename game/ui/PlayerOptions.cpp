/*
 * Carries the volume and screen mode choices between the preference store, the engine's services
 * and the panel's widgets. One table of volumes drives all three volume paths: applying stored
 * values, filling the sliders and listening to them. Enabling the panel applies the stored values,
 * fills the widgets and, the first time, attaches the slider listeners. The fullscreen switch
 * itself stores nothing; the listener that applyStored installs on the screen mode does.
 */
#include "game/ui/PlayerOptions.h"

#include "engine/audio/Audio.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/platform/ScreenMode.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/data/BuildVersion.h"
#include "game/data/Preferences.h"

namespace {

struct VolumeKey {
    const char* key;
    bool master;
    engine::AudioBus bus;
};
// onEnable and refresh pair these rows by index with their own array of sliders, so the order here
// must stay master, music, effects, and a new row needs a slider in both arrays. The bus of the
// master row is not used, since applyVolume tests `master` first.
constexpr VolumeKey kVolumes[] = {
    {PlayerOptions::keyMasterVolume, true, engine::AudioBus::Effects},
    {PlayerOptions::keyMusicVolume, false, engine::AudioBus::Music},
    {PlayerOptions::keyEffectsVolume, false, engine::AudioBus::Effects},
};

float storedVolume(const char* key) {
    // A value written by hand (or by an older build) outside 0..1 is read as the nearest end.
    return std::clamp(Preferences::store().getFloat(key, 1.f), 0.f, 1.f);
}

void applyVolume(engine::World& world, const VolumeKey& v, float value) {
    auto& audio = world.service<engine::Audio>();
    if (v.master)
        audio.setMasterVolume(value);
    else
        audio.setBusVolume(v.bus, value);
}

// The screen mode listener is installed once per world, whatever number of panels come and go.
struct RememberedScreenMode : engine::Service {
    // Holds no state: its presence in the world is the mark that applyStored looks for.
    explicit RememberedScreenMode(engine::World&) {}
};

}  // namespace

void PlayerOptions::applyStored(engine::World& world) {
    for (const VolumeKey& v : kVolumes) applyVolume(world, v, storedVolume(v.key));
    auto& mode = world.service<engine::ScreenMode>();
    // Set before the listener below is added, so the first call does not write the stored mode
    // back. An absent key reads as 0, windowed.
    mode.setFullscreen(Preferences::store().getInt(keyFullscreen, 0) == 1);
    if (!world.findService<RememberedScreenMode>()) {
        world.service<RememberedScreenMode>();
        mode.onChanged.add([](bool on) { Preferences::store().setInt(keyFullscreen, on ? 1 : 0); });
    }
}

void PlayerOptions::fields(engine::Fields& f) {
    f("master", master);
    f("music", music);
    f("effects", effects);
    f("fullscreenOff", fullscreenOff);
    f("fullscreenOn", fullscreenOn);
    f("version", version);
}

void PlayerOptions::awake() {
    bindInvoke("toggleFullscreen", [this] { toggleFullscreen(); });
}

void PlayerOptions::onEnable() {
    applyStored(world());
    refresh();
    // Checked after refresh, so a reopened panel shows current values but gets no second set of
    // listeners, which would store and apply each change twice.
    if (listening_) return;
    listening_ = true;
    engine::Ref<engine::Scrollbar> sliders[] = {master, music, effects};
    for (size_t i = 0; i < std::size(kVolumes); ++i) {
        engine::Scrollbar* s = sliders[i].get();
        if (!s) continue;
        // Copied because the listener outlives this loop.
        const VolumeKey v = kVolumes[i];
        engine::World* w = &world();
        s->onValueChanged.add([v, w](float value) {
            Preferences::store().setFloat(v.key, value);
            applyVolume(*w, v, value);
        });
    }
}

void PlayerOptions::toggleFullscreen() {
    world().service<engine::ScreenMode>().toggle();
    showScreenMode();
}

void PlayerOptions::refresh() {
    engine::Ref<engine::Scrollbar> sliders[] = {master, music, effects};
    for (size_t i = 0; i < std::size(kVolumes); ++i)
        if (engine::Scrollbar* s = sliders[i].get()) s->setValue(storedVolume(kVolumes[i].key));
    showScreenMode();
    if (engine::Text* t = version.get()) t->text = std::string("Version ") + buildVersion();
}

void PlayerOptions::showScreenMode() {
    // Remembered so that lateUpdate touches the nodes only when the mode differs from what is
    // shown.
    shownFullscreen_ = world().service<engine::ScreenMode>().fullscreen();
    if (engine::Node* n = fullscreenOff.get()) n->setActive(!shownFullscreen_);
    if (engine::Node* n = fullscreenOn.get()) n->setActive(shownFullscreen_);
}

void PlayerOptions::lateUpdate() {
    if (world().service<engine::ScreenMode>().fullscreen() != shownFullscreen_) showScreenMode();
}

void registerPlayerOptions() { engine::ComponentRegistry::instance().add<PlayerOptions>(); }
