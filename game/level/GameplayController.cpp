// Level controller: life cycle, level build, enemy placement, chapter start and progress.
#include "game/level/GameplayController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/content/Prefab.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/StaticBatch.h"
#include "engine/store/PreferenceStore.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/actors/Enemy.h"
#include "game/actors/MiniBossScript.h"
#include "game/actors/PeopleHelp.h"
#include "game/contracts/Chapter.h"
#include "game/contracts/EconomyPanels.h"
#include "game/contracts/Flag.h"
#include "game/contracts/Hostage.h"
#include "game/contracts/Map.h"
#include "game/contracts/PlayPanels.h"
#include "game/data/JsonRead.h"
#include "game/data/NumberListController.h"
#include "game/data/PersistentState.h"
#include "game/data/Preferences.h"
#include "game/data/TemplateList.h"
#include "game/level/HandControll.h"
#include "game/level/LevelShop.h"
#include "game/level/SceneryDressing.h"
#include "game/level/SkillsGun.h"
#include "game/services/BridgeController.h"
#include "game/services/CrossPromotionControllerScene.h"
#include "game/services/EvenADS.h"
#include "game/ui/HitEffects.h"
#include "game/ui/Outliner.h"
#include "game/ui/UIController.h"

using engine::Node;
using engine::Routine;
using engine::vec3;
using TypeLevel = StaticVar::TypeLevel;

namespace {

bool contains(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

}  // namespace

void registerLevelComponents() {
    auto& registry = engine::ComponentRegistry::instance();
    registry.add<GameplayController>();
    registry.add<HandControll>();
    registry.add<SkillsGun>();
    registry.add<SceneryDressing>();
}

GameplayController::GameplayController() = default;
GameplayController::~GameplayController() = default;

// Ties names used in the content to members. The strings are the link between the two, so a
// renamed member keeps its string unless the content changes with it.
void GameplayController::fields(engine::Fields& f) {
    f("mainCam", mainCam);
    f("weaponsPoint", weaponsPoint);
    f("mapLevelCurrent", mapLevelCurrent);
    f("mapPos", mapPos);
    f("camFollowPos", camFollowPos);
    f("blackBGFadeAds", blackBGFadeAds);
    f("posInstantiateRocket", posInstantiateRocket);
    f("shootBossPanel", shootBossPanel);
    f("cameraInGame", cameraInGame);
    f("cameraAds", cameraAds);
    f("pointCreateKnife", pointCreateKnife);
    // The mask is unsigned but passes through a signed int, so it is copied out, offered to the
    // visitor and copied back. The bits survive the round trip, including the top one.
    int mask = static_cast<int>(layerMaskKnife);
    f("layerMaskKnife", mask);
    layerMaskKnife = static_cast<uint32_t>(mask);
    f("pointCreatBulletSuperWeapon", pointCreatBulletSuperWeapon);
    f("effectPool", effectPool);
    f("newWeaponPanel", newWeaponPanel);
    f("AdsBreak", AdsBreak);
    f("animationCurve", animationCurveKeys_);
    f("superWeaponPanel", superWeaponPanel);
    f("upgradePos", upgradePos);
    f("bankPos", bankPos);
    f("bankEarnPanel", bankEarnPanel);
    f("oneTimePanel", oneTimePanel);
    f("specialChessPanel", specialChessPanel);
    // Content writes the curve as a flat list of (time, value) pairs.
    if (animationCurveKeys_.size() >= 2) {
        // Cleared first so that a second pass does not append the same points again. An odd last
        // number has no partner and is dropped: 0, 0, 0.5, 1, 1 gives the points (0, 0) and (0.5,
        // 1).
        animationCurve.clear();
        for (size_t i = 0; i + 1 < animationCurveKeys_.size(); i += 2)
            animationCurve.emplace_back(animationCurveKeys_[i], animationCurveKeys_[i + 1]);
    }
}

// ---------------------------------------------------------------- life cycle

void GameplayController::awake() {
    // A second controller removes its own node and returns before it touches the shared pointers
    // or binds a name, so the first one stays in charge.
    if (instance && instance != this) {
        world().destroy(&node());
        return;
    }
    instance = this;
    ActorLevel::instance = this;
    UiLevel::instance = this;
    // These names are what invoke looks up, so the binding has to be done before start schedules
    // "init" and init schedules "delayIsPlaying".
    bindInvoke("init", [this] { init(); });
    bindInvoke("delayIsPlaying", [this] { delayIsPlaying(); });
    bindInvoke("openSuperWeapon", [this] { openSuperWeapon(); });
    bindInvoke("showInter", [this] { showInter(); });
    bindSceneControls();
}

// Binds names to calls with their arguments already fixed, such as "IsCanShoot" and
// "IsCanShootOff" for one method with true and false. A caller knows the string alone, so changing
// one here breaks whoever invokes it.
void GameplayController::bindSceneControls() {
    bindInvoke("IsCanShoot", [this] { IsCanShoot(true); });
    bindInvoke("IsCanShootOff", [this] { IsCanShoot(false); });
    bindInvoke("shootToBoss", [this] { shootToBoss(); });
    bindInvoke("bossLevelSetup", [this] { bossLevelSetup(); });
    bindInvoke("setEnemyByAds", [this] { setEnemyByAds(); });

    // End of a level (the panel buttons rebuild at once, without an interstitial).
    bindInvoke("lose", [this] { lose(); });
    bindInvoke("setContinue", [this] { setContinue(); });
    bindInvoke("clickContinue", [this] { clickContinue(); });
    bindInvoke("earnPlusCoinEnd", [this] { earnPlusCoinEnd(); });
    bindInvoke("earnProcessGift", [this] { earnProcessGift(); });
    bindInvoke("skipNewWeapon", [this] { setActive(newWeaponPanel.get(), false); });
    bindInvoke("replay", [this] { replay(false); });
    bindInvoke("nextLevel", [this] { nextLevel(false); });
    bindInvoke("setLasCoint", [this] { setLasCoint(); });
    bindInvoke("showInterSpendCoin", [this] { showInterSpendCoin(); });

    bindInvoke("watchGetSuperWeapon", [this] { watchGetSuperWeapon(); });
    bindInvoke("noThanksGetSuperWeapon", [this] { noThanksGetSuperWeapon(); });

    bindInvoke("upgradeLevelKnifeDamage", [this] { upgradeLevelKnifeDamage(false); });
    bindInvoke("upgradeLevelKnifeDamageFree", [this] { upgradeLevelKnifeDamage(true); });
    bindInvoke("upgradeLevelCoinBonus", [this] { upgradeLevelCoinBonus(false); });
    bindInvoke("upgradeLevelCoinBonusFree", [this] { upgradeLevelCoinBonus(true); });
    bindInvoke("openEarnBank", [this] { openEarnBank(); });
    bindInvoke("earnBank10Percent", [this] { earnBank10Percent(); });
    bindInvoke("earnBank30Percent_0", [this] { earnBank30Percent(0); });
    bindInvoke("earnBank30Percent_1", [this] { earnBank30Percent(1); });
    bindInvoke("earnBank50Percent", [this] { earnBank50Percent(); });
    bindInvoke("earnBank100Percent", [this] { earnBank100Percent(); });
    bindInvoke("closeEarnBank", [this] {
        setActive(bankEarnPanel.get(), false);
        hideBanner();  // opening the payout showed it
    });
    bindInvoke("earnOneTimeOffer", [this] { earnOneTimeOffer(); });
    bindInvoke("noOneTimeOffer", [this] { noOneTimeOffer(); });
    bindInvoke("watchKeySpecialChess", [this] { watchKeySpecialChess(); });
    bindInvoke("closeSpecialChess", [this] { setActive(specialChessPanel.get(), false); });
    // The chests are the children of the chest panel's child 0 -> child 1.
    for (int i = 0; i < 9; ++i)
        bindInvoke("earnSpecialChess_" + std::to_string(i), [this, i] {
            // The chest is looked up at the moment of the call, not when the name is bound, so a
            // panel without a child at this index does nothing. i is captured by value and runs
            // from 0 to 8.
            Node* chests = contracts::specialChestPanel::chests(specialChessPanel.get());
            if (Node* chest = childAt(chests, i)) earnSpecialChess(chest);
        });
}

// A duplicate destroyed by awake also comes through here. The test keeps it from clearing the
// pointers that belong to the controller still in use.
void GameplayController::onDestroy() {
    if (instance != this) return;
    instance = nullptr;
    ActorLevel::instance = nullptr;
    UiLevel::instance = nullptr;
}

void GameplayController::hideBlackBGFadeAds() {
    if (Node* fade = blackBGFadeAds.get(); fade && fade->activeSelf()) fade->setActive(false);
}

void GameplayController::blockShopTaps(bool blocked) {
    if (LevelShop* shop = LevelShop::instance) shop->blockTaps(blocked);
}

void GameplayController::start() {
    // A duplicate that awake has given up for destruction must not schedule a build of its own.
    if (instance != this) return;
    UIController* ui = UIController::instance;
    if (ui) {
        setActive(ui->blackBG.get(), true);
        ui->setOrthographicSize(0.6f);
    }
    if (LevelShop* shop = LevelShop::instance) shop->setGloveCurrent();

    // A map left in the scene by its author is not a level.
    if (Node* authored = contracts::mapHolder::map(mapPos.get())) world().destroy(authored);

    typeLevel = TypeLevel::Normal;
    // The build comes slightly later than start. typeLevel is a provisional value until then,
    // since init works it out from the level number.
    invoke("init", 0.05f);

    if (ui) {
        ui->onMusic(StaticVar::keyMusic::BGCity);
        ui->offMusic(StaticVar::keyMusic::InGame);
        engine::ActionList firstPlay;
        firstPlay += [] {
            // The very first play skips the menu and shows how to play instead.
            auto& store = Preferences::store();
            const std::string key(keyName(StaticVar::keySaveGame::IsShowHowPlay));
            // The presence of the key is the mark, not its value: the 0 stored below is enough to
            // make later runs return here.
            if (store.hasKey(key)) return;
            store.setInt(key, 0);
            UIController* hub = UIController::instance;
            if (!hub) return;
            setActive(hub->inGamePanel.get(), true);
            setActive(hub->menuPanel.get(), false);
            setActive(contracts::inGamePanel::howToPlay(hub->inGamePanel.get()), true);
            if (BridgeController* bridge = BridgeController::instance) bridge->UserPropertyData("Level_Campaign", "1");
        };
        // Has to come after init, which runs at 0.05 s and shows the menu while hiding the in-game
        // panel. At 0.2 s this reverses both; run before init, its change of panels would be
        // undone.
        ui->delayInvoke(std::move(firstPlay), 0.2f);
    }

    setUIBank();
    if (EvenADS* even = EvenADS::instance) even->Even_PlayGame(5, 10, 15);
    // Gives a number from 3 to 7: a draw of 12 leaves 12 % 5 = 2 and makes 5.
    TimeSuperWeapon = engine::Random::Range(0, 1000) % 5 + 3;
}

// ---------------------------------------------------------------- map addressing

Node* GameplayController::chaptersContainer() const { return contracts::map::chapters(mapLevelCurrent.get()); }
// Walks down from the current map at each call and keeps nothing, so after a rebuild the same
// index leads into the new map. Callers check for null, which also covers an index past the last
// chapter.
Node* GameplayController::chapterNode(int chapter) const { return childAt(chaptersContainer(), chapter); }
Node* GameplayController::chapterFlag(int chapter) const { return contracts::chapter::flag(chapterNode(chapter)); }

// ---------------------------------------------------------------- level build

void GameplayController::init() {
    headShotCount = 0;
    setKnifeCurrent();
    isShotKey = false;
    isContinue = false;
    isCanShoot = false;
    // Holds off startLevel, which accepts -1 alone. delayIsPlaying sets that value a second after
    // a successful build, so a start requested during the build is ignored.
    isPlaying = -2;
    if (PersistentState::instance) levelCurrent = PersistentState::instance->level;

    UIController* ui = UIController::instance;
    if (ui) {
        setActive(ui->inGamePanel.get(), false);
        setActive(ui->menuPanel.get(), true);
    }

    chapterCurrent = 0;
    isStartBoss = false;
    // These lists point into the map about to be destroyed. peopleChapter in particular is not
    // emptied by startChapter, so without this the hostages of the old level would be carried into
    // the new one.
    peopleChapter.clear();
    enemyChapter.clear();
    miniBossChapter.clear();

    typeLevel = StaticVar::isBossLevel(levelCurrent) ? TypeLevel::Boss : TypeLevel::Normal;

    TemplateList* templates = TemplateList::instance;
    // Returning here leaves isPlaying at -2, because delayIsPlaying has not been scheduled; the
    // level then cannot be started.
    if (!templates || templates->maps.empty()) {
        engine::log::error("GameplayController: no map templates in the scene; the level cannot be built");
        return;
    }
    const int mapCount = static_cast<int>(templates->maps.size());
    const auto choice = chooseMap(levelCurrent, typeLevel, mapCount);
    DataHPEnemyLv = getDataHPEnemy(choice.hpRow);

    int mapIndex = choice.mapIndex;
    // chooseMap may answer with an index beyond the list: with 20 maps, an answer of 40 becomes 19
    // here. The row for the enemy values has been read already and is not affected.
    if (mapIndex < 0 || mapIndex >= mapCount) {
        engine::log::warn("GameplayController: map {} is not authored ({} maps); using the last one", mapIndex,
                          mapCount);
        mapIndex = mapCount - 1;
    }
    // A second build while one is under way (two quick "next level" calls) replaces the first:
    // the level holds one map.
    if (Node* holder = mapPos.get())
        for (auto& old : holder->children()) world().destroy(old.get());
    // Covers a current map that does not hang under mapPos, which the loop above would miss.
    if (Node* old = mapLevelCurrent.get()) world().destroy(old);
    world().releaseFreedMemoryAtEndOfFrame();
    // The new level starts clean: no blood, bursts or pops of the one before.
    if (HitEffects* fx = HitEffects::instance) fx->putAwayLevelEffects();
    // A map that cannot be built is said on screen and the next one is played, so a broken
    // map never leaves the level waiting for ever.
    levelBuildError.clear();
    Node* map = nullptr;
    // Tries each map at most once, starting with the chosen one and wrapping round: with 5 maps
    // and index 3 the order is 3, 4, 0, 1, 2. DataHPEnemyLv stays that of the first choice even if
    // another map is built.
    for (int tried = 0; tried < mapCount && !map; ++tried) {
        const int index = (mapIndex + tried) % mapCount;
        map = engine::instantiate(templates->maps[index], mapPos.get());
        if (map) break;
        engine::log::error("GameplayController: map {} could not be built", index);
        // Keeps the first failure for the screen; later ones go to the log alone.
        if (levelBuildError.empty()) levelBuildError = "Map " + std::to_string(index) + " could not be built";
    }
    mapLevelCurrent = map;
    if (!levelBuildError.empty() && ui)
        ui->setNoticationText(levelBuildError + (map ? "; playing the next map" : "; no map can be built"));
    if (!map) return;

    // Comes before countEnemy and placeFirstEnemyMarker, which hold on to enemies they find. Run
    // after them, it would destroy placeholders that had been counted or marked.
    setEnemyByLevel(levelCurrent, levelCurrent);

    // The totals passed along are the sums of these weights, 4 x 20 = 80 and 7 x 20 = 140, so a
    // changed weight needs its total changed too.
    static constexpr std::array<int, 4> roadWeights{20, 20, 20, 20};
    static constexpr std::array<int, 7> subWeights{20, 20, 20, 20, 20, 20, 20};
    if (NumberListController* pool = NumberListController::instance) {
        groundRandomIndex.Item1 = pool->getRandomNumber(roadWeights, 80);
        groundRandomIndex.Item2 = pool->getRandomNumber(subWeights, 140);
    } else {
        groundRandomIndex.Item1 = StaticVar::randomNumber(roadWeights, 80);
        groundRandomIndex.Item2 = StaticVar::randomNumber(subWeights, 140);
    }
    setGroundRandom(groundRandomIndex);

    setSkyBoxRandom();
    // Merged last, after setGroundRandom has switched the road variants and setSkyBoxRandom has
    // picked the dressing; both decide what the scenery looks like.
    batchScenery();
    countEnemy();

    // The camera stands on chapter 0's stand point, facing the look target horizontally.
    Node* flag = chapterFlag(0);
    Node* cam = camFollowPos.get();
    if (cam && flag) {
        if (Node* stand = contracts::flag::stand(flag)) cam->setPosition(stand->position());
        if (Node* look = contracts::flag::look(flag)) {
            const vec3 p = cam->position();
            // Takes the height of the camera itself, which keeps the view level: from (0, 10, 0)
            // toward a look point at (0, 2, 50) the target is (0, 10, 50). A look point straight
            // above or below leaves no direction, and the camera is not turned.
            const vec3 target(look->position().x, p.y, look->position().z);
            if (glm::length(target - p) > 1e-4f) cam->lookAt(target);
        }
    }

    // Needs the camera in its place, since the marked enemy is the one nearest to it.
    placeFirstEnemyMarker();

    invoke("delayIsPlaying", 1.f);

    if (ui) {
        setFill(contracts::inGamePanel::progressFill(ui->inGamePanel.get()), 0.f);
        // Levels count from 0 inside the game and from 1 on screen, so level 0 reads "1".
        setText(contracts::inGamePanel::levelText(ui->inGamePanel.get()), std::to_string(levelCurrent + 1));
    }

    setProcessCampaignMenu();
    if (auto* promotion = CrossPromotionControllerScene::instance) promotion->showVideoCrossPromotionStart();
    if (PersistentState::instance && PersistentState::instance->level > 1) openOneTimeOfferPanel();
    setUIUpgrade();
}

// Returns the map index and the row for getDataHPEnemy. They are the same number while authored
// maps last and differ after that. The index is not limited to mapCount here; init does that.
GameplayController::MapChoice GameplayController::chooseMap(int level, StaticVar::TypeLevel type, int mapCount) {
    if (level < mapCount) return {level, level};
    if (type == TypeLevel::Boss) {
        // Beyond the authored maps a boss level replays one of the boss maps 16 … 79.
        const int r = engine::Random::Range(0, 10000) % 10;
        const auto& bosses = StaticVar::ListLevelBoss;
        const int index = r + 2 < static_cast<int>(bosses.size()) ? bosses[r + 2] : bosses.back();
        return {index, 149};
    }
    // Beyond the authored maps a normal level replays a normal map from index 5 on.
    const int a = engine::Random::Range(0, 100000) % 100;
    // Draws an index from 5 to 104 and steps one further if it belongs to a boss level: if 16 is
    // in the list, a = 11 gives 17. This relies on no two boss levels standing side by side.
    return {contains(StaticVar::ListLevelBoss, a + 5) ? a + 6 : a + 5, 148};
}

void GameplayController::placeFirstEnemyMarker() {
    Node* enemies = contracts::chapter::enemies(chapterNode(0));
    Node* cam = camFollowPos.get();
    if (!enemies || !cam || enemies->childCount() == 0) return;
    Node* nearest = nullptr;
    float best = 0.f;
    // A plain search for the smallest distance to the camera; the first of two equally near
    // enemies wins. The comma joins both assignments under the one condition.
    for (auto& c : enemies->children()) {
        const float d = glm::distance(c->position(), cam->position());
        if (!nearest || d < best) best = d, nearest = c.get();
    }
    // Outlined until the first tap, like its marker; added before the marker so the marker
    // is not part of the outline.
    if (!nearest->getComponent<OutlinerObject>()) {
        auto& outline = nearest->addComponent<OutlinerObject>();
        firstEnemyOutline = &outline;
        if (Outliner* o = outline.outliner.get()) o->CreateCommandBuffer();
    }
    TemplateList* templates = TemplateList::instance;
    if (!templates || !templates->soulObject) return;
    Enemy* enemy = nearest->getComponent<Enemy>();
    Node* old = enemy ? enemy->soulNode.get() : nullptr;
    // The marker takes the spot of the enemy's own soulNode, or the enemy's position if it has
    // none. The old node is destroyed after the new one exists, so a failed instantiate leaves the
    // enemy as it was.
    const vec3 at = old ? old->position() : nearest->position();
    Node* soul = engine::instantiate(templates->soulObject, at, engine::quat(1, 0, 0, 0), nearest);
    if (!soul) return;
    if (old) world().destroy(old);
    if (enemy) enemy->soulNode = soul;
    firstEnemySoulNode = soul;
    soul->setActive(true);
}

// Finds the last phase that has begun by levelTemp, which needs the list in rising order. With
// starts at 0, 5 and 12, level 5 gives phase 1, level 8 also 1 and level 20 gives 2. A level
// before the first start gives 0, and from level 130 on the phase is drawn at random.
int GameplayController::enemyPhase(int level, int levelTemp) const {
    const auto& phases = StaticVar::levelPhaseEnemy;
    const int n = static_cast<int>(phases.size());
    if (n == 0) return 0;
    if (level >= 130) return engine::Random::Range(0, 10000) % n;
    for (int i = 0; i < n; ++i) {
        if (phases[i] == levelTemp) return i;
        if (phases[i] > levelTemp) return std::max(0, i - 1);
    }
    return n - 1;
}

void GameplayController::setEnemyByLevel(int level, int levelTemp) {
    // Worked out once for the whole map, so that a random phase at level 130 or later is shared by
    // its enemies instead of changing from one to the next.
    const int p = enemyPhase(level, levelTemp);
    TemplateList* templates = TemplateList::instance;
    if (!templates) return;
    replacePlaceholders([&](StaticVar::enemyType type) -> Template {
        const auto& list = type == StaticVar::enemyType::Enemy_1 ? templates->big_Enemy : templates->small_Enemy;
        // The model lists may be shorter than the phase list. The null returned then makes
        // replacePlaceholders leave the placeholder standing.
        if (p < 0 || p >= static_cast<int>(list.size())) {
            engine::log::warn("GameplayController: no enemy model for phase {}", p);
            return nullptr;
        }
        return list[p];
    });
}

void GameplayController::replacePlaceholders(const std::function<Template(StaticVar::enemyType)>& modelFor) {
    Node* chapters = chaptersContainer();
    if (!chapters) return;
    // The last child is the finish area (or the last boss chapter): its enemies stay as authored.
    for (int c = 0; c <= chapters->childCount() - 2; ++c) {
        Node* container = contracts::chapter::enemies(chapters->child(c));
        if (!container) continue;
        // Collected before anything is replaced, because the second loop adds children to this
        // container and takes others out, which would shift the indices of a loop still running
        // over it.
        std::vector<Enemy*> placeholders;
        for (int i = 0; i < container->childCount(); ++i) {
            Node* child = container->child(i);
            Enemy* e = child->getComponent<Enemy>();
            if (e && (e->EnemyType == StaticVar::enemyType::Enemy_1 || e->EnemyType == StaticVar::enemyType::Enemy_2))
                placeholders.push_back(e);
        }
        for (Enemy* e : placeholders) {
            Node* placeholder = &e->node();
            Template model = modelFor(e->EnemyType);
            if (!model) continue;
            placeholder->setActive(false);
            Node* enemy = engine::instantiate(model, placeholder->position(), engine::quat(1, 0, 0, 0), container);
            if (!enemy) continue;
            enemy->setPosition(placeholder->position());
            // Rotation and scale come from the placeholder, so the layout made in the map survives
            // the change of model.
            enemy->setEulerAngles(placeholder->eulerAngles());
            enemy->setLocalScale(placeholder->localScale());
            // Out of the container at once, so that countEnemy, later in the same init, does not
            // meet the placeholder among the children whenever the destroy takes effect.
            placeholder->setParent(nullptr, true);
            world().destroy(placeholder);
        }
    }
}

DataHPEnemy GameplayController::getDataHPEnemy(int level) {
    DataHPEnemy out;
    out.level = level;
    const nlohmann::json table = StaticVar::loadTextData("Data/EnemyHPDataLevel");
    if (!table.is_array() || table.empty()) {
        engine::log::error("GameplayController: Data/EnemyHPDataLevel is missing or not an array");
        return out;
    }
    const int rows = static_cast<int>(table.size());
    // A level outside the table, negative ones included, reads the last row: with 150 rows, level
    // 200 reads row 149. out.level still holds the number asked for. Fields that are missing from
    // the row become 0.
    const auto& row = table[static_cast<size_t>(level >= 0 && level < rows ? level : rows - 1)];
    out.HP_Enemy_2 = jsonread::integer(row, "HP_Enemy_2").value_or(0);
    out.HP_Enemy_1 = jsonread::integer(row, "HP_Enemy_1").value_or(0);
    out.Speed = static_cast<float>(jsonread::number(row, "Speed").value_or(0.0));
    return out;
}

// Works on two levels: Item1 picks the variant of a road and Item2 the child shown inside it. The
// same pair goes to each chapter, so the ground matches along the whole map.
void GameplayController::setGroundRandom(GroundRandomIndex index) {
    Node* chapters = chaptersContainer();
    if (!chapters) return;
    for (int c = 0; c < chapters->childCount(); ++c) {
        Node* scenery = contracts::chapter::scenery(chapters->child(c));
        if (!scenery) continue;
        for (int i = 0; i < scenery->childCount(); ++i) {
            Node* road = scenery->child(i);
            // Tests for part of the name, so numbered copies such as "RoadRandom (2)" are found as
            // well.
            if (road->name().find("RoadRandom") == std::string::npos) continue;
            for (int v = 0; v < road->childCount(); ++v) road->child(v)->setActive(v == index.Item1);
            if (Node* shown = childAt(road, index.Item1))
                for (int s = 0; s < shown->childCount(); ++s) shown->child(s)->setActive(s == index.Item2);
        }
    }
}

void GameplayController::setSkyBoxRandom() {
    TemplateList* templates = TemplateList::instance;
    if (!templates || templates->skyBoxTheme.empty()) return;
    const int count = static_cast<int>(templates->skyBoxTheme.size());
    const int theme = engine::Random::Range(0, 10000) % count;
    skyBoxCurrent = templates->skyBoxTheme[theme];
    skyTheme = theme;
    // The theme's whole gradient becomes the scene's sky (cameras without a Skybox of their own
    // draw it).
    world().service<engine::RenderSettings>().skybox = skyBoxCurrent;
    // Uses the index of the sky just chosen, so that dressing and sky belong to the same theme.
    setDressingTheme(theme);
}

void GameplayController::setDressingTheme(int theme) {
    Node* chapters = chaptersContainer();
    if (!chapters) return;
    for (int c = 0; c < chapters->childCount(); ++c) {
        Node* scenery = contracts::chapter::scenery(chapters->child(c));
        if (!scenery) continue;
        for (int i = 0; i < scenery->childCount(); ++i)
            if (auto* dressing = scenery->child(i)->getComponent<SceneryDressing>()) dressing->show(theme);
    }
}

// Scenery keeps still for the whole level: drawn as a few merged meshes a patch of ground
// instead of hundreds of posts and fences (nothing to gain without a GPU).
void GameplayController::batchScenery() {
    Node* chapters = chaptersContainer();
    if (!chapters || !world().service<engine::Renderer>().gpu()) return;
    std::vector<Node*> scenery;
    for (int c = 0; c < chapters->childCount(); ++c) scenery.push_back(contracts::chapter::scenery(chapters->child(c)));
    engine::StaticBatch::merge(scenery);
}

// Sets the total that setProcessLevel measures the progress against. An active child without an
// Enemy component adds to the total but not to enemyLevel.
void GameplayController::countEnemy() {
    enemyLevel.clear();
    countEnemyLevel = 0;
    countEnemyLevelDead = 0;
    Node* chapters = chaptersContainer();
    if (!chapters) return;
    for (int c = 0; c < chapters->childCount(); ++c) {
        Node* chapter = chapters->child(c);
        if (Node* enemies = contracts::chapter::enemies(chapter))
            for (int i = 0; i < enemies->childCount(); ++i) {
                Node* e = enemies->child(i);
                if (!e->activeSelf()) continue;
                ++countEnemyLevel;
                if (auto* enemy = e->getComponent<Enemy>()) enemyLevel.emplace_back(enemy);
            }
        // Mini-bosses are counted without asking whether they are active, since
        // instantiateMiniBossRoutine switches them on when their chapter begins. On a normal level
        // they are left out, as startChapter does not use them there.
        if (typeLevel == TypeLevel::Boss)
            if (Node* bosses = contracts::chapter::miniBosses(chapter)) countEnemyLevel += bosses->childCount();
    }
}

void GameplayController::delayIsPlaying() { isPlaying = -1; }

// ---------------------------------------------------------------- start of play and chapters

void GameplayController::startLevel() {
    // -1 means built and waiting. During the build the value is -2 and after the first call 0, so
    // early and repeated calls do nothing.
    if (isPlaying != -1) return;
    isPlaying = 0;
    startPlay();
    if (UIController* ui = UIController::instance) {
        setActive(ui->menuPanel.get(), false);
        setActive(ui->inGamePanel.get(), true);
    }
    // Removes what placeFirstEnemyMarker added for the time before play: the marker is hidden and
    // the outline destroyed.
    setActive(firstEnemySoulNode.get(), false);
    if (OutlinerObject* outline = firstEnemyOutline.get()) {
        outline->setEnabled(false);
        world().destroy(outline);
    }
    Even_SessionStart();
    // A counter left from the previous level is stopped first, so that it cannot add to the count
    // that restarts at 0.
    stopRoutine(countTimePlayLevelHandle);
    countTimePlayLevel = 0;
    countTimePlayLevelHandle = startRoutine(countTimePlayLevelRoutine());
}

void GameplayController::startPlay() {
    startChapter(0);
    if (UIController* ui = UIController::instance) {
        ui->offMusic(StaticVar::keyMusic::BGCity);
        ui->onMusic(StaticVar::keyMusic::InGame);
        Node* hint = contracts::inGamePanel::howToPlay(ui->inGamePanel.get());
        if (hint && hint->activeSelf()) hint->setActive(false);
    }
}

// Refills the lists that checkNonEnemyAlive reads and sets the chapter's actors going. The lists
// are emptied before the check on chapter and camera, so a missing one leaves them empty.
void GameplayController::startChapter(int chapter) {
    enemyChapter.clear();
    miniBossChapter.clear();
    Node* chapterRoot = chapterNode(chapter);
    Node* cam = camFollowPos.get();
    if (!chapterRoot || !cam) return;

    if (Node* enemies = contracts::chapter::enemies(chapterRoot))
        for (int i = 0; i < enemies->childCount(); ++i) {
            Node* e = enemies->child(i);
            auto* enemy = e->getComponent<Enemy>();
            if (!e->activeSelf() || !enemy || enemy->isDead) continue;
            enemy->enemyChapter = chapter;
            enemyChapter.emplace_back(enemy);
            // The direction is worked out once from the present positions, which is why the camera
            // must have arrived before this method runs.
            enemy->targetNode = cam;
            enemy->directionMove = engine::safeNormalize(cam->position() - e->position());
            enemy->setAnim(enemy->anim.get(), std::string(enumName(enemy->animationKeyWalk)), true, 0.f, false, "",
                           false);
            enemy->isMove = true;
        }

    if (typeLevel == TypeLevel::Boss)
        if (Node* bosses = contracts::chapter::miniBosses(chapterRoot))
            for (int i = 0; i < bosses->childCount(); ++i) {
                auto* boss = bosses->child(i)->getComponent<MiniBossScript>();
                // No test for being active here, unlike the enemies above: the mini-bosses are
                // switched on later by instantiateMiniBossRoutine, which also sets isMove. Their
                // direction is taken from the authored position, and that is where the routine
                // brings them after moving them to the carrier.
                if (!boss || boss->isDead) continue;
                boss->enemyChapter = chapter;
                miniBossChapter.emplace_back(boss);
                boss->targetNode = cam;
                // Mini-bosses fly: they aim 15 units above the camera point.
                boss->directionMove = engine::safeNormalize(cam->position() - boss->node().position() + vec3(0, 15, 0));
            }

    if (Node* hostages = contracts::chapter::hostages(chapterRoot))
        for (int i = 0; i < hostages->childCount(); ++i) {
            Node* h = hostages->child(i);
            auto* people = h->getComponent<PeopleHelp>();
            if (!h->activeSelf() || !people) continue;
            // Added to the hostages of earlier chapters, not in place of them.
            // jumpChapterFinishRoutine needs the whole level's list for the run to the gathering
            // point; init empties it.
            peopleChapter.emplace_back(people);
            setActive(contracts::hostage::helpSign(h), true);
            setActive(contracts::hostage::thanks(h), false);
        }

    if (typeLevel == TypeLevel::Boss && !miniBossChapter.empty()) startRoutine(instantiateMiniBossRoutine());
}

// Brings the carrier in, lets the mini-bosses fly out from it to their authored places, sets them
// moving and sends the carrier ahead to the next chapter.
Routine GameplayController::instantiateMiniBossRoutine() {
    co_await engine::endOfFrame();
    // Held as a Ref because the routine waits several times and the map may be destroyed in
    // between; it is tested again after the waits before the carrier is used.
    engine::Ref<Node> carrier = contracts::map::bossCarrier(mapLevelCurrent.get());
    Node* flag = chapterFlag(chapterCurrent);
    if (!carrier || !flag) co_return;
    const vec3 entryDirection = [&] {
        Node* facing = contracts::flag::facingReference(flag);
        Node* look = contracts::flag::look(flag);
        return facing && look ? facing->position() - look->position() : vec3(0, 0, -1);
    }();
    auto faceAlong = [](Node& n, const vec3& dir) {
        if (glm::length(dir) > 1e-4f) n.lookAt(n.position() + dir);
    };
    // The entrance is played once a level. In later chapters the carrier is already at the look
    // point, sent there at the end of this routine in the chapter before.
    if (isStartBoss) {
        co_await engine::waitSeconds(0.1);
    } else {
        isStartBoss = true;
        if (Node* entry = contracts::flag::carrierEntry(flag)) carrier->setPosition(entry->position());
        faceAlong(*carrier, entryDirection);
        carrier->setActive(true);
        if (Node* look = contracts::flag::look(flag))
            engine::Tween::move(*carrier, look->position(), 1.f).ease(engine::Ease::OutQuad);
        co_await engine::waitSeconds(1.0);
        co_await engine::waitSeconds(0.1);
    }
    if (!carrier) co_return;

    for (auto& boss : miniBossChapter) {
        if (!boss) continue;
        Node* n = &boss->node();
        // Remembered before the mini-boss is moved to the carrier, as the tween below has to end
        // there. Its longest time, 0.75 s, is shorter than the wait of 1 s that follows, so they
        // are in place before isMove is set.
        const vec3 authored = n->position();
        n->setPosition(carrier->position());
        n->setActive(true);
        faceAlong(*n, entryDirection);
        engine::Tween::move(*n, authored, engine::Random::Range(0.4f, 0.75f)).ease(engine::Ease::OutQuad);
    }
    co_await engine::waitSeconds(1.0);

    for (auto& boss : miniBossChapter)
        if (boss) boss->isMove = true;
    Node* chapters = chaptersContainer();
    // In the last chapter there is nowhere further to go, so the carrier stays: with 3 chapters
    // this ends the routine at index 2.
    if (!chapters || chapterCurrent >= chapters->childCount() - 1) co_return;
    co_await engine::waitSeconds(1.0);

    Node* flagNext = chapterFlag(chapterCurrent + 1);
    if (!carrier || !flagNext) co_return;
    if (Node* look = contracts::flag::look(flagNext))
        engine::Tween::move(*carrier, look->position(), 2.f).ease(engine::Ease::InQuad);
    co_await engine::waitSeconds(2.0);
    if (!carrier) co_return;
    // Fetched again after the wait of 2 s, during which the map may have been replaced.
    flagNext = chapterFlag(chapterCurrent + 1);
    Node* stand = contracts::flag::stand(flagNext);
    Node* look = contracts::flag::look(flagNext);
    // Points from the look point to the stand point, so the carrier faces the place where the
    // camera will arrive.
    if (stand && look) faceAlong(*carrier, stand->position() - look->position());
}

void GameplayController::setProcessLevel() {
    // Called as each one of the level dies: the last one is played in slow motion.
    if (auto* fx = HitEffects::instance) fx->killed(countEnemyLevelDead, countEnemyLevel);
    UIController* ui = UIController::instance;
    if (!ui) return;
    Node* fill = contracts::inGamePanel::progressFill(ui->inGamePanel.get());
    if (!fill) return;
    // The cast keeps the division from being done in whole numbers: 3 dead of 12 fill 0.25 of the
    // bar. A level with nobody to count shows 0 instead of dividing by zero.
    if (auto* img = fill->getComponent<engine::Image>())
        img->setFillAmount(countEnemyLevel > 0 ? static_cast<float>(countEnemyLevelDead) / countEnemyLevel : 0.f);
}

Routine GameplayController::countTimePlayLevelRoutine() {
    co_await engine::waitSeconds(1.0);
    countTimePlayLevel += 1;
}

// For the quarter of a second until init runs there is no map, so the chapter lookups come back
// empty and camera routines still running find no points to move to.
void GameplayController::bossLevelSetup() {
    if (Node* map = mapLevelCurrent.get()) world().destroy(map);
    typeLevel = TypeLevel::Boss;
    invoke("init", 0.25f);
}
