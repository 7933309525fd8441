#pragma once
// UIController: the UI hub of the game scene, reached through `instance`.
//
// It holds the panels the other controllers show and hide, keeps the coin and key counters in
// step with the store, fits cameras and canvases to the screen, shows notices and input
// blockers, and is the one front door for sound, music, vibration, analytics and links. The
// hub decides nothing about game flow.
//
// Sources: UIController.cpp (life cycle, counters, fitting, notices, timers, scenes, the sound
// and analytics front, links) and UIControllerEffects.cpp (popups, shakes, jumps, throws,
// effect pool, coin flights, counting numbers).
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Ease.h"
#include "game/data/Parameter.h"
#include "game/data/StaticVar.h"

namespace engine {
class Camera;
class CanvasScaler;
class Text;
class Scrollbar;
}  // namespace engine

class UIController : public engine::Component {
public:
    ENGINE_COMPONENT(UIController)
    using NodeRef = engine::Ref<engine::Node>;

    static inline UIController* instance = nullptr;

    // ---- the front for code that may run with no hub in the scene (the loading scene, tests,
    // a scene being torn down): each does nothing when there is none.
    static void playSound(StaticVar::keySound key);
    static void showNotice(const std::string& text);
    // Every granted reward is logged twice: as itself and as one more reward of any kind.
    static void logReward(StaticVar::eventKey key);

    UIController();
    ~UIController() override;

    // ---- references set in the scene
    NodeRef menuPanel, inGamePanel, winPanel, losePanel, continuePanel;
    NodeRef blackBG;
    NodeRef noticationTextPanel;
    engine::Ref<engine::Text> noticationText;
    NodeRef notRaycast;
    NodeRef notRaycastUnlockDino;
    NodeRef pauseButtonGameplay, pausePanel;
    engine::Ref<engine::Text> FPSText;
    NodeRef effectGameplayPool;  // groups: 0 BuildEffect, 1 BuiltEffectWinTurn, 2 ProcessEffect, 3 EggOpenEffect
    NodeRef settingPanel;
    NodeRef ratePanel;
    NodeRef popupEarn, popupEarnPack;
    NodeRef loadingScenePanel;  // child 1: child 0 progress image, child 1 percentage text
    std::vector<engine::Ref<engine::CanvasScaler>> canvas;
    std::vector<engine::Ref<engine::Camera>> cameras;
    std::vector<NodeRef> rubyPos;  // coin counters: text at child 0 -> child 1
    std::vector<NodeRef> keyPos;   // key counters: each child a slot, its child 0 the filled icon
    // Main camera's orthographic size per screen-diagonal pixel (the drag widget scales by it).
    float rateScreenToCamera = 0.f;
    engine::Ease easeTypeOff = engine::Ease::OutQuint;

    // ---- motion state (one Jump, one Jump1 and one Throw at a time)
    engine::RoutineHandle activeJumpRoutine;
    float JumpProgress = 0.f;
    bool isStartJump = false;
    engine::RoutineHandle activeJumpRoutine1;
    float JumpProgress1 = 0.f;
    bool isStartJump1 = false;
    engine::RoutineHandle activeThrowRoutine;
    float ThrowProgress = 0.f;
    bool isStartThrow = false;

    // Terms-of-use and privacy pages; settings of the build fill them in, these are fallbacks.
    std::string termUrl;
    std::string policyUrl;

    // ---- component hooks
    void fields(engine::Fields& f) override;
    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void onApplicationPause(bool paused) override;
    void onDestroy() override;

    // ---- counters
    void setDiamond();
    void setKey();

    // ---- camera fitting
    void setOrthographicSize(float size);
    void setupCamPer();
    // The screen size the fitting reads (pixels); the window's drawable, headless: Input's.
    engine::vec2 screenSize() const;

    // ---- notices, input blocking and timers
    void setNoticationText(const std::string& s);
    void setNoticationText(const std::string& s, float f);
    void setNotRaycast();
    void delayInvoke(engine::ActionList e, float timeDelay);
    void delaySetActive(engine::Node* g);
    void delaySetActive(engine::Node* g, float time, bool b);

    // ---- scenes and time
    void reset(int i);
    void reset(const std::string& nameScene);
    void pause(bool b);
    // The pause screen: time stands still and the level takes no taps until Resume. Focus loss,
    // minimising, Esc and the in-game pause button open it.
    void openPause();
    void closePause();
    bool isPaused() const { return paused_; }
    // Esc, and a pad's back or start button: backs out of the popup in front as its own back
    // button would (Resume on the pause screen); with no popup up, pauses. A popup whose way
    // out is not offered yet (a countdown) keeps the key from doing anything.
    void backOrPause();

    // ---- sound, music and vibration front
    void onSound(StaticVar::keySound i);
    void onSound(int i);
    void onMusic(StaticVar::keyMusic i);
    // Music waits while the game is paused: what was asked for meanwhile (the music of a
    // continue paid under an ad) plays, or stops, as soon as play resumes.
    void onMusic(int i);
    void offMusic(StaticVar::keyMusic i);
    void offMusic(int i);
    void onVibrate(int i);
    void vibrate();
    void buttonMusic();
    void setSound();
    void setMusic();
    void setVibration();

    // ---- analytics call shape
    // Sees every event the hub records, as sent (the local event view and tests listen here).
    std::function<void(const std::string& name, const std::vector<Parameter>& parameters)> onTracked;
    void logEvent(const std::string& key);
    void logEvent(StaticVar::eventKey key);
    void logEvent(const std::string& key, const std::vector<Parameter>& parameterTracking);
    void logEvent(StaticVar::eventKey key, const std::vector<Parameter>& parameterTracking);

    // ---- links, sharing and rating
    void openUrl(const std::string& url);
    void openTerm();
    void openPolicy();
    void share(const std::string& type);
    void showRateGame();

    // ---- small control operations
    void setScroll0f(engine::Scrollbar* bar);
    void setScroll1f(engine::Scrollbar* bar);
    void setScroll0_5f(engine::Scrollbar* bar);
    void setScroll0_25f(engine::Scrollbar* bar);
    void setScroll0_75f(engine::Scrollbar* bar);
    void setColorText(engine::Text* t);

    // ---- popups (UIControllerEffects.cpp)
    void popupScale(engine::Node* g, engine::vec3 vec, float time);
    void popupScale(engine::Node* g, engine::vec3 vec);
    void popupScale(engine::Node* g);
    void popupScalePause(engine::Node* g);
    void popupScaleHorizontal(engine::Node* g);
    void popupScaleVertical(engine::Node* g);
    void popupScaleVertical(engine::Node* g, float time);
    void popupScaleOff(engine::Node* g);
    void popupScaleOff(engine::Node* g, engine::vec3 vec);
    void popupScaleOff(engine::Node* g, engine::vec3 vec, float time);
    void popupScaleHorizontalOff(engine::Node* g);
    void popupScaleVerticalOff(engine::Node* g);
    void fly(engine::Node* target);

    // ---- shakes
    void ShakePosition(engine::Node* g);
    void ShakePosition(engine::Node* g, engine::vec3 amount);
    void ShakePosition(engine::Node* g, engine::vec2 amount);
    void ShakePosition(engine::Node* g, engine::vec3 amount, float time);
    void ShakePosition(engine::Node* g, engine::vec2 amount, float time);
    void ShakePosition(engine::Node* g, engine::vec3 amount, float time, float delay);
    void ShakePosition(engine::Node* g, engine::vec2 amount, float time, float delay);
    void ShakeRotation(engine::Node* g);
    void ShakeRotation(engine::Node* g, engine::vec3 amount);
    void ShakeRotation(engine::Node* g, engine::vec2 amount);
    void ShakeRotation(engine::Node* g, engine::vec3 amount, float time);
    void ShakeRotation(engine::Node* g, engine::vec2 amount, float time);
    void shakeCamera(engine::vec3 amount, float time, float delay);

    // ---- value tween: calls the operation named funcUpdate (bound with bindValueCall) per step
    void tweenValueTo(engine::Node* target, engine::Ease easeType, float from, float to, float time, float delay,
                      const std::string& funcUpdate);
    // Names a one-float operation for tweenValueTo.
    void bindValueCall(std::string name, std::function<void(float)> operation);

    // ---- motion
    void Jump(engine::Node* target, engine::vec3 destination, float maxOffset, float time, int type,
              engine::ActionList e, float delayTime, bool isDontDestroy, bool isRotate);
    void Jump1(engine::Node* target, engine::vec3 destination, float maxOffset, float time, int type,
               engine::ActionList e, float delayTime, bool isDontDestroy, bool isRotate);
    void Throw(engine::Node* target, engine::vec3 destination, float maxOffset, float time, engine::ActionList e);

    // ---- effects
    engine::Node* setEffect(const std::string& nameEffect, engine::vec3 pos);
    void objectFlyToTarget(engine::Node* effectParticle, float delay, engine::vec3 start, engine::Node* effectPool,
                           engine::vec3 target, float timeFly, int value, int type, float timeWait);
    void objectFlyToTargetCanvas(engine::Node* effectParticle, float delay, engine::vec3 start,
                                 engine::Node* effectPool, engine::vec3 target, float timeFly, int value, int type,
                                 float timeWait);
    // The arrival of one flying icon: (amount, type, icon).
    void objectFlyToTargetDone(std::tuple<int, int, engine::Node*> param);
    std::vector<int> caculatorEffectCoun(int count, int value);
    void delayCountNumber(float timeDelay, engine::Text* text, int start, int finish, int count, engine::ActionList e,
                          engine::ActionList delayEvent);

    // ---- routines behind the operations above
    engine::Routine delayInvokeRoutine(engine::ActionList e, float timeDelay);
    engine::Routine delaySetActiveRoutine(engine::Ref<engine::Node> g, float time, bool b);
    engine::Routine hideNoticeRoutine(float f);
    engine::Routine notRaycastRoutine();
    engine::Routine loadingSceneRoutine(std::string nameScene);
    engine::Routine jumpRoutine(engine::Ref<engine::Node> target, engine::vec3 destination, float maxOffset, float time,
                                int type, engine::ActionList e, float delayTime, bool isDontDestroy, bool isRotate);
    engine::Routine jump1Routine(engine::Ref<engine::Node> target, engine::vec3 destination, float maxOffset,
                                 float time, int type, engine::ActionList e, float delayTime, bool isDontDestroy);
    engine::Routine throwRoutine(engine::Ref<engine::Node> target, engine::vec3 destination, float maxOffset,
                                 float time, engine::ActionList e);
    engine::Routine objectFlyToTargetRoutine(engine::Ref<engine::Node> effectParticle, float delay, engine::vec3 start,
                                             engine::Ref<engine::Node> effectPool, engine::vec3 target, float timeFly,
                                             int value, int type, float timeWait, bool isCanvas);
    engine::Routine delayCountNumberRoutine(float timeDelay, engine::Ref<engine::Text> text, int start, int finish,
                                            int count, engine::ActionList e, engine::ActionList delayEvent);

private:
    bool paused_ = false;
    // The last fit: its size argument (0 before the first) and the screen it was made for.
    // A window resized or turned since is fitted again with the same size.
    float fitSize_ = 0.f;
    engine::vec2 fitScreen_{0.f};
    void refitWhenResized();
    // Names the operations that the scene's buttons and animation events call (BoundCall).
    void bindSceneControls();
    std::vector<std::pair<std::string, std::function<void(float)>>> valueCalls_;
    // The blocker's pending hide is held only to know one is pending; a second call finds the
    // blocker shown and does nothing.
    engine::RoutineHandle notRaycastRoutine_;
    // Music requests made while paused, in order: track and on/off.
    std::vector<std::pair<int, bool>> musicWhilePaused_;
    void playMusicAskedWhilePaused();
    // The camera shake under way (a tween id), the camera and where it rests: a shake that
    // starts during another starts from the rest, or the camera would end off its rig.
    uint64_t cameraShake_ = 0;
    engine::Ref<engine::Node> cameraShakeNode_;
    engine::vec3 cameraShakeRest_{0.f};

public:
    // For the effects source: the float operation bound under `name`, or null.
    const std::function<void(float)>* findValueCall(const std::string& name) const;
};

// Registers the UI hub with the content registry.
void registerUIComponents();
