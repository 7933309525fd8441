#pragma once
// GameplayController: the level controller. One object of the game scene, reached through
// `instance`, that builds each level from a map template, keeps the play state `isPlaying`,
// takes the taps, moves the camera from chapter to chapter and ends the level.
//
// The class is one type whose operations live in several sources by concern:
//   GameplayController.cpp   life cycle, level build, chapter start, progress
//   GameplayShooting.cpp     taps, throws, weapon in hand, rocket, gas box, effect pool
//   GameplayOutcome.cpp      win, lose, continue, level rewards, interstitials, banner
//   GameplayChapters.cpp     chapter changes and their camera paths
//   GameplaySuperWeapon.cpp, GameplayEconomy.cpp, GameplayCampaign.cpp
//                            super-weapon offer; upgrades, bank, offers, chest; campaign path
//
// Play state `isPlaying`:
//   -2 level being built or a scripted camera sequence (taps ignored)
//   -1 ready: the first tap starts play (and throws)
//    0 playing
//    1 won, or between chapters after a prank scene
//    2 lost (also during the continue countdown)
//
// Map template shape (child indices are part of the content contract):
//   map: child 1 chapters container, child 2 boss carrier (boss levels)
//   chapter: child 0 scenery, child 1 enemies, child 2 hostages, child 3 props, child 4 flag,
//            child 5 mini-bosses (boss levels). On a Normal level the last chapter is the finish.
//   flag: child 0 camera stand point, child 1 look target, child 2 exit point, child 3 (finish)
//         gathering point.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/actors/ActorLevel.h"
#include "game/data/StaticVar.h"
#include "game/ui/UiLevel.h"

namespace engine {
class Camera;
class Material;
class Prefab;
class Text;
struct Collision;
}  // namespace engine

class Enemy;
class MiniBossScript;
class PeopleHelp;
class OutlinerObject;

// A road variant and its sub-variant.
struct GroundRandomIndex {
    int Item1 = 0;
    int Item2 = 0;
    bool operator==(const GroundRandomIndex&) const = default;
};

// A knife picked as a prize: rarity −1 (and index −1, empty key) when none is left to give.
struct KnifeGift {
    int rarity = -1;
    int index = -1;
    std::string key;
    bool operator==(const KnifeGift&) const = default;
};

// The level's own state while it plays: what the automation reads, what tests read and set up.
// Game code outside the level never touches it; the level's sources name these fields directly.
struct GameplayState {
    // Why this level's own map was not played ("Map 7 could not be built"); empty when it was.
    std::string levelBuildError;
    int levelCurrent = 0;
    StaticVar::TypeLevel typeLevel = StaticVar::TypeLevel::Normal;
    std::vector<engine::Ref<Enemy>> enemyChapter;
    std::vector<engine::Ref<PeopleHelp>> peopleChapter;
    int countEnemyLevel = 0;
    GroundRandomIndex groundRandomIndex;
    int skyTheme = -1;  // index of the sky theme drawn in TemplateList::skyBoxTheme; -1 before any
    engine::Ref<engine::Node> firstEnemySoulNode;
    int countTimePlayLevel = 0;
    bool isStartBoss = false;
    engine::RoutineHandle jumpChapterRoutine;  // set while a chapter change is under way
    engine::Ref<engine::Node> rocket;

    // ---- aiming and shooting
    std::shared_ptr<engine::Prefab> knifeCurrent;
    StaticVar::superWeapon isSuperWeapon = StaticVar::superWeapon::None;
    engine::RoutineHandle moveShootRoutineHandle;
    // Where the last tap aimed (the box-cast hit or 200 units along the ray).
    engine::vec3 lastAimDestination{0.f};

    // ---- win, lose, rewards
    int CountTurnPlayWin = 0;
    bool isContinue = false;
    engine::RoutineHandle setContinueRoutineHandle;
    int coinEnd = 0;
    KnifeGift newWeaponProcessGift;
    // Easing of the multiplier arrow: (time, value) keys, linear between them, time in 0..1.
    std::vector<engine::vec2> animationCurve;
    engine::RoutineHandle moveArrowRoutineHandle;

    // ---- super weapon
    int CountTurnOpenSuperWeapon = 0;
    int TimeSuperWeapon = 3;

    // ---- upgrades, chest
    std::shared_ptr<nlohmann::json> dataLevelKnife;      // null until the first setUIUpgrade
    std::shared_ptr<nlohmann::json> dataLevelbonusCoin;  // null until the first setUIUpgrade
    int coinBonus = 0;
    int levelKnife = 0;
    int countTimeOpenChess = 0;
    std::vector<int> chessOpened;
    bool isWatchChess = false;
};

// The public fields are the ones content binds by name (see fields()), and those of the narrow
// views the actors and the UI hub have of the level (ActorLevel, UiLevel). The level's state is
// read through state(); the methods that scene buttons, other controllers and tests call are
// public, and the steps between them are private.
class GameplayController : public engine::Component, public ActorLevel, public UiLevel, private GameplayState {
public:
    ENGINE_COMPONENT(GameplayController)
    using Template = std::shared_ptr<engine::Prefab>;
    using Json = nlohmann::json;

    static inline GameplayController* instance = nullptr;

    GameplayController();
    ~GameplayController() override;

    // ---------------------------------------------------------------- set in the scene
    engine::Ref<engine::Camera> mainCam;
    engine::Ref<engine::Node> weaponsPoint;  // child 0 knives, 1 rocket launcher, 2 super weapons
    engine::Ref<engine::Node> mapPos;
    engine::Ref<engine::Node> posInstantiateRocket;
    engine::Ref<engine::Node> shootBossPanel;  // child 0 is the hint of the first boss level
    engine::Ref<engine::Node> pointCreateKnife;
    uint32_t layerMaskKnife = 0xFFFFFFFFu;
    engine::Ref<engine::Node> pointCreatBulletSuperWeapon;
    engine::Ref<engine::Node> newWeaponPanel;
    engine::Ref<engine::Node> AdsBreak;
    engine::Ref<engine::Node> superWeaponPanel;
    engine::Ref<engine::Node> upgradePos;
    engine::Ref<engine::Node> bankPos;
    engine::Ref<engine::Node> bankEarnPanel;
    engine::Ref<engine::Node> oneTimePanel;
    engine::Ref<engine::Node> specialChessPanel;

    // The level's state, for the automation and tests to read.
    const GameplayState& state() const { return *this; }
    // Tests set a level up through this; game code never does.
    GameplayState& stateForTests() { return *this; }
    // Knives and super-weapon projectiles thrown since the process started (automation reads it).
    static int knivesThrownSoFar() { return knivesThrown; }

    // ---------------------------------------------------------------- component hooks
    void fields(engine::Fields& f) override;
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // ---------------------------------------------------------------- level set-up
    void init();
    DataHPEnemy getDataHPEnemy(int level);
    void setGroundRandom(GroundRandomIndex index);
    // The first tap of a level (state −1): play starts; the same tap then throws.
    void startLevel();
    void setProcessLevel() override;
    void bossLevelSetup();
    // The enemy phase for a level: which entry of small_Enemy / big_Enemy replaces placeholders.
    int enemyPhase(int levelCurrent, int levelTemp) const;

    // Which map template and hit-point row a level uses (random beyond the authored maps).
    struct MapChoice {
        int mapIndex = 0;
        int hpRow = 0;
    };
    static MapChoice chooseMap(int level, StaticVar::TypeLevel type, int mapCount);

    // Map addressing helpers (null when the map lacks the child).
    engine::Node* chaptersContainer() const;
    engine::Node* chapterNode(int chapter) const override;
    engine::Node* chapterFlag(int chapter) const;

    // ---------------------------------------------------------------- aiming and shooting
    void IsCanShoot(bool isCanShoot) override;
    void setKnifeCurrent();
    engine::Routine moveShootRoutine(engine::Ref<engine::Node> t_Point);
    void shootToBoss();
    void gasBoxExplosion(engine::Node* collision) override;
    engine::Node* setEffect(engine::Node* pool, const std::string& nameEffect, const engine::vec3& pos) override;

    // ---------------------------------------------------------------- win, lose, rewards
    void win();
    void lose() override;
    void clickContinue();
    int caculatorCoinWin(int level, int headshotCount);
    void earnPlusCoinEnd();
    void replay(bool isShowInter);
    void nextLevel(bool isShowInter);
    void showBanner();
    void hideBanner();
    engine::Routine plusCointRoutine(int coinPlus, engine::Ref<engine::Text> coinText);

    // ---------------------------------------------------------------- super weapon
    // The offer check run by the rebuild action of nextLevel.
    void checkOpenSuperWeapon();
    void openSuperWeapon();
    void watchGetSuperWeapon();
    engine::Routine spinGetSuperWeapon();

    // ---------------------------------------------------------------- upgrades, bank, offers, chest
    void setUIUpgrade();
    void upgradeLevelKnifeDamage(bool isFree);
    void setUIBank();
    void changeBank(int value);
    void openEarnBank();
    void openOneTimeOfferPanel();
    void noOneTimeOffer();
    void setSpecialChessPanel();
    void earnSpecialChess(engine::Node* chest);

    // ---------------------------------------------------------------- campaign and checkpoints
    void setProcessCampaignMenu();
    bool checkPointCameraMovePeopleAds_Troll(engine::Node* t_Flag, int oldChapter, bool isLastChapter);
    void Even_SessionStart();

    // ---------------------------------------------------------------- chapter progression
    void checkNonEnemyAlive() override;
    engine::Routine jumpNextChapterRoutine(int oldChapter, bool isCheckPointAds);

private:
    // What only the actors call (ActorLevel).
    void resumeChapterAfterPrank(engine::Component& runner, int chapter, bool finish) override;
    void handLoop(const std::string& clip) override;
    void blockShopTaps(bool blocked) override;
    // What only the UI hub calls (UiLevel).
    void hideBlackBGFadeAds() override;

    // ---------------------------------------------------------------- level set-up
    void setEnemyByLevel(int levelCurrent, int levelTemp);
    void setSkyBoxRandom();
    // Builds, in every chapter's scenery, the dressing (SceneryDressing) of sky theme `theme`.
    void setDressingTheme(int theme);
    void batchScenery();
    void countEnemy();
    void delayIsPlaying();
    void startPlay();
    void startChapter(int chapter);
    engine::Routine instantiateMiniBossRoutine();
    engine::Routine countTimePlayLevelRoutine();
    void placeFirstEnemyMarker();
    // Names the operations that the scene's buttons and panel events call (BoundCall); an
    // operation with an argument is bound once per value ("IsCanShootOff", "earnSpecialChess_3").
    void bindSceneControls();
    engine::Ref<OutlinerObject> firstEnemyOutline;
    engine::RoutineHandle countTimePlayLevelHandle;  // the running countTimePlayLevelRoutine
    // The sky material picked by setSkyBoxRandom for this level.
    std::shared_ptr<engine::Material> skyBoxCurrent;

    // ---------------------------------------------------------------- aiming and shooting
    void checkShoot();
    engine::Routine shootToBossRoutine();
    // The throw toward `destination` of the weapon in hand (step 4 of a tap), from `spawn`.
    void throwWeapon(const engine::vec3& spawn, engine::vec3 destination);
    // A glove or TNT projectile leaving the hand after its throw animation has begun.
    void throwSuperWeaponBullet(const Template& bullet, const engine::vec3& spawn, const engine::vec3& destination);
    static inline int knivesThrown = 0;

    // ---------------------------------------------------------------- win, lose, rewards
    void setContinue();
    KnifeGift randomGift(bool isOverRare);
    void setKnifeAvata(engine::Node* t_Knife, const std::string& idKnife);
    void earnProcessGift();
    void showInter();
    void showInter(float delayTime);
    void showInter(engine::ActionList e);
    void setLasCoint();
    void showInterSpendCoin();
    engine::Routine setProcessGift(int oldGift, int newGift);
    engine::Routine moveArrowRoutine(engine::Ref<engine::Node> posLeft, engine::Ref<engine::Node> posRight,
                                     engine::Ref<engine::Node> targetArrow, int step,
                                     engine::Ref<engine::Text> textCoin, int startCoin,
                                     engine::Ref<engine::Node> targetFlag);
    engine::Routine setContinueRoutine();
    engine::Routine earnPlusCoinEndRoutine();
    engine::Routine loseRoutine();
    int lastCoin = 0;
    std::vector<float> animationCurveKeys_;  // as content writes it: flat (time, value) pairs

    // ---------------------------------------------------------------- super weapon
    void noThanksGetSuperWeapon();

    // ---------------------------------------------------------------- upgrades, bank, offers, chest
    void upgradeLevelCoinBonus(bool isFree);
    void earnBank10Percent();
    void earnBank30Percent(int i);
    void earnBank50Percent();
    void earnBank100Percent();
    void doneEarnBank();
    void earnOneTimeOffer();
    void watchKeySpecialChess();
    int levelBonusCoin = 0;
    KnifeGift specialRewardId;

    // ---------------------------------------------------------------- campaign and checkpoints
    void setEnemyByAds();

    // ---------------------------------------------------------------- chapter progression
    void nextJumpChapter();
    engine::Routine jumpChapterFinishRoutine(int oldChapter, bool isCheckPointAds);
    engine::Routine jumpChapterFinishBossRoutine(int oldChapter);
    // Swaps every Enemy_1 / Enemy_2 placeholder of the chapters (but the last) for the model
    // `modelFor` gives its type; a null model leaves that placeholder as it is.
    void replacePlaceholders(const std::function<Template(StaticVar::enemyType)>& modelFor);
};

// Registers the level controller with the content registry.
void registerLevelComponents();
