/*
 * Runs a loading screen as one coroutine: a scripted climb, a pause, then the real load, whose
 * progress drives the rest of the bar. start() finds the bar and the text under the panel and
 * passes them to loadScene(), which updates them through show(). A failed load ends in a message
 * that waits for the player before the game quits.
 */
#include "game/ui/LoadingScene.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/content/SceneLoader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/contracts/UiWidgets.h"
#include "game/ui/LoadingDemo.h"

#include "game/services/BridgeController.h"

using namespace engine;

namespace {

constexpr int kOpeningSteps = 40;  // the bar climbs 0 % .. 39 % before any real loading

void show(const Ref<Image>& image, const Ref<Text>& text, int percent, float fill) {
    if (Text* t = text.get()) t->text = std::to_string(percent) + "%";
    if (Image* i = image.get()) i->setFillAmount(fill);
}

}  // namespace

void LoadingScene::fields(Fields& f) { f("loadingPanel", loadingPanel); }

void LoadingScene::awake() {
    if (!instance) instance = this;
}

void LoadingScene::onDestroy() {
    // Only the registered object clears the pointer, so destroying a later duplicate leaves the
    // first one reachable.
    if (instance == this) instance = nullptr;
}

void LoadingScene::start() {
    Node* bar = contracts::loadingPanel::bar(loadingPanel.get());
    Node* percent = contracts::loadingPanel::percentText(loadingPanel.get());
    startRoutine(loadScene("Gameplay", bar ? bar->getComponent<Image>() : nullptr,
                           percent ? percent->getComponent<Text>() : nullptr));
}

// Progress 0.45 gives 40 + 30 = 70 and 0.9 gives 100. A progress of 1 would give 107, which is why
// loadScene() caps the result.
int LoadingScene::percentFor(float progress) {
    // Halves round to even, as the shown numbers always have.
    return 40 + static_cast<int>(std::nearbyint(static_cast<double>(progress) / 0.9 * 60.0));
}

// The arguments are taken by value because the coroutine runs on after start() has returned; its
// frame keeps its own copies across the waits.
Routine LoadingScene::loadScene(std::string nameScene, Ref<Image> imageProcess, Ref<Text> textProcess) {
    show(imageProcess, textProcess, 0, 0.f);
    if (Node* panel = loadingPanel.get()) panel->setActive(true);
    co_await endOfFrame();

    // A fixed opening: players read a steady climb as progress even when the load is instant.
    for (int i = 0; i < kOpeningSteps; ++i) {
        // Two frames for each step make the climb 80 frames long, about 1.3 seconds at 60 frames a
        // second.
        co_await endOfFrame();
        co_await endOfFrame();
        show(imageProcess, textProcess, i, static_cast<float>(i) * 0.01f);
    }
    co_await waitSeconds(1.0);
    co_await waitSeconds(1.0);

    std::shared_ptr<SceneLoadOperation> op = world().service<SceneLoader>().loadSceneAsync(nameScene);
    while (!op->isDone()) {
        const int a = percentFor(op->progress());
        // The fill comes from the rounded percentage, not the raw progress, so the bar and the
        // number agree.
        show(imageProcess, textProcess, std::min(100, a), std::min(1.f, static_cast<float>(a) / 100.f));
        co_await endOfFrame();
    }
    // A load that did not fail needs nothing more from this coroutine.
    if (!op->failed()) co_return;
    // A bar that stops for ever tells the player nothing: say what failed and let them leave.
    if (Text* t = textProcess.get()) t->text = nameScene + " could not be loaded. Tap to quit.";
    Input& input = world().service<Input>();
    co_await waitUntil([&input] { return input.pointerDown() || input.keyDown("Escape"); });
    world().requestQuit();
}

void LoadingScene::logEvent(const std::string& key) {
    if (BridgeController::instance) BridgeController::instance->TrackingDataGame(key);
}

void registerLoadingComponents() {
    auto& registry = ComponentRegistry::instance();
    registry.add<LoadingScene>();
    registry.add<LoadingDemo>();
}
