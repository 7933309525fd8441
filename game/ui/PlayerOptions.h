#pragma once
// PlayerOptions: the desktop part of the settings panel: master, music and effects volume
// sliders, the fullscreen switch and the build's version. Every change is stored in the
// preference store at once and takes effect at once; applyStored() puts the stored choices
// into effect at start, before the panel was ever opened.
//
// Content: "master", "music", "effects" (Scrollbar nodes, relative to this node), "fullscreenOff"
// and "fullscreenOn" (the switch's two looks, shown as the setting is), "version" (a Text).
// The switch's button runs the bound operation "toggleFullscreen".
#include "engine/core/Component.h"

namespace engine {
class Node;
class Scrollbar;
class Text;
class World;
}  // namespace engine

class PlayerOptions : public engine::Component {
public:
    ENGINE_COMPONENT(PlayerOptions)

    // Preference keys: volumes are floats 0..1 (absent: 1), fullscreen an integer (1: on).
    static constexpr const char* keyMasterVolume = "VolumeMaster";
    static constexpr const char* keyMusicVolume = "VolumeMusic";
    static constexpr const char* keyEffectsVolume = "VolumeEffects";
    static constexpr const char* keyFullscreen = "Fullscreen";

    // The stored volumes into the audio service and the stored screen mode into the window's
    // wish; from then on every screen mode change (F11 included) is stored.
    static void applyStored(engine::World& world);

    void fields(engine::Fields& f) override;
    void awake() override;
    void onEnable() override;
    // F11 changes the mode while the panel is open: the switch follows.
    void lateUpdate() override;

    void toggleFullscreen();

    engine::Ref<engine::Scrollbar> master, music, effects;
    engine::Ref<engine::Node> fullscreenOff, fullscreenOn;
    engine::Ref<engine::Text> version;

private:
    void refresh();
    void showScreenMode();
    bool listening_ = false;
    bool shownFullscreen_ = false;
};

void registerPlayerOptions();
