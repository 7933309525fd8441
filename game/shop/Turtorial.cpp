/*
 * Keeps the tutorial's progress as one comma-separated text in the preference store and shows the
 * hint of the first step still open. Every check and every report parses that text afresh, so
 * nothing about progress is cached here. start() launches a delayed check that re-arms itself
 * while a step is open; setTutorial() rewrites the text, and the next check moves on to the
 * following hint.
 */
#include "game/shop/Turtorial.h"
#include "game/contracts/UiWidgets.h"
#include "game/shop/TutorialHint.h"

#include <algorithm>
#include <cctype>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"
#include "game/data/Preferences.h"
#include "game/data/SaveGame.h"
#include "game/data/StaticVar.h"

namespace {

using keySaveGame = StaticVar::keySaveGame;

// Surrounding whitespace is ignored, and only an exact "0" counts as open: " 0 " is open, while
// "1", "00" and an empty flag read as done.
bool isOpen(const std::string& flag) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    auto b = std::find_if(flag.begin(), flag.end(), notSpace);
    auto e = std::find_if(flag.rbegin(), flag.rend(), notSpace).base();
    // For a blank flag b stops at the end and e at the beginning, so the string must not be built
    // from that range.
    return b >= e ? false : std::string(b, e) == "0";
}

std::string joined(const std::vector<std::string>& flags) {
    std::string text;
    for (size_t i = 0; i < flags.size(); ++i) text += (i ? "," : "") + flags[i];
    return text;
}

engine::PreferenceStore& store() { return Preferences::store(); }

}  // namespace

void registerTutorialComponents() {
    engine::ComponentRegistry::instance().add<Turtorial>();
    engine::ComponentRegistry::instance().add<TutorialHint>();
}

// With nothing saved yet, the default text stands in. Empty pieces are kept so that positions
// still match step numbers: "1,,0" gives three flags.
std::vector<std::string> Turtorial::flags() {
    auto& s = store();
    const std::string_view key = keyName(keySaveGame::Turtorial);
    std::string text = s.hasKey(key) ? s.getString(key) : StaticVar::tutorialKey;
    std::vector<std::string> out;
    for (size_t start = 0;;) {
        size_t comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

int Turtorial::firstOpenStep() {
    const auto f = flags();
    for (int i = 0; i <= StaticVar::maxTutorialStep; ++i)
        // A flag text cut short leaves the missing steps open rather than done.
        if (i >= int(f.size()) || isOpen(f[i])) return i;
    return -1;
}

void Turtorial::awake() {
    if (instance && instance != this) {
        stopAllRoutines();
        world().destroy(&node());
        return;
    }
    instance = this;
    tutorialPanel = contracts::tutorial::panel(&node());
    if (!tutorialPanel) engine::log::error("Turtorial: the node has no hint panel (child 0); no hints will show");
    // Capturing i by value gives each bound operation its own step number.
    for (int i = 0; i <= StaticVar::maxTutorialStep; ++i)
        bindInvoke("setTutorial_" + std::to_string(i), [this, i] { setTutorial(i); });
}

void Turtorial::start() {
    // A duplicate rejected in awake() must not start a second poll.
    if (instance == this) startRoutine(delayCheckTutorial());
}

void Turtorial::onDestroy() {
    if (instance == this) instance = nullptr;
}

engine::Routine Turtorial::delayCheckTutorial() {
    co_await engine::waitSeconds(0.2f);
    checkTutorial();
}

bool Turtorial::checkTutorial() {
    const int open = firstOpenStep();
    if (open < 0) return true;
    if (engine::Node* panel = tutorialPanel.get(); panel && open < panel->childCount()) {
        engine::Node* hint = panel->child(open);
        if (!hint->activeSelf()) hint->setActive(true);
    }
    // The wait ends in another checkTutorial(), which forms the poll loop. Only the key's presence
    // matters, not its value.
    if (!store().hasKey(keyName(keySaveGame::IsDoneTurtorial))) startRoutine(delayCheckTutorial());
    return false;
}

void Turtorial::setTutorial(int i) {
    if (i < 0 || i > StaticVar::maxTutorialStep) {
        engine::log::warn("Turtorial: there is no step {}", i);
        return;
    }
    engine::log::info("Turtorial: step {} done", i);
    auto f = flags();
    if (int(f.size()) <= i) f.resize(i + 1, "0");
    // Flags after i keep their value: "1,0,0,0" with i = 2 becomes "1,1,1,0".
    for (int k = 0; k <= i; ++k) f[k] = "1";
    auto& s = store();
    s.setString(keyName(keySaveGame::Turtorial), joined(f));
    // Every step this closes loses its hint, not only step i: a later step done first would
    // otherwise leave the earlier hint on screen for good (the poll only ever shows).
    if (engine::Node* panel = tutorialPanel.get())
        for (int k = 0; k <= i && k < panel->childCount(); ++k) panel->child(k)->setActive(false);
    if (i == StaticVar::maxTutorialStep && !s.hasKey(keyName(keySaveGame::IsDoneTurtorial)))
        s.setInt(keyName(keySaveGame::IsDoneTurtorial), 0);
    s.flush();
}
