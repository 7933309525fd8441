#pragma once
// Pieces for tests that press the game's buttons the way a player does: what ran (every bound
// call, as the buttons run them), a panel brought up as the game shows it, and the buttons
// on screen as the automation dump (--dump-ui) lists them, rects in window pixels.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "tests/support/GameHarness.h"

namespace engine {
class Node;
}

namespace panels {

// Records the name of every bound call that runs while it lives.
struct CallLog {
    CallLog();
    ~CallLog();
    CallLog(const CallLog&) = delete;
    CallLog& operator=(const CallLog&) = delete;
    bool has(const std::string& method) const;
    std::vector<std::string> ran;
};

// The node at `path` under the root named by its first part ("Canvas/WinPanel"), or null.
engine::Node* find(GameHarness& h, const std::string& path);

// Shows the panel at `path` and what holds it, then lets its popup grow in; null when missing.
engine::Node* show(GameHarness& h, const std::string& path);

// The UI dump of this moment, as the game writes it for --dump-ui.
nlohmann::json dump(GameHarness& h);

// The buttons the dump lists under `path` ("Canvas/WinPanel"); only interactable ones when asked.
std::vector<nlohmann::json> buttonsUnder(GameHarness& h, const std::string& path, bool interactableOnly = true);

// The middle of a dumped button's rect, in window pixels.
engine::vec2 middle(const nlohmann::json& button);

}  // namespace panels
