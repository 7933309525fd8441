#pragma once
// The menu and win-screen economies on the real UI prefabs: the menu panel (upgrade cards and
// bank widget), the bank payout, one-time offer and special chest panels, instantiated under a
// canvas beside the save store, the UI hub and the level controller, so every child position
// the controller addresses is the authored one. Rewarded ads come from a scripted ad network
// behind the real bridge and ad wrapper: a test watches an ad to its end or closes it early.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Prefab.h"
#include "engine/core/Assets.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/PersistentState.h"
#include "game/data/SaveGame.h"
#include "game/data/StaticVar.h"
#include "game/level/GameplayController.h"
#include "game/services/MaxController.h"
#include "game/services/ScriptedAdNetwork.h"
#include "game/services/ServiceBackends.h"
#include "game/services/ServiceController.h"
#include "game/ui/UIController.h"
#include "tests/support/GameHarness.h"

namespace economytest {

using engine::Node;
using nlohmann::json;

inline Node* at(Node* n, std::initializer_list<int> path) {
    for (int i : path) n = n && i < n->childCount() ? n->child(i) : nullptr;
    return n;
}

inline std::string textAt(Node* n, std::initializer_list<int> path) {
    Node* t = at(n, path);
    auto* text = t ? t->getComponent<engine::Text>() : nullptr;
    return text ? text->text : "<no text>";
}

inline float fillAt(Node* n, std::initializer_list<int> path) {
    Node* t = at(n, path);
    auto* img = t ? t->getComponent<engine::Image>() : nullptr;
    return img ? img->fillAmount() : -1.f;
}

inline bool shown(Node* n, std::initializer_list<int> path = {}) {
    Node* t = at(n, path);
    return t && t->activeSelf();
}

// Presses the authored button at `path`, the way a finger's click does.
inline bool press(Node* n, std::initializer_list<int> path) {
    Node* t = at(n, path);
    auto* b = t ? t->getComponent<engine::Button>() : nullptr;
    return b && b->press();
}

inline const json& table(const char* name) {
    static std::map<std::string, json> cache;
    auto it = cache.find(name);
    if (it == cache.end()) {
        // A test may read the tables before any harness has pointed the assets at content/.
        engine::Assets::setContentRoot(THROWLINE_CONTENT_DIR);
        it = cache.emplace(name, StaticVar::loadTextData(name)).first;
    }
    return it->second;
}
inline const json& knifeTable() { return table("Data/DataLevelUpgradeKnife"); }
inline const json& coinTable() { return table("Data/DataUpgradeLevelBonusCoin"); }

class EconomyScene {
public:
    // `record` members are written into the save record before the store opens it.
    explicit EconomyScene(int coins = 0, json record = json::object(), uint64_t seed = 1) : harness(seed) {
        harness.prefs().setInt("Diamond", coins);
        if (!record.empty()) harness.prefs().setString("DataSave", record.dump());
        engine::World& w = harness.world();
        auto network = std::make_unique<ScriptedAdNetwork>();
        ads = network.get();
        ServiceBackends::of(w).useAdNetwork(std::move(network));

        Node& data = w.create("SaveGame");
        save = &data.addComponent<SaveGame>();
        data.addComponent<PersistentState>();
        ui = &w.create("UIController").addComponent<UIController>();
        ui->onTracked = [this](const std::string& name, const std::vector<Parameter>& ps) {
            std::map<std::string, std::string> m;
            for (const auto& p : ps) m[p.key] = p.string_value.empty() ? std::to_string(p.int_value) : p.string_value;
            events.emplace_back(name, m);
        };
        gc = &w.create("GameplayController").addComponent<GameplayController>();

        Node& canvas = w.create("Canvas");
        menu = load("Prefabs/UI/MenuPanel", canvas);
        bankPanel = load("Prefabs/UI/BankEarnPanel", canvas);
        offerPanel = load("Prefabs/UI/OneTimePanel", canvas);
        chestPanel = load("Prefabs/UI/SpecialChessPanel", canvas);
        if (menu) menu->setActive(true);
        gc->upgradePos = at(menu, {2});
        gc->bankPos = at(menu, {3});
        gc->bankEarnPanel = bankPanel;
        gc->oneTimePanel = offerPanel;
        gc->specialChessPanel = chestPanel;
        // The start-up build runs (and finds no map) before a test begins, so it cannot reset
        // the level state a test sets up.
        stepSeconds(0.1);
    }

    // Steps until the ad wrapper holds a loaded rewarded ad.
    bool rewardedReady() {
        return harness.stepUntil(
            [] {
                MaxController* m = ServiceController::instance ? ServiceController::instance->Max() : nullptr;
                return m && m->IsRewardVideoAvailable();
            },
            3.0);
    }
    // Plays the rewarded ad on screen to its end (true) or closes it early; false when none shows.
    bool finishAd(bool watched = true) {
        if (ads->showing() != AdFormat::Rewarded) return false;
        if (watched)
            ads->watchToEnd();
        else
            ads->closeEarly();
        step();
        return true;
    }

    engine::PreferenceStore& prefs() { return harness.prefs(); }
    void step(int frames = 1) { harness.step(frames); }
    void stepSeconds(double s) { harness.stepSeconds(s); }

    json record() { return json::parse(prefs().getString("DataSave", "{}")); }
    void setRecord(const char* key, int value) {
        json r = record();
        r[key] = value;
        prefs().setString("DataSave", r.dump());
    }
    int coins() { return prefs().getInt("Diamond", 0); }
    int bank() { return record().value("BankProcess", -1); }

    Node* knifeCard() { return at(menu, {2, 0, 0}); }
    Node* coinCard() { return at(menu, {2, 1, 0}); }
    Node* bankWidget() { return at(menu, {3, 0}); }
    Node* chests() { return at(chestPanel, {0, 1}); }

    int count(const std::string& name) const {
        int n = 0;
        for (auto& e : events) n += e.first == name;
        return n;
    }
    std::map<std::string, std::string> last(const std::string& name) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->first == name) return it->second;
        return {};
    }

    GameHarness harness;
    ScriptedAdNetwork* ads = nullptr;  // owned by the world's service backends
    SaveGame* save = nullptr;
    UIController* ui = nullptr;
    GameplayController* gc = nullptr;
    Node *menu = nullptr, *bankPanel = nullptr, *offerPanel = nullptr, *chestPanel = nullptr;
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;

private:
    Node* load(const char* path, Node& parent) {
        Node* n = engine::instantiate(engine::Assets::load<engine::Prefab>(path), &parent);
        EXPECT_NE(n, nullptr) << path << " does not build";
        return n;
    }
};

}  // namespace economytest
