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
#include "game/data/StaticVar.h"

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

// One row of "Data/EnemyHPDataLevel". `level` is the level asked for, even when the row was
// clamped to the last one.
struct DataHPEnemy {
    int level = 0;
    int HP_Enemy_2 = 0;  // big enemies (local scale y of 160 or more)
    int HP_Enemy_1 = 0;  // small enemies
    float Speed = 0.f;
    bool operator==(const DataHPEnemy&) const = default;
};

// A knife picked as a prize: rarity −1 (and index −1, empty key) when none is left to give.
struct KnifeGift {
    int rarity = -1;
    int index = -1;
    std::string key;
    bool operator==(const KnifeGift&) const = default;
};

class GameplayController : public engine::Component {
public:
    ENGINE_COMPONENT(GameplayController)
    using Template = std::shared_ptr<engine::Prefab>;
    using Json = nlohmann::json;

    static inline GameplayController* instance = nullptr;

    GameplayController();
    ~GameplayController() override;

    // ---------------------------------------------------------------- level set-up
    engine::Ref<engine::Camera> mainCam;
    engine::Ref<engine::Node> weaponsPoint;  // child 0 knives, 1 rocket launcher, 2 super weapons
    engine::Ref<engine::Node> mapLevelCurrent;
    // Why this level's own map was not played ("Map 7 could not be built"); empty when it was.
    std::string levelBuildError;
    engine::Ref<engine::Node> mapPos;
    engine::Ref<engine::Node> camFollowPos;
    int chapterCurrent = 0;
    int levelCurrent = 0;
    StaticVar::TypeLevel typeLevel = StaticVar::TypeLevel::Normal;
    int isPlaying = -2;
    std::vector<engine::Ref<Enemy>> enemyChapter;
    std::vector<engine::Ref<Enemy>> enemyLevel;
    std::vector<engine::Ref<MiniBossScript>> miniBossChapter;
    std::vector<engine::Ref<PeopleHelp>> peopleChapter;
    int countEnemyLevel = 0;
    int countEnemyLevelDead = 0;
    GroundRandomIndex groundRandomIndex;
    engine::Ref<engine::Node> blackBGFadeAds;
    engine::Ref<engine::Node> firstEnemySoulNode;
    engine::Ref<OutlinerObject> firstEnemyOutline;
    DataHPEnemy DataHPEnemyLv;
    int countTimePlayLevel = 0;
    bool isStartBoss = false;
    engine::RoutineHandle jumpChapterRoutine;  // set while a chapter change is under way
    engine::Ref<engine::Node> posInstantiateRocket;
    engine::Ref<engine::Node> shootBossPanel;  // child 0 is the hint of the first boss level
    engine::Ref<engine::Node> rocket;
    engine::RoutineHandle countTimePlayLevelHandle;  // the running countTimePlayLevelRoutine

    // Perspective cameras fitted to the screen by UIController::setupCamPer.
    engine::Ref<engine::Camera> cameraInGame;
    std::vector<engine::Ref<engine::Camera>> cameraAds;

    // ---------------------------------------------------------------- aiming and shooting
    engine::Ref<engine::Node> pointCreateKnife;
    uint32_t layerMaskKnife = 0xFFFFFFFFu;
    bool isCanShoot = false;
    Template knifeCurrent;
    StaticVar::superWeapon isSuperWeapon = StaticVar::superWeapon::None;
    int damageKnife = 1;
    int damageHeadShotKnife = 3;
    bool isShotKey = false;
    int headShotCount = 0;
    engine::RoutineHandle moveShootRoutineHandle;
    engine::Ref<engine::Node> pointCreatBulletSuperWeapon;
    engine::Ref<engine::Node> effectPool;

    // ---------------------------------------------------------------- win, lose, rewards
    engine::Ref<engine::Node> newWeaponPanel;
    int CountTurnPlayWin = 0;
    bool isContinue = false;
    engine::RoutineHandle setContinueRoutineHandle;
    int coinEnd = 0;
    KnifeGift newWeaponProcessGift;
    engine::Ref<engine::Node> AdsBreak;
    // Easing of the multiplier arrow: (time, value) keys, linear between them, time in 0..1.
    std::vector<engine::vec2> animationCurve;
    engine::RoutineHandle moveArrowRoutineHandle;
    int lastCoin = 0;

    // ---------------------------------------------------------------- super weapon
    engine::Ref<engine::Node> superWeaponPanel;
    int CountTurnOpenSuperWeapon = 0;
    int TimeSuperWeapon = 3;

    // ---------------------------------------------------------------- upgrades, bank, offers, chest
    int coinBonus = 0;
    std::shared_ptr<Json> dataLevelKnife;      // null until the first setUIUpgrade
    std::shared_ptr<Json> dataLevelbonusCoin;  // null until the first setUIUpgrade
    int levelKnife = 0;
    int levelBonusCoin = 0;
    engine::Ref<engine::Node> upgradePos;
    engine::Ref<engine::Node> bankPos;
    engine::Ref<engine::Node> bankEarnPanel;
    engine::Ref<engine::Node> oneTimePanel;
    engine::Ref<engine::Node> specialChessPanel;
    int countTimeOpenChess = 0;
    std::vector<int> chessOpened;
    bool isWatchChess = false;
    KnifeGift specialRewardId;

    // ---------------------------------------------------------------- component hooks
    void fields(engine::Fields& f) override;
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // ---------------------------------------------------------------- level set-up
    void init();
    void setEnemyByLevel(int levelCurrent, int levelTemp);
    DataHPEnemy getDataHPEnemy(int level);
    void setGroundRandom(GroundRandomIndex index);
    void setSkyBoxRandom();
    // Builds, in every chapter's scenery, the dressing (SceneryDressing) of sky theme `theme`.
    void setDressingTheme(int theme);
    void countEnemy();
    void delayIsPlaying();
    // The first tap of a level (state −1): play starts; the same tap then throws.
    void startLevel();
    void startPlay();
    void startChapter(int chapter);
    engine::Routine instantiateMiniBossRoutine();
    void setProcessLevel();
    engine::Routine countTimePlayLevelRoutine();
    void bossLevelSetup();
    // The enemy phase for a level: which entry of small_Enemy / big_Enemy replaces placeholders.
    int enemyPhase(int levelCurrent, int levelTemp) const;

    // Which map template and hit-point row a level uses (random beyond the authored maps).
    struct MapChoice {
        int mapIndex = 0;
        int hpRow = 0;
    };
    static MapChoice chooseMap(int level, StaticVar::TypeLevel type, int mapCount);
    // The sky material picked by setSkyBoxRandom for this level.
    std::shared_ptr<engine::Material> skyBoxCurrent;

    // Map addressing helpers (null when the map lacks the child).
    engine::Node* chaptersContainer() const;
    engine::Node* chapterNode(int chapter) const;
    engine::Node* chapterFlag(int chapter) const;

    // ---------------------------------------------------------------- aiming and shooting
    void IsCanShoot(bool isCanShoot);
    void checkShoot();
    void setKnifeCurrent();
    engine::Routine moveShootRoutine(engine::Ref<engine::Node> t_Point);
    void shootToBoss();
    engine::Routine shootToBossRoutine();
    void gasBoxExplosion(engine::Node* collision);
    engine::Node* setEffect(engine::Node* pool, const std::string& nameEffect, const engine::vec3& pos);
    // The throw toward `destination` of the weapon in hand (step 4 of a tap), from `spawn`.
    void throwWeapon(const engine::vec3& spawn, engine::vec3 destination);
    // Where the last tap aimed (the box-cast hit or 200 units along the ray).
    engine::vec3 lastAimDestination{0.f};
    // Knives and super-weapon projectiles thrown since the process started (automation reads it).
    static inline int knivesThrown = 0;

    // ---------------------------------------------------------------- win, lose, rewards
    void win();
    void lose();
    void setContinue();
    void clickContinue();
    int caculatorCoinWin(int level, int headshotCount);
    KnifeGift randomGift(bool isOverRare);
    void setKnifeAvata(engine::Node* t_Knife, const std::string& idKnife);
    void earnProcessGift();
    void earnPlusCoinEnd();
    void replay(bool isShowInter);
    void nextLevel(bool isShowInter);
    void showInter();
    void showInter(float delayTime);
    void showInter(engine::ActionList e);
    void setLasCoint();
    void showInterSpendCoin();
    void showBanner();
    void hideBanner();
    engine::Routine setProcessGift(int oldGift, int newGift);
    engine::Routine moveArrowRoutine(engine::Ref<engine::Node> posLeft, engine::Ref<engine::Node> posRight,
                                     engine::Ref<engine::Node> targetArrow, int step,
                                     engine::Ref<engine::Text> textCoin, int startCoin,
                                     engine::Ref<engine::Node> targetFlag);
    engine::Routine plusCointRoutine(int coinPlus, engine::Ref<engine::Text> coinText);
    engine::Routine setContinueRoutine();
    engine::Routine earnPlusCoinEndRoutine();
    engine::Routine loseRoutine();

    // ---------------------------------------------------------------- super weapon
    // The offer check run by the rebuild action of nextLevel.
    void checkOpenSuperWeapon();
    void openSuperWeapon();
    void watchGetSuperWeapon();
    engine::Routine spinGetSuperWeapon();
    void noThanksGetSuperWeapon();

    // ---------------------------------------------------------------- upgrades, bank, offers, chest
    void setUIUpgrade();
    void upgradeLevelKnifeDamage(bool isFree);
    void upgradeLevelCoinBonus(bool isFree);
    void setUIBank();
    void changeBank(int value);
    void openEarnBank();
    void earnBank10Percent();
    void earnBank30Percent(int i);
    void earnBank50Percent();
    void earnBank100Percent();
    void doneEarnBank();
    void openOneTimeOfferPanel();
    void earnOneTimeOffer();
    void noOneTimeOffer();
    void setSpecialChessPanel();
    void earnSpecialChess(engine::Node* chest);
    void watchKeySpecialChess();

    // ---------------------------------------------------------------- campaign and checkpoints
    void setProcessCampaignMenu();
    bool checkPointCameraMovePeopleAds_Troll(engine::Node* t_Flag, int oldChapter, bool isLastChapter);
    void setEnemyByAds();
    void Even_SessionStart();

    // ---------------------------------------------------------------- chapter progression
    void checkNonEnemyAlive();
    void nextJumpChapter();
    engine::Routine jumpNextChapterRoutine(int oldChapter, bool isCheckPointAds);
    engine::Routine jumpChapterFinishRoutine(int oldChapter, bool isCheckPointAds);
    engine::Routine jumpChapterFinishBossRoutine(int oldChapter);

    // Swaps every Enemy_1 / Enemy_2 placeholder of the chapters (but the last) for the model
    // `modelFor` gives its type; a null model leaves that placeholder as it is.
    void replacePlaceholders(const std::function<Template(StaticVar::enemyType)>& modelFor);

private:
    void placeFirstEnemyMarker();
    // Names the operations that the scene's buttons and panel events call (BoundCall); an
    // operation with an argument is bound once per value ("IsCanShootOff", "earnSpecialChess_3").
    void bindSceneControls();
    std::vector<float> animationCurveKeys_;
    // A glove or TNT projectile leaving the hand after its throw animation has begun.
    void throwSuperWeaponBullet(const Template& bullet, const engine::vec3& spawn, const engine::vec3& destination);
};

// Registers the level controller with the content registry.
void registerLevelComponents();
