#pragma once
// ScreenMode: whether the game wants to be fullscreen, as a world service. F11 and the
// settings panel change it; the window follows at its next pumpEvents (and a headless run
// only keeps the wish). `onChanged` tells whoever remembers it between starts.
#include "engine/core/Events.h"
#include "engine/core/World.h"

namespace engine {

class ScreenMode : public Service {
public:
    explicit ScreenMode(World&) {}

    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on) {
        if (on == fullscreen_) return;
        fullscreen_ = on;
        onChanged.invoke(on);
    }
    void toggle() { setFullscreen(!fullscreen_); }

    Event<bool> onChanged;

private:
    bool fullscreen_ = false;
};

}  // namespace engine
