#include "game/services/AppTrackingTransparencyController.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/Preferences.h"
#include "game/data/Settings.h"
#include "game/services/AnalyticsService.h"
#include "game/services/CommunityController.h"
#include "game/services/OverlayUi.h"
#include "game/services/ServicesUi.h"

using namespace engine;

namespace {

// The birth-year question goes first: wait for its answer, or for a game scene without it.
bool birthYearDone() { return ServicesUi::instance && ServicesUi::instance->firstStartQuestionsDone(); }

}  // namespace

void AppTrackingTransparencyController::awake() {
    if (instance && instance != this) {
        world().destroy(this);
        return;
    }
    instance = this;
}

void AppTrackingTransparencyController::onDestroy() {
    if (instance == this) instance = nullptr;
    if (Node* p = prompt_.get()) world().destroy(p);
}

void AppTrackingTransparencyController::start() {
    if (Preferences::store().hasKey(askedKey) || !Settings::getBool("askAnalyticsConsent")) return;
    const auto* renderer = world().findService<Renderer>();
    if (!renderer || !renderer->gpu()) return;  // nobody to answer
    startRoutine(waitToAsk());
}

Routine AppTrackingTransparencyController::waitToAsk() {
    co_await waitUntil([] { return birthYearDone(); });
    co_await waitRealSeconds(0.5);  // the birth-year panel closes first
    if (!Preferences::store().hasKey(askedKey)) ask();
}

void AppTrackingTransparencyController::ask() {
    if (asking()) return;
    World& w = world();
    Node& root = overlay::canvas(w, "ConsentPrompt", kSortingOrder);
    prompt_ = Ref<Node>(&root);
    auto& back = overlay::box(w, root, "Blocker", vec2(0.5f), vec2(0.f), vec2(0.f));
    back.stretchToParent();
    back.node().addComponent<Image>().color = Color{0.f, 0.f, 0.f, 0.7f};
    auto& panel = overlay::box(w, back.node(), "Panel", vec2(0.5f), vec2(0.f), vec2(940.f, 1000.f));
    panel.node().addComponent<Image>().color = Color{0.13f, 0.16f, 0.3f, 1.f};
    auto& title = overlay::box(w, panel.node(), "Title", vec2(0.5f, 0.88f), vec2(0.f), vec2(880.f, 120.f));
    overlay::label(w, title.node(), "Text", "Play statistics", 64);
    auto& body = overlay::box(w, panel.node(), "Body", vec2(0.5f, 0.6f), vec2(0.f), vec2(840.f, 380.f));
    Text& t = overlay::label(w, body.node(), "Text",
                             "May Throwline keep anonymous play statistics (levels played, ads seen) in a file on "
                             "this device? They help us balance the game. You can change this in Settings.",
                             38);
    t.bold = false;
    Ref<Component> self(this);
    overlay::button(w, panel.node(), "Allow", "ALLOW", vec2(0.5f, 0.35f), vec2(0.f), vec2(520.f, 130.f)).onClick +=
        [this, self] {
            if (self) answer(true);
        };
    Button& deny =
        overlay::button(w, panel.node(), "Deny", "DON'T ALLOW", vec2(0.5f, 0.21f), vec2(0.f), vec2(520.f, 110.f));
    deny.onClick += [this, self] {
        if (self) answer(false);
    };
    // Esc backs out of the question: nothing is kept.
    if (ServicesUi* ui = ServicesUi::instance) ui->markBackButton(deny.node());
    overlay::button(w, panel.node(), "Policy", "Privacy policy", vec2(0.5f, 0.08f), vec2(0.f), vec2(380.f, 70.f))
        .onClick += [] { CommunityController::open(Settings::getString("policyUrl")); };
}

void AppTrackingTransparencyController::answer(bool allow) {
    auto& store = Preferences::store();
    store.setInt(askedKey, 1);
    AnalyticsService::setEnabled(allow);
    log::debug("Consent: play statistics {}", allow ? "allowed" : "refused");
    if (Node* p = prompt_.get()) world().destroy(p);
    prompt_ = {};
}
