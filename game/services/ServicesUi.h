#pragma once
// ServicesUi: the UI as the services see it (an upward call, see game/data/CrossCalls.h). The
// services' own prompts and house ads are built in code, below the UI layer; the UI layer sets
// `instance` when it registers its components, so these work in every scene, with or without
// the UI hub.
#include <string>

#include "game/data/CrossCalls.h"

namespace engine {
class Node;
}

class ServicesUi : public Upward<ServicesUi> {
public:
    // A short notice to the player, hidden after `seconds` (nothing without the UI hub).
    virtual void showNotice(const std::string& text, float seconds) = 0;
    // The button click sound.
    virtual void buttonMusic() = 0;
    // The first-start questions of the UI (the birth year) are answered, or this game scene
    // asks none: the services' own questions may come.
    virtual bool firstStartQuestionsDone() = 0;
    // Esc and a pad's back button press `button` when its popup is in front.
    virtual void markBackButton(engine::Node& button) = 0;

protected:
    ~ServicesUi() = default;
};
