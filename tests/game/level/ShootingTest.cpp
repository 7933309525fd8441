// Taps and throws: which play states take a tap, where a throw aims, the weapon in hand, the
// headshot choice, the gas box blast and the effect pool.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/actors/MiniBossScript.h"
#include "tests/game/level/LevelFixture.h"

using namespace leveltest;
using superWeapon = StaticVar::superWeapon;

namespace {

const engine::vec2 kCentre{540, 960};

// Walks the direct children of the map and keeps the last one that has a KnifeController, so with
// several knives in flight it gives the latest in child order. The result is null when no knife
// was thrown.
KnifeController* lastKnife(LevelScene& s) {
    KnifeController* last = nullptr;
    for (auto& c : s.map()->children())
        if (auto* k = c->getComponent<KnifeController>()) last = k;
    return last;
}

}  // namespace

// A throw needs both a fitting state and the canShoot flag. States -2, 1 and 2 refuse the tap even
// with the flag set, and 0 and -1 refuse it without the flag. Each row gets a scene of its own, so
// knives from one case can't be counted in the next.
TEST(LevelTaps, OnlyReadyAndPlayingStatesTakeATap) {
    struct Case {
        int state;
        bool canShoot;
        bool throws;
    } cases[] = {{-2, true, false},  {1, true, false}, {2, true, false}, {0, false, false},
                 {-1, false, false}, {0, true, true},  {-1, true, true}};
    for (auto c : cases) {
        LevelScene s;
        s.boot(0);
        s.ready();
        // The state is forced after ready(), which would otherwise leave it at -1 for each row.
        s.gc->isPlaying = c.state;
        s.gc->IsCanShoot(c.canShoot);
        s.h.tap(kCentre);
        s.h.step(1);
        EXPECT_EQ(s.knifeCount(), c.throws ? 1 : 0) << "state " << c.state << " canShoot " << c.canShoot;
        if (c.state == -1 && c.canShoot) {
            EXPECT_EQ(s.gc->isPlaying, 0) << "the tap that starts the level also throws";
        }
        // A refused tap must not change the state either; above all, a tap in -1 without the flag
        // must not start the level.
        if (!c.throws) {
            EXPECT_EQ(s.gc->isPlaying, c.state);
        }
    }
}

TEST(LevelTaps, InitClearsCanShootSoTheNextLevelWaitsForTheScene) {
    LevelScene s;
    s.boot(0);
    s.ready();
    // ready() had allowed shooting for level 0. The rebuild takes that back, so although level 1
    // reaches -1 after 1.1 s, the tap throws nothing until IsCanShoot(true) is called again.
    s.rebuild(1);
    s.h.stepSeconds(1.1);
    EXPECT_EQ(s.gc->isPlaying, -1);
    s.h.tap(kCentre);
    s.h.step(1);
    EXPECT_EQ(s.knifeCount(), 0);
}

TEST(LevelAim, ATapThatMeetsNothingAimsTwoHundredUnitsAlongTheRay) {
    LevelScene s;
    s.boot(0);
    s.ready();
    s.gc->isPlaying = 0;
    const engine::vec2 tapPx{700, 500};  // window pixels, y down
    s.h.tap(tapPx);
    s.h.step(1);

    // Taps count y from the top of the 1920 pixel high window while the camera counts it from the
    // bottom, so 500 becomes 1420.
    const engine::Ray ray = s.cam->screenPointToRay({tapPx.x, 1920.f - tapPx.y});
    const vec3 origin = s.cam->node().position();
    // The distance is measured from the camera's node, not from the hand that throws.
    const vec3 expected = origin + glm::normalize(ray.direction) * 200.f;
    EXPECT_NEAR(glm::distance(s.gc->state().lastAimDestination, expected), 0.f, 1e-2f);

    KnifeController* knife = lastKnife(s);
    ASSERT_NE(knife, nullptr);
    const vec3 from = s.gc->pointCreateKnife->position();
    // tempDirection is not a unit vector: it is scaled to 200. It runs from the hand to the aim
    // point, and therefore differs slightly from the tapped ray, which starts at the camera.
    EXPECT_NEAR(glm::length(knife->tempDirection), 200.f, 1e-2f);
    EXPECT_NEAR(glm::dot(glm::normalize(knife->tempDirection), glm::normalize(expected - from)), 1.f, 1e-4f);
    // It left from the hand (not from the spawn point 110 out) and is on its way.
    EXPECT_NEAR(glm::dot(glm::normalize(knife->node().position() - from), glm::normalize(knife->tempDirection)), 1.f,
                1e-3f);
    EXPECT_LT(glm::distance(knife->node().position(), from), 10.f);
}

TEST(LevelAim, ATapOnASolidAimsAtTheHitPointAndTriggersAreIgnored) {
    LevelScene s;
    s.boot(0);
    s.ready();
    s.gc->isPlaying = 0;
    const vec3 origin = s.cam->node().position();
    const vec3 forward = s.cam->node().forward();

    // Puts a box straight ahead of the camera and turned like it, so that its thin side of 2 units
    // lies along the view and the distance to its face is easy to work out.
    auto wallAt = [&](float distance, bool trigger) {
        Node& wall = s.world().create(trigger ? "Trigger" : "Wall");
        wall.setPosition(origin + forward * distance);
        wall.setRotation(s.cam->node().rotation());
        auto& box = wall.addComponent<engine::BoxCollider>();
        box.setSize(vec3(40, 40, 2));
        box.setIsTrigger(trigger);
        return &wall;
    };
    // The trigger stands nearer than the wall. If triggers stopped the ray, the aim would end near
    // 29 instead of 59.
    wallAt(30.f, true);
    wallAt(60.f, false);
    s.h.step(2);

    // Projecting a point on the view axis and then flipping y gives the tap position whose ray
    // runs along forward, through the middle of both boxes.
    const vec3 centre = s.cam->worldToScreenPoint(origin + forward * 10.f);
    s.h.tap({centre.x, 1920.f - centre.y});
    s.h.step(1);
    // The unit box hits the wall's near face, 1 unit before it.
    EXPECT_NEAR(glm::dot(s.gc->state().lastAimDestination - origin, forward), 59.f, 0.6f);
}

TEST(LevelWeapons, TheHandShowsTheWeaponOfTheLevel) {
    LevelScene s;
    s.boot(0);
    Node* w = s.gc->weaponsPoint.get();
    Node* knives = w->child(0);
    Node* supers = w->child(2);
    struct Case {
        superWeapon weapon;
        bool knivesShown, superShown, gloveShown, tntShown;
        // Where a super weapon's bullet starts; null means that the case does not check it.
        Node* point;
    } cases[] = {
        {superWeapon::None, true, false, false, false, nullptr},
        {superWeapon::Glove, false, true, true, false, supers->child(0)},
        {superWeapon::TNT, false, true, false, true, supers->child(1)},
        {superWeapon::HeadShot, true, false, false, false, s.gc->pointCreateKnife.get()},
    };
    for (auto c : cases) {
        // Writing the state does not change what the hand shows. setKnifeCurrent reads
        // isSuperWeapon and then switches the nodes and the bullet's starting point, so it has to
        // come second.
        s.gc->stateForTests().isSuperWeapon = c.weapon;
        s.gc->setKnifeCurrent();
        const char* name = enumName(c.weapon).data();
        EXPECT_EQ(knives->activeSelf(), c.knivesShown) << name;
        EXPECT_FALSE(w->child(1)->activeSelf()) << name;
        EXPECT_EQ(supers->activeSelf(), c.superShown) << name;
        // The glove and the TNT are compared just when their holder is shown, since under a hidden
        // holder their own flags make no visible difference.
        if (c.superShown) {
            EXPECT_EQ(supers->child(0)->activeSelf(), c.gloveShown) << name;
            EXPECT_EQ(supers->child(1)->activeSelf(), c.tntShown) << name;
        }
        if (c.point) {
            EXPECT_EQ(s.gc->pointCreatBulletSuperWeapon.get(), c.point) << name;
        }
        // The saved skin is the one knife model shown, and the template thrown.
        EXPECT_TRUE(knives->child(0)->activeSelf());
        EXPECT_FALSE(knives->child(1)->activeSelf());
        EXPECT_EQ(s.gc->state().knifeCurrent->name(), StaticVar::knifeKeyRare1.front());
    }
}

// Play is started with an ordinary tap before the weapon is switched, so a knife from that first
// throw may still be in the map. That is why the tests below look at the last knife and not at the
// first or at a count.
class HeadShot : public ::testing::Test {
protected:
    LevelScene s;
    void SetUp() override {
        s.boot(4);  // a boss level: enemies and mini-bosses in chapter 0
        s.ready();
        s.h.tap(kCentre);  // starts play
        s.h.step(1);
        s.gc->stateForTests().isSuperWeapon = superWeapon::HeadShot;
        s.gc->setKnifeCurrent();
    }
    // Taps near a corner, well away from the screen's middle, so that an aim chosen by the weapon
    // can be told from one that simply follows the tap.
    vec3 tapAndAim() {
        s.h.tap({100, 100});
        s.h.step(1);
        return s.gc->state().lastAimDestination;
    }
};

TEST_F(HeadShot, AimsAtTheMiddleOfTheNearestHead) {
    Enemy* e = s.gc->state().enemyChapter.at(0).get();
    // Dead targets are left out of the choice, which leaves the ordinary enemies as candidates.
    for (auto& b : s.gc->miniBossChapter) b->isDead = true;
    const vec3 aim = tapAndAim();
    EXPECT_NEAR(glm::distance(aim, e->headCentre()), 0.f, 1e-3f);
    KnifeController* knife = lastKnife(s);
    ASSERT_NE(knife, nullptr);
    // A headshot throw has a length of 300, against 200 for a plain throw.
    EXPECT_NEAR(glm::length(knife->tempDirection), 300.f, 1e-2f);
}

TEST_F(HeadShot, ANearerMiniBossWinsAndIsAimedAtItsBody) {
    MiniBossScript* near = s.gc->miniBossChapter.at(1).get();
    // Eight units from the camera's follow point is closer than any other target here. The aim is
    // then the mini-boss's own node position, with no head centre involved.
    near->node().setPosition(s.gc->camFollowPos->position() + vec3(0, 0, 8));
    const vec3 aim = tapAndAim();
    EXPECT_NEAR(glm::distance(aim, near->node().position()), 0.f, 1e-3f);
}

TEST_F(HeadShot, WithNothingAliveTheKnifeGoesWhereTapped) {
    for (auto& e : s.gc->state().enemyChapter) e->isDead = true;
    for (auto& b : s.gc->miniBossChapter) b->isDead = true;
    const vec3 aim = tapAndAim();
    // The tap at y 100 from the top is 1920 - 100 = 1820 from the bottom. With no living target,
    // the aim falls back to the plain rule of 200 units along the ray.
    const engine::Ray ray = s.cam->screenPointToRay({100, 1820});
    EXPECT_NEAR(glm::distance(aim, s.cam->node().position() + glm::normalize(ray.direction) * 200.f), 0.f, 1e-2f);
}

// The hit effects of the level's pool are handed out again once their particles are done, so
// hits keep showing them however long a session lasts.
TEST(LevelEffects, PooledHitEffectsGoBackToThePoolWhenTheyFinish) {
    GameHarness h;
    ASSERT_TRUE(h.loadScene("Gameplay"));
    GameplayController* gc = GameplayController::instance;
    ASSERT_TRUE(h.stepUntil([&] { return gc->isPlaying == -1; }, 5));
    Node* pool = gc->effectPool.get();
    ASSERT_TRUE(pool);
    for (const char* name : {"BloodHitExplosion", "HeadShotEffect"}) {
        SCOPED_TRACE(name);
        Node* group = pool->find(name);
        ASSERT_TRUE(group && group->childCount() > 0);
        // Three rounds through the group force reuse. With n effects the first one is needed again
        // at hit n, that is n * 0.4 s after it was handed out, and setEffect returns null if none
        // is idle by then.
        for (int hit = 0; hit < 3 * group->childCount(); ++hit) {
            Node* fx = gc->setEffect(pool, name, vec3(0, 5, 40));
            ASSERT_TRUE(fx) << "hit " << hit << ": the pool ran dry";
            h.stepSeconds(0.4);
        }
        // Leaves the last effects time to end, so that the whole group is idle again.
        h.stepSeconds(1.5);
        for (int i = 0; i < group->childCount(); ++i) EXPECT_FALSE(group->child(i)->activeSelf());
    }
}

TEST(LevelGasBox, TheBlastKillsEnemiesOfEveryChapterWithinSixty) {
    LevelScene s;
    s.boot(0);
    // Put the blast between chapter 0 and chapter 1: a chapter-1 enemy 50 away dies, a
    // chapter-0 enemy 59 away dies, everything farther lives.
    Node* props = s.chapter(0)->child(3);
    Node& gas = s.world().create("GasBox", props);
    gas.setTag("GasBox");
    // The blast is measured from this child and not from the box node itself.
    Node& centre = s.world().create("Centre", &gas);
    centre.setPosition({0, 0, 120});
    Node* c1Enemy = s.enemies(1)->child(0);
    c1Enemy->setPosition({0, 0, 170});
    Node* c0Near = s.enemies(0)->child(1);
    c0Near->setPosition({0, 0, 61});
    // At z 59 this enemy is 120 - 59 = 61 from the centre, just outside the radius of 60, while
    // its neighbour at z 61 is 59 away and dies.
    Node* c0Far = s.enemies(0)->child(0);
    c0Far->setPosition({0, 0, 59});

    // The box hangs in chapter 0, yet the blast has to reach the enemy of chapter 1 as well, so
    // the search can't be limited to the chapter being played.
    s.gc->gasBoxExplosion(&gas);
    s.h.step(1);
    EXPECT_TRUE(c1Enemy->getComponent<Enemy>()->isDead);
    EXPECT_TRUE(c0Near->getComponent<Enemy>()->isDead);
    EXPECT_FALSE(c0Far->getComponent<Enemy>()->isDead);
    EXPECT_EQ(c1Enemy->getComponent<Enemy>()->HP, 0);
    EXPECT_EQ(s.world().find("GasBox"), nullptr);
}

TEST(LevelGasBox, NearbyCratesBurstAndFarOnesStay) {
    LevelScene s;
    s.boot(0);
    Node* props = s.chapter(0)->child(3);
    // Unlike the gas box of the test above, this one has no child to mark its centre, so the
    // explosion has to cope without one.
    Node& gas = s.world().create("GasBox", props);
    gas.setTag("GasBox");
    // Builds a crate tagged Box with a collider and a first child that holds two loose pieces. The
    // checks below reach the pieces through child(0), so that order matters.
    auto crate = [&](const char* name, vec3 at) {
        Node& box = s.world().create(name, props);
        box.setTag("Box");
        box.setPosition(at);
        box.addComponent<engine::BoxCollider>();
        Node& pieces = s.world().create("Pieces", &box);
        s.world().create("P0", &pieces).setLocalPosition({1, 0, 0});
        s.world().create("P1", &pieces).setLocalPosition({-1, 0, 0});
        return &box;
    };
    Node* nearBox = crate("NearBox", {10, 0, 0});
    Node* farBox = crate("FarBox", {70, 0, 0});
    s.gc->gasBoxExplosion(&gas);
    s.h.step(1);
    // A burst crate stays in the world with its collider switched off, and its pieces get a
    // Rigidbody at that moment. The far crate shows the opposite: collider on and no body on its
    // pieces.
    EXPECT_FALSE(nearBox->getComponent<engine::BoxCollider>()->enabled());
    EXPECT_NE(nearBox->child(0)->child(0)->getComponent<engine::Rigidbody>(), nullptr);
    EXPECT_TRUE(farBox->getComponent<engine::BoxCollider>()->enabled());
    EXPECT_EQ(farBox->child(0)->child(0)->getComponent<engine::Rigidbody>(), nullptr);
}

TEST(LevelEffects, APoolGroupHandsOutEachIdleEffectOnceAndThenNothing) {
    GameHarness h;
    engine::World& w = h.world();
    Node& pool = w.create("Pool");
    // A second group is placed first in the pool, so a search that ignored the name would hand out
    // H0 instead of a blood effect.
    Node& other = w.create("HeadShotEffect", &pool);
    w.create("H0", &other).setActive(false);
    Node& group = w.create("BloodHitExplosion", &pool);
    for (int i = 0; i < 2; ++i) w.create("B" + std::to_string(i), &group).setActive(false);
    Node& host = w.create("Level");
    auto& gc = host.addComponent<GameplayController>();

    // An inactive effect counts as idle. setEffect switches it on and moves it to the given point,
    // so the second call can't return the same node.
    Node* a = gc.setEffect(&pool, "BloodHitExplosion", {1, 2, 3});
    Node* b = gc.setEffect(&pool, "BloodHitExplosion", {4, 5, 6});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_NEAR(glm::distance(a->position(), vec3(1, 2, 3)), 0.f, 1e-4f);
    EXPECT_EQ(gc.setEffect(&pool, "BloodHitExplosion", {0, 0, 0}), nullptr) << "the pool never grows";
    EXPECT_EQ(gc.setEffect(&pool, "Missing", {0, 0, 0}), nullptr);

    // Switching an effect off is all it takes to give it back; the caller has no release call to
    // make.
    a->setActive(false);
    EXPECT_EQ(gc.setEffect(&pool, "BloodHitExplosion", {7, 7, 7}), a) << "an idle effect is handed out again";
}

// The bullet appears only after its weapon's delay, 0.1 s for the glove and 0.2 s for the TNT. A
// second tap within that time must neither cancel nor replace the first throw.
TEST(LevelSuperWeapons, GloveAndTntLeaveTheHandAfterTheirThrowDelay) {
    struct Case {
        superWeapon weapon;
        double delay;
        const char* bullet;
        int point;  // child of the super-weapon holder
    } cases[] = {{superWeapon::Glove, 0.1, "GloveBullet", 0}, {superWeapon::TNT, 0.2, "TNTBullet", 1}};
    for (auto c : cases) {
        SCOPED_TRACE(c.bullet);
        LevelScene s;
        s.boot(0);
        // The bullet templates are put in before any throw, as the throw looks for them by weapon.
        s.templates->gloveBullet = plainPrefab("GloveBullet");
        s.templates->TNTBullet = plainPrefab("TNTBullet");
        s.ready();
        s.gc->isPlaying = 0;
        s.gc->stateForTests().isSuperWeapon = c.weapon;
        s.gc->setKnifeCurrent();
        auto bullets = [&] {
            int n = 0;
            for (auto& ch : s.map()->children()) n += ch->name() == c.bullet;
            return n;
        };
        // Two quick taps: both throws are pending at once, none leaves before its delay.
        s.h.tap(kCentre);
        s.h.tap(kCentre);  // 2 frames after the first
        EXPECT_EQ(bullets(), 0);
        // The extra 0.05 s covers the frames between the two taps, so both delays have run out:
        // 0.15 s for the glove, 0.25 s for the TNT.
        s.h.stepSeconds(c.delay + 0.05);
        EXPECT_EQ(bullets(), 2);
        EXPECT_EQ(s.knifeCount(), 0) << "no knife is thrown with a super weapon";
        // Child 2 of the weapons point holds the super weapons, the glove at 0 and the TNT at 1.
        // Both bullets must start at the matching one.
        Node* from = s.gc->weaponsPoint->child(2)->child(c.point);
        for (auto& ch : s.map()->children()) {
            if (ch->name() == c.bullet) {
                EXPECT_LT(glm::distance(ch->position(), from->position()), 1e-3f);
            }
        }
    }
}

TEST(LevelCameraDrift, TheCameraDriftsThroughThePointsAtShootingSpeed) {
    LevelScene s;
    s.boot(0);
    Node* cam = s.gc->camFollowPos.get();
    Node& path = s.world().create("PointMoveShoot");
    // Ten units in 1 s sets the speed at 10 units per second; the leg from A to B is 20 units long
    // and so takes 2 s.
    s.world().create("A", &path).setPosition(cam->position() + vec3(0, 0, 10));   // 1 s away
    s.world().create("B", &path).setPosition(cam->position() + vec3(20, 0, 10));  // 2 s more
    const vec3 a = path.child(0)->position(), b = path.child(1)->position();
    // The handle is stored in the state by the caller, while the routine itself clears it when it
    // ends. Anything that reads the handle can thus tell whether a drift is running.
    s.gc->stateForTests().moveShootRoutineHandle = s.gc->startRoutine(s.gc->moveShootRoutine(&path));
    // Half a second at 10 units per second leaves 5 of the 10 units to A.
    s.h.stepSeconds(0.5);
    EXPECT_NEAR(glm::distance(cam->position(), a), 5.f, 0.5f);
    // At 1.1 s the camera is about 1 unit past A on its way to B, so the tolerance is 2 and the
    // handle must still be set.
    s.h.stepSeconds(0.6);
    EXPECT_NEAR(glm::distance(cam->position(), a), 0.f, 2.f);
    EXPECT_TRUE(s.gc->state().moveShootRoutineHandle);
    // This makes 3.2 s in all, beyond the 3 s that both legs need.
    s.h.stepSeconds(2.1);
    EXPECT_NEAR(glm::distance(cam->position(), b), 0.f, 1e-2f);
    EXPECT_FALSE(s.gc->state().moveShootRoutineHandle) << "the handle is cleared at the end";
}

TEST(LevelBossShot, TheRocketButtonHidesThePanelAndEndsTheLevelInAWin) {
    LevelScene s;
    s.boot(4);
    Node& panel = s.world().create("ShootBossPanel");
    s.gc->shootBossPanel = &panel;
    Node& launcher = s.world().create("RocketPoint", s.gc->weaponsPoint->child(1));
    s.gc->posInstantiateRocket = &launcher;
    // The rocket's children are used by index: 1 and 2 start switched off and must be on once it
    // flies, so their order here matters.
    Node& rocket = s.world().create("Rocket", &launcher);
    rocket.createChild("Body");
    rocket.createChild("Flame").setActive(false);
    rocket.createChild("Smoke").setActive(false);
    s.gc->stateForTests().rocket = &rocket;
    // Any value but 1 would do as a start, because 1 is what the shot has to produce.
    s.gc->isPlaying = -2;

    s.gc->shootToBoss();
    EXPECT_FALSE(panel.activeSelf());
    s.h.stepSeconds(0.7);
    // It is moved from the launcher to the map, so that later changes to the weapon in hand no
    // longer carry it along.
    EXPECT_EQ(rocket.parent(), s.map()) << "the rocket flies in the map, not in the hand";
    EXPECT_TRUE(rocket.child(1)->activeSelf());
    EXPECT_TRUE(rocket.child(2)->activeSelf());
    EXPECT_NE(s.gc->isPlaying, 1);
    // The win is not immediate: isPlaying is not yet 1 after 0.7 s and has become 1 by 3.9 s.
    s.h.stepSeconds(3.2);
    EXPECT_EQ(s.gc->isPlaying, 1);
}

TEST(LevelDeveloperKeys, PTogglesThePause) {
    LevelScene s;
    s.boot(0);
    // The harness has to switch the developer keys on before a key press can act.
    s.h.enableDevKeys();
    s.h.pressKey("P");
    EXPECT_FLOAT_EQ(s.world().time().timeScale, 0.f);
    s.h.pressKey("P");
    EXPECT_FLOAT_EQ(s.world().time().timeScale, 1.f);
    s.world().setTimeScale(0.5f);  // slow motion is neither paused nor running: P leaves it
    s.h.pressKey("P");
    EXPECT_FLOAT_EQ(s.world().time().timeScale, 0.5f);
}
