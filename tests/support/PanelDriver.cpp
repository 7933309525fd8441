/*
 * Finds panels by node path, activates them and filters the buttons of the parsed UI dump, whose
 * middles a test can pass to GameHarness::tap.
 */
#include "tests/support/PanelDriver.h"

#include <algorithm>

#include "app/UiDump.h"
#include "engine/core/Node.h"
#include "engine/ui/BoundCall.h"

namespace panels {

CallLog::CallLog() {
    engine::BoundCall::setObserver([this](const engine::BoundCall& c) { ran.push_back(c.method); });
}
// The observer captured this, so it goes before ran is destroyed.
CallLog::~CallLog() { engine::BoundCall::setObserver({}); }
bool CallLog::has(const std::string& m) const { return std::find(ran.begin(), ran.end(), m) != ran.end(); }

engine::Node* find(GameHarness& h, const std::string& path) {
    // Without a slash, substr takes the whole path and the root itself is returned.
    const auto slash = path.find('/');
    const std::string root = path.substr(0, slash);
    for (auto& r : h.world().roots())
        if (r->name() == root) return slash == std::string::npos ? r.get() : r->find(path.substr(slash + 1));
    return nullptr;
}

engine::Node* show(GameHarness& h, const std::string& path) {
    engine::Node* panel = find(h, path);
    if (!panel) return nullptr;
    // Parents are switched on too, since an inactive one would keep the panel hidden.
    for (engine::Node* n = panel; n; n = n->parent()) n->setActive(true);
    h.stepSeconds(0.6);
    return panel;
}

nlohmann::json dump(GameHarness& h) { return nlohmann::json::parse(uiDumpLine(h.world(), 0)); }

std::vector<nlohmann::json> buttonsUnder(GameHarness& h, const std::string& path, bool interactableOnly) {
    std::vector<nlohmann::json> out;
    const nlohmann::json d = dump(h);
    // The slashes around path keep Canvas/WinPanel from matching /Canvas/WinPanel2/Next.
    for (const auto& b : d["buttons"])
        if ((!interactableOnly || b["interactable"].get<bool>()) &&
            b["path"].get<std::string>().rfind("/" + path + "/", 0) == 0)
            out.push_back(b);
    return out;
}

engine::vec2 middle(const nlohmann::json& b) {
    // The rect is x, y, width, height: [100, 200, 80, 40] gives (140, 220).
    const auto& r = b["rect"];
    return {r[0].get<float>() + r[2].get<float>() / 2, r[1].get<float>() + r[3].get<float>() / 2};
}

}  // namespace panels
