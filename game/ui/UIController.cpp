/*
 * Acts as the hub between scene buttons, game code and the services behind them. Scene controls
 * reach it through names bound in awake, and game code through the static instance. Calls are
 * passed on to the sound, shop, level and bridge controllers when those exist, and mostly do
 * nothing when they don't. The hub itself keeps the pause state, the camera fit, timed notices and
 * a queue of music requests made while time stands still. Its update refits the cameras, replays
 * that queue and then reads the keys.
 */
#include "game/ui/UIController.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/content/SceneLoader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "game/contracts/UiWidgets.h"
#include "game/data/DevKeys.h"
#include "game/data/Preferences.h"
#include "game/data/SaveGame.h"
#include "game/data/Settings.h"
#include "game/services/ServicesUi.h"
#include "game/ui/BirthYearQuestion.h"
#include "game/ui/SoundController.h"
#include "game/ui/UiLevel.h"
#include "game/ui/UiShop.h"
#include "game/ui/Vibration.h"

#include "engine/ui/Button.h"
#include "game/services/BridgeController.h"
#include "game/services/CommunityController.h"
#include "game/services/CrossPromotionControllerScene.h"
#include "game/services/HouseAdOverlay.h"
#include "game/ui/BackButton.h"

using engine::Node;
using engine::Routine;

namespace {

// Runs a front-door call so that nothing it throws reaches the caller: analytics, vibration
// and button feedback must never interrupt play.
template <class F>
void swallow(const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        engine::log::warn("UIController: {} failed: {}", what, e.what());
    } catch (...) {
        // What is thrown here is not a std::exception and has no message to log, only the label of
        // the call.
        engine::log::warn("UIController: {} failed", what);
    }
}

// The shop panel belongs to the shop controller; the hub's buttons only open and close it.
void showShop(bool shown) {
    if (UiShop* shop = UiShop::instance) shop->showShop(shown);
}

// What the services ask of the UI (ServicesUi); the hub may be missing (the loading scene).
class UiForServices final : public ServicesUi {
public:
    void showNotice(const std::string& text, float seconds) override {
        // Without a hub the notice is dropped, not kept for later.
        if (UIController::instance) UIController::instance->setNoticationText(text, seconds);
    }
    void buttonMusic() override {
        if (UIController::instance) UIController::instance->buttonMusic();
    }
    bool firstStartQuestionsDone() override {
        // True once answered, and also when a hub exists but no question object does, as nothing
        // is there to ask. With no hub and no answer it stays false.
        return BirthYearQuestion::answered() || (UIController::instance && !BirthYearQuestion::instance);
    }
    void markBackButton(Node& button) override { button.addComponent<BackButton>(); }
};

}  // namespace

void registerUIComponents() {
    engine::ComponentRegistry::instance().add<UIController>();
    // A local static lives until the program ends, so the pointer handed to ServicesUi stays valid
    // across scene changes.
    static UiForServices forServices;
    ServicesUi::instance = &forServices;
}

UIController::UIController() = default;
UIController::~UIController() = default;

// The strings are the keys of the scene data; a member can be renamed freely, its string cannot.
void UIController::fields(engine::Fields& f) {
    f("menuPanel", menuPanel);
    f("inGamePanel", inGamePanel);
    f("winPanel", winPanel);
    f("losePanel", losePanel);
    f("continuePanel", continuePanel);
    f("blackBG", blackBG);
    f("noticationTextPanel", noticationTextPanel);
    f("noticationText", noticationText);
    f("notRaycast", notRaycast);
    f("notRaycastUnlockDino", notRaycastUnlockDino);
    f("pauseButtonGameplay", pauseButtonGameplay);
    f("pausePanel", pausePanel);
    f("FPSText", FPSText);
    f("effectGameplayPool", effectGameplayPool);
    f("settingPanel", settingPanel);
    f("ratePanel", ratePanel);
    f("popupEarn", popupEarn);
    f("popupEarnPack", popupEarnPack);
    f("loadingScenePanel", loadingScenePanel);
    f("canvas", canvas);
    f("cameras", cameras);
    f("rubyPos", rubyPos);
    f("keyPos", keyPos);
    f("termUrl", termUrl);
    f("policyUrl", policyUrl);
}

// ---------------------------------------------------------------- life cycle

void UIController::awake() {
    // The first hub wins. A second one destroys its own node and returns before binding anything,
    // while start, onApplicationPause and onDestroy compare with instance to keep it out.
    if (instance && instance != this) {
        world().destroy(&node());
        return;
    }
    instance = this;
    // Must be bound before start, which asks for it by this name.
    bindInvoke("setKey", [this] { setKey(); });
    bindSceneControls();
}

// Binds the names by which controls call the hub. Controllers are looked up inside the lambdas at
// call time, so they may be created after the hub or be absent.
void UIController::bindSceneControls() {
    bindInvoke("buttonMusic", [this] { buttonMusic(); });
    bindInvoke("setSound", [this] { setSound(); });
    bindInvoke("setMusic", [this] { setMusic(); });
    bindInvoke("setVibration", [this] { setVibration(); });
    bindInvoke("showRateGame", [this] { showRateGame(); });
    bindInvoke("openTerm", [this] { openTerm(); });
    bindInvoke("openPolicy", [this] { openPolicy(); });
    bindInvoke("shareGame", [] {
        if (BridgeController::instance) BridgeController::instance->ShareGame({});
    });
    bindInvoke("vibrate", [this] { vibrate(); });
    bindInvoke("setNotRaycast", [this] { setNotRaycast(); });

    bindInvoke("openPause", [this] { openPause(); });
    bindInvoke("closePause", [this] { closePause(); });
    bindInvoke("backOrPause", [this] { backOrPause(); });
    bindInvoke("openSetting", [this] {
        // Refreshes the rows before the panel is shown, so it opens with the stored settings.
        if (SoundController::instance) SoundController::instance->loadSettingPanel();
        setActive(settingPanel.get(), true);
        if (CrossPromotionControllerScene::instance)
            CrossPromotionControllerScene::instance->showBannerCrossPromotion();
    });
    bindInvoke("closeSetting", [this] {
        setActive(settingPanel.get(), false);
        if (CrossPromotionControllerScene::instance)
            CrossPromotionControllerScene::instance->hideBannerCrossPromotion();
    });
    bindInvoke("closeRate", [this] { setActive(ratePanel.get(), false); });
    bindInvoke("closePopupEarn", [this] { setActive(popupEarn.get(), false); });
    bindInvoke("closePopupEarnPack", [this] { setActive(popupEarnPack.get(), false); });
    // The black covers fade out by themselves and then ask to be hidden, so they stop
    // swallowing touches.
    bindInvoke("hideBlackBG", [this] { setActive(blackBG.get(), false); });
    bindInvoke("hideBlackBGFadeAds", [] {
        if (UiLevel* level = UiLevel::instance) level->hideBlackBGFadeAds();
    });
    bindInvoke("openShop", [] { showShop(true); });
    // through the hub, as the shop is: a menu built without the face screen still loads
    bindInvoke("openFaceCustom", [] {
        if (UiShop* shop = UiShop::instance) shop->openFaceCustom();
    });
    bindInvoke("closeShop", [] { showShop(false); });
}

void UIController::start() {
    if (instance != this) return;
    easeTypeOff = engine::Ease::OutQuint;
    setDiamond();
    if (SoundController::instance) SoundController::instance->loadSettingPanel();
    invoke("setKey", 0.05f);
}

void UIController::refitWhenResized() {
    // Refits only after a successful fit has been recorded. While either side of the screen is 0
    // the fit is refused and fitScreen_ stays as it was, so this tries again each frame until a
    // real size returns.
    if (fitSize_ > 0.f && screenSize() != fitScreen_) setOrthographicSize(fitSize_);
}

void UIController::update() {
    refitWhenResized();
    // Like the refit, this stands before the input check, so both work in a world without an Input
    // service.
    playMusicAskedWhilePaused();
    auto* input = world().findService<engine::Input>();
    if (!input) return;
    // Escape works for every player; the keys after the next check need developer keys enabled.
    if (input->keyDown("Escape")) backOrPause();
    if (!devkeys::enabled()) return;
    // Developer keys: wipe the save store, reload the scene.
    if (input->keyDown("D") && SaveGame::instance) {
        SaveGame::instance->reset();
        // The counters show what is saved, and nothing is any more.
        setDiamond();
        setKey();
    }
    if (input->keyDown("R")) reset(world().activeSceneName());
}

// Whatever else sets the time scale meanwhile (an ad that closes under the pause screen),
// the game stands still until Resume.
void UIController::lateUpdate() {
    if (paused_ && world().time().timeScale != 0.f) world().setTimeScale(0.f);
}

// The window lost focus or was minimised: the level must not go on without the player.
// Coming back leaves the pause screen up, so play resumes only when they press Resume.
void UIController::onApplicationPause(bool paused) {
    if (instance == this && paused) openPause();
}

void UIController::openPause() {
    // Without a panel there would be no screen to resume from, so the game is not stopped at all.
    if (!pausePanel) return;
    paused_ = true;
    setActive(pausePanel.get(), true);
    pause(true);
}

void UIController::closePause() {
    // Ends only a pause made by openPause, so a stray call cannot restart time that something else
    // has stopped.
    if (!paused_) return;
    // Cleared before time is given back; otherwise lateUpdate would set the scale to 0 again in
    // the same frame.
    paused_ = false;
    setActive(pausePanel.get(), false);
    // A house ad still up keeps the game stopped; it gives time back when it closes.
    bool adUp = false;
    for (auto& root : world().roots()) adUp = adUp || root->getComponentInChildren<HouseAdOverlay>();
    if (!adUp) pause(false);
}

void UIController::backOrPause() {
    // An open popup takes the key even when it has no button that can be pressed. The pause screen
    // opens only when no popup is found.
    if (Node* popup = BackButton::topmostPopup(world())) {
        if (engine::Button* back = BackButton::pressableIn(*popup)) back->press();
        return;
    }
    openPause();
}

void UIController::onDestroy() {
    // A rejected duplicate is destroyed too, and must not clear the pointer to the live hub.
    if (instance != this) return;
    instance = nullptr;
}

// ---------------------------------------------------------------- counters

void UIController::setDiamond() {
    // The balance comes from the preference store, so code that changes it there must call
    // setDiamond again to update the counters. An absent key counts as 0.
    const int balance = Preferences::store().getInt(keyName(StaticVar::keySaveGame::Diamond), 0);
    const std::string text = std::to_string(balance);
    for (auto& pos : rubyPos)
        if (auto* t = textOf(contracts::coinCounter::balanceText(pos.get()))) t->text = text;
}

void UIController::setKey() {
    const int count = Preferences::store().getInt(keyName(StaticVar::keySaveGame::CountKeyChess), 0);
    for (auto& holder : keyPos) {
        Node* h = holder.get();
        if (!h) continue;
        // Slots fill by child index: a count of 2 with three children lights 0 and 1 and clears 2,
        // and a count of 5 lights all three. A child without a filled image still uses up its
        // index.
        for (int i = 0; i < h->childCount(); ++i)
            if (Node* filled = contracts::keyCounter::filledKey(h->child(i))) filled->setActive(i < count);
    }
}

// ---------------------------------------------------------------- camera fitting

engine::vec2 UIController::screenSize() const { return engine::Renderer::screenSizeOf(world()); }

void UIController::setOrthographicSize(float size) {
    const engine::vec2 s = screenSize();
    const float w = s.x, h = s.y;
    // A window without area would divide by zero below, so the previous fit is kept.
    if (w <= 0.f || h <= 0.f) return;
    fitSize_ = size;
    fitScreen_ = s;
    // Screen height in units where the width is 9: 1080 x 1920 gives 1920 / 120 = 16, and 1080 x
    // 2400 gives 20.
    const float r = h / (w / 9.f);
    engine::Camera* mainCamera = engine::Camera::main();
    float mainSize = 0.f;
    if (r >= 16.f) {
        // From 9:16 upwards the size grows with h / w, so the visible width stays the same. With
        // size 5, 1080 x 1920 gives 80 and 1080 x 2400 gives 100.
        mainSize = h / w * size * 9.f;
        for (auto& c : cameras)
            if (c) c->orthographicSize = mainSize;
        for (auto& c : canvas)
            if (c) c->matchWidthOrHeight = 0.f;
    } else {
        // On wider screens the main camera has its own formula: 1536 x 2048 with size 5 gives
        // about 106.7, while the listed cameras get 60. At exactly 9:16 both formulas give 16 *
        // size, so there is no jump between the branches.
        mainSize = w / h * size * 16.f * 1.7777778f;
        for (auto& c : cameras)
            if (c) c->orthographicSize = h / w * size * 9.f;
        for (auto& c : canvas)
            if (c) c->matchWidthOrHeight = 1.f;
    }
    // Written after the loops, so a main camera that is also in the list ends with mainSize.
    if (mainCamera) mainCamera->orthographicSize = mainSize;
    // Camera size per pixel of the screen diagonal: 80 on 1080 x 1920 is 80 / 2203, about 0.036.
    rateScreenToCamera = mainSize / std::sqrt(h * h + w * w);
    setupCamPer();
}

void UIController::setupCamPer() {
    UiLevel* level = UiLevel::instance;
    if (!level) return;
    const engine::vec2 s = screenSize();
    if (s.x <= 0.f || s.y <= 0.f) return;
    const float r = s.y / (s.x / 9.f);
    float inGame = 0.f, ads = 0.f;
    // The tests build on each other, so their order matters. The upper limits of r are 16.5, 18.5,
    // 20.25 and 21.5, and everything wider than 9:16 falls in the first band. For example 1080 x
    // 2400 has r = 20 and gets 85 and 75.
    if (r - 16.f < 0.5f)
        inGame = 75.f, ads = 65.f;
    else if (r - 18.f < 0.5f)
        inGame = 80.f, ads = 70.f;
    else if (r - 19.5f < 0.75f)
        inGame = 85.f, ads = 75.f;
    else if (r - 21.f < 0.5f)
        inGame = 90.f, ads = 80.f;
    else
        return;  // taller than any phone we fit: keep what the scene was built with
    if (level->cameraInGame) level->cameraInGame->fieldOfView = inGame;
    for (auto& c : level->cameraAds)
        if (c) c->fieldOfView = ads;
}

// ---------------------------------------------------------------- notices, blockers, timers

void UIController::showNotice(const std::string& text) {
    if (instance) instance->setNoticationText(text);
}

// Shows the notice with no time limit; the overload with seconds adds the hiding.
void UIController::setNoticationText(const std::string& s) {
    if (auto* t = noticationText.get()) t->text = s;
    if (Node* p = noticationTextPanel.get()) p->setActive(true);
}

void UIController::setNoticationText(const std::string& s, float f) {
    setNoticationText(s);
    startRoutine(hideNoticeRoutine(f));
}

Routine UIController::hideNoticeRoutine(float f) {
    // Real time, so a notice shown while the game is paused still goes away.
    co_await engine::waitRealSeconds(f);
    if (Node* p = noticationTextPanel.get()) p->setActive(false);
}

void UIController::setNotRaycast() {
    Node* blocker = notRaycast.get();
    // A tap while the blocker is up does not extend it, and no second routine is started.
    if (!blocker || blocker->activeSelf()) return;
    blocker->setActive(true);
    notRaycastRoutine_ = startRoutine(notRaycastRoutine());
}

Routine UIController::notRaycastRoutine() {
    // Counted in real time, since buttons are also pressed on the pause screen, where game time
    // stands still.
    co_await engine::waitRealSeconds(0.5);
    if (Node* blocker = notRaycast.get()) blocker->setActive(false);
}

void UIController::delayInvoke(engine::ActionList e, float timeDelay) {
    // The list is taken by value and moved into the routine, so the caller's own list may be gone
    // by the time it runs.
    startRoutine(delayInvokeRoutine(std::move(e), timeDelay));
}

Routine UIController::delayInvokeRoutine(engine::ActionList e, float timeDelay) {
    // Waits in game time, so the call is held back while the game is paused, unlike
    // delaySetActive.
    co_await engine::waitSeconds(timeDelay);
    e.invoke();
}

void UIController::delaySetActive(Node* g) { delaySetActive(g, 0.25f, true); }

void UIController::delaySetActive(Node* g, float time, bool b) {
    if (!g) return;
    // The routine holds a Ref and not the raw pointer, because the node may be destroyed during
    // the wait.
    startRoutine(delaySetActiveRoutine(engine::Ref<Node>(g), time, b));
}

Routine UIController::delaySetActiveRoutine(engine::Ref<Node> g, float time, bool b) {
    co_await engine::waitRealSeconds(time);
    setActive(g.get(), b);
}

// ---------------------------------------------------------------- scenes and time

void UIController::reset(int i) {
    // Knows two scenes, 1 for Gameplay and 0 for LoadingScene; other numbers are ignored. Without
    // a loading panel the scene is loaded directly.
    const char* name = i == 1 ? "Gameplay" : i == 0 ? "LoadingScene" : nullptr;
    if (!name) return;
    if (!loadingScenePanel) {
        reset(std::string(name));
        return;
    }
    startRoutine(loadingSceneRoutine(name));
}

void UIController::reset(const std::string& nameScene) {
    world().service<engine::SceneLoader>().loadSceneAsync(nameScene);
}

// The name is taken by value because the routine outlives the call that started it, and a
// reference could dangle after the first wait.
Routine UIController::loadingSceneRoutine(std::string nameScene) {
    Node* panel = loadingScenePanel.get();
    setText(contracts::loadingPanel::percentText(panel), "0%");
    setFill(contracts::loadingPanel::bar(panel), 0.f);
    if (panel) panel->setActive(true);
    co_await engine::waitSeconds(0.75);
    // The scene switch destroys this hub; keep the operation alive on our side until then.
    auto op = world().service<engine::SceneLoader>().loadSceneAsync(nameScene);
    while (op && !op->isDone() && !op->failed()) {
        // Progress 0.9 counts as full: 0.45 shows 50% and 0.9 shows 100%. A progress of 1.0 would
        // give 111, hence the limits on the text and the bar.
        const int p = static_cast<int>(std::lround(op->progress() / 0.9f * 100.f));
        // Fetched again on each pass, since the panel may have been destroyed while the routine
        // was waiting.
        panel = loadingScenePanel.get();
        setText(contracts::loadingPanel::percentText(panel), std::to_string(std::min(100, p)) + "%");
        setFill(contracts::loadingPanel::bar(panel), std::min(1.f, p / 100.f));
        co_await engine::nextFrame();
    }
}

// Resuming sets the scale to 1, not to the value it had before the pause.
void UIController::pause(bool b) { world().setTimeScale(b ? 0.f : 1.f); }

// ---------------------------------------------------------------- sound, music, vibration

void UIController::onSound(StaticVar::keySound i) { onSound(static_cast<int>(i)); }

void UIController::playSound(StaticVar::keySound key) {
    if (instance) instance->onSound(key);
}
void UIController::onMusic(StaticVar::keyMusic i) { onMusic(static_cast<int>(i)); }
void UIController::offMusic(StaticVar::keyMusic i) { offMusic(static_cast<int>(i)); }

void UIController::onSound(int i) {
    if (SoundController::instance) SoundController::instance->turnOnSound(i);
}

void UIController::onMusic(int i) {
    // A paused game keeps its silence: music resumes only when play does.
    if (world().time().timeScale <= 0.01f)
        musicWhilePaused_.emplace_back(i, true);
    else if (SoundController::instance)
        SoundController::instance->turnOnMusic(i);
}

void UIController::offMusic(int i) {
    // Queued like the starts, so an off asked after an on in the same pause is also replayed after
    // it.
    if (world().time().timeScale <= 0.01f)
        musicWhilePaused_.emplace_back(i, false);
    else if (SoundController::instance)
        SoundController::instance->turnOffMusic(i);
}

void UIController::playMusicAskedWhilePaused() {
    if (musicWhilePaused_.empty() || world().time().timeScale <= 0.01f) return;
    // The queue is emptied before the replay, because onMusic and offMusic add to it again if time
    // stops meanwhile, and that must not change the list being walked.
    auto asked = std::move(musicWhilePaused_);
    musicWhilePaused_.clear();
    for (auto [track, on] : asked) on ? onMusic(track) : offMusic(track);
}

void UIController::onVibrate(int i) {
    // Without a sound controller the request goes straight to Vibration.
    swallow("vibrate", [i] {
        if (SoundController::instance)
            SoundController::instance->Vibrate(i);
        else
            Vibration::Vibrate(i);
    });
}

void UIController::vibrate() { onVibrate(35); }

void UIController::buttonMusic() {
    swallow("button feedback", [this] {
        // Catches its own failures, so the sound and the tap blocker still follow when vibrating
        // fails.
        vibrate();
        onSound(StaticVar::keySound::Button);
        setNotRaycast();
    });
}

void UIController::setSound() {
    if (SoundController::instance) SoundController::instance->setSound();
}
void UIController::setMusic() {
    if (SoundController::instance) SoundController::instance->setMusic();
}
void UIController::setVibration() {
    if (SoundController::instance) SoundController::instance->setVibration();
}

// ---------------------------------------------------------------- analytics

namespace {

// Null parameters mean the event has none: the hub's listener then gets an empty list and the
// bridge its overload without parameters. The bridge is called even when no hub exists.
void track(const std::string& name, const std::vector<Parameter>* parameters) {
    swallow("analytics", [&] {
        if (UIController::instance && UIController::instance->onTracked)
            UIController::instance->onTracked(name, parameters ? *parameters : std::vector<Parameter>{});
        if (BridgeController::instance) {
            if (parameters)
                BridgeController::instance->TrackingDataGame(name, *parameters);
            else
                BridgeController::instance->TrackingDataGame(name);
        }
    });
}

// The first granted reward of an installation is its own event, sent once.
void claimFirstReward(StaticVar::eventKey key) {
    if (key != StaticVar::eventKey::TotalRewardEvent) return;
    swallow("analytics", [] {
        auto& store = Preferences::store();
        // The presence of the key is the mark, not its value, which is why storing 0 is enough.
        if (store.hasKey("claim_first_reward")) return;
        // Marked before sending, so a failure while sending does not lead to a second event.
        store.setInt("claim_first_reward", 0);
        track("claim_first_reward", nullptr);
    });
}

}  // namespace

void UIController::logEvent(const std::string& key) { track(key, nullptr); }

void UIController::logEvent(StaticVar::eventKey key) {
    track(std::string(enumName(key)), nullptr);
    // Does something only for TotalRewardEvent, which logReward sends through this overload.
    claimFirstReward(key);
}

void UIController::logEvent(const std::string& key, const std::vector<Parameter>& parameterTracking) {
    track(key, &parameterTracking);
}

void UIController::logEvent(StaticVar::eventKey key, const std::vector<Parameter>& parameterTracking) {
    track(std::string(enumName(key)), &parameterTracking);
}

// Sends the reward's own event and then the total. On an installation's first reward the total
// also brings claim_first_reward, making three events.
void UIController::logReward(StaticVar::eventKey key) {
    if (!instance) return;
    instance->logEvent(key);
    instance->logEvent(StaticVar::eventKey::TotalRewardEvent);
}

// ---------------------------------------------------------------- links, sharing, rating

void UIController::openUrl(const std::string& url) { CommunityController::open(url); }

// An address set in the scene wins over the one in Settings.
void UIController::openTerm() { openUrl(termUrl.empty() ? Settings::getString("termsUrl") : termUrl); }
void UIController::openPolicy() { openUrl(policyUrl.empty() ? Settings::getString("policyUrl") : policyUrl); }

void UIController::share(const std::string& type) {
    if (!BridgeController::instance) return;
    // The names are compared exactly, so callers must pass "Facebook" or "Inta" as spelled here;
    // anything else does nothing.
    if (type == "Facebook")
        BridgeController::instance->ShowFacebook({});
    else if (type == "Inta")
        BridgeController::instance->ShowInstagram({});
}

void UIController::showRateGame() {
    // Stored before the bridge is asked, so the mark is set even when there is no bridge.
    Preferences::store().setInt(keyName(StaticVar::keySaveGame::IsRateGame), 0);
    if (Node* p = ratePanel.get()) p->setActive(false);
    if (BridgeController::instance) BridgeController::instance->RateGame({});
}

// ---------------------------------------------------------------- small control operations

void UIController::setScroll0f(engine::Scrollbar* bar) {
    if (bar) bar->setValue(0.f);
}
void UIController::setScroll1f(engine::Scrollbar* bar) {
    if (bar) bar->setValue(1.f);
}
void UIController::setScroll0_5f(engine::Scrollbar* bar) {
    if (bar) bar->setValue(0.5f);
}
void UIController::setScroll0_25f(engine::Scrollbar* bar) {
    if (bar) bar->setValue(0.25f);
}
void UIController::setScroll0_75f(engine::Scrollbar* bar) {
    if (bar) bar->setValue(0.75f);
}
void UIController::setColorText(engine::Text* t) {
    // Only the alpha changes, so the text turns invisible but keeps its colour.
    if (t) t->color.a = 0.f;
}

// ---------------------------------------------------------------- value calls

void UIController::bindValueCall(std::string name, std::function<void(float)> operation) {
    // A name is held at most once: binding it again replaces the operation in place.
    for (auto& [n, op] : valueCalls_)
        if (n == name) {
            op = std::move(operation);
            return;
        }
    valueCalls_.emplace_back(std::move(name), std::move(operation));
}

// Returns null for an unknown name. The pointer leads into valueCalls_, so use it at once and do
// not keep it past a later bindValueCall.
const std::function<void(float)>* UIController::findValueCall(const std::string& name) const {
    for (auto& [n, op] : valueCalls_)
        if (n == name) return &op;
    return nullptr;
}
