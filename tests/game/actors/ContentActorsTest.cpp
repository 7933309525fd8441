// The shipped enemy, hostage and knife templates, thrown at in the game's own physics set-up.
#include "engine/content/PhysicsSetup.h"
#include "engine/content/Prefab.h"
#include "engine/core/Assets.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/data/TemplateList.h"
#include "tests/game/actors/ActorsFixture.h"

using namespace actors_test;

namespace {

// Adds to the base level what the content needs: the project's physics settings, and a template
// list holding the material that marks a dead body. Characters and knives are then instantiated
// from prefabs, while damage and hit points still come from the base set-up: 3 points per enemy, 1
// off for a body hit and 3 for a head shot.
class ContentActorsTest : public ActorsTest {
protected:
    void SetUp() override {
        ActorsTest::SetUp();
        ASSERT_TRUE(applyPhysicsSettings("Physics"));
        // The ground was built in code rather than from a prefab, so its layer has to be set by
        // hand.
        ground->setLayer(9);
        auto& templates = world.create("TemplateList").addComponent<TemplateList>();
        templates.deadMaterial = Assets::load<Material>("Materials/Dead");
        ASSERT_TRUE(templates.deadMaterial);
    }
    // Looks at the first material slot of this very node, not of its children. A missing node,
    // renderer or material gives false.
    bool looksDead(Node* n) {
        auto* r = n ? n->getComponent<MeshRenderer>() : nullptr;
        return r && !r->materials.empty() && r->materials[0] == TemplateList::instance->deadMaterial;
    }
    // Returns null when the prefab cannot be instantiated, so callers check before use.
    Node* spawn(const std::string& path, Node* parent, vec3 at) {
        Node* n = instantiate(Assets::load<Prefab>(path), parent);
        if (n) n->setPosition(at);
        return n;
    }
    // The prefab counterpart of throwKnife, at the same 200 units per second. From 25 units away
    // the flight takes about 0.125 s, well inside the half second land() allows. The Ref turns
    // null if the knife is destroyed, which land() also accepts as an end.
    Ref<Node> throwShippedKnife(vec3 from, vec3 to) {
        Node* k = spawn("Prefabs/Knives/Knife_Rare1_0", gc->mapLevelCurrent.get(), from);
        if (!k) return nullptr;
        k->getComponent<KnifeController>()->shoot(glm::normalize(to - from) * 200.f);
        return k;
    }
};

TEST_F(ContentActorsTest, AShippedKnifeKillsAShippedEnemyWithAHeadShot) {
    Node* root = spawn("Prefabs/Enemies/small_0", chapter->child(1), vec3(0, 0, 0));
    ASSERT_NE(root, nullptr);
    Enemy* e = root->getComponent<Enemy>();
    ASSERT_NE(e, nullptr);
    // Spawning alone does not list the enemy in the chapter, so the test adds it; the frames after
    // it let its components start before its hit points are read.
    gc->stateForTests().enemyChapter.push_back(e);
    frames(3);
    ASSERT_EQ(e->HP, 3);
    ASSERT_TRUE(e->headPart);
    const vec3 head = e->headPart->position();
    Ref<Node> knife = throwShippedKnife(head + vec3(0, 1, -25), head);
    ASSERT_TRUE(land(knife));
    // land() also succeeds for a knife that is gone, so this makes sure that it is still there,
    // stuck in the head.
    ASSERT_TRUE(knife);
    EXPECT_EQ(knife->parent(), e->headPart.get());
    EXPECT_TRUE(e->isDead);
    EXPECT_EQ(gc->headShotCount, 1);
    EXPECT_EQ(gc->countEnemyLevelDead, 1);
    EXPECT_FALSE(knife->child(0)->getComponent<TweenComponent>()->enabled()) << "the blade stops spinning";
    EXPECT_TRUE(looksDead(e->headPart->find("Mesh")));
    EXPECT_FALSE(looksDead(root->find("Soul/Arrow"))) << "the soul marker is no part of the body";
}

TEST_F(ContentActorsTest, AShippedEnemyWalksToTheCameraAndAttacksOnce) {
    Node& follow = world.create("CamFollow");
    follow.setPosition(vec3(0, 0, -30));
    Node* root = spawn("Prefabs/Enemies/small_0", chapter->child(1), vec3(0, 0, 0));
    ASSERT_NE(root, nullptr);
    Enemy* e = root->getComponent<Enemy>();
    frames(3);
    // The walk is set up by hand: a target 30 units away, the unit direction towards it (0, 0,
    // -1), the walk animation, and last the flag that starts the movement.
    e->targetNode = &follow;
    e->directionMove = glm::normalize(follow.position() - root->position());
    e->setAnim(e->anim.get(), std::string(enumName(e->animationKeyWalk)), true, 0, false, "", false);
    e->isMove = true;
    // The enemy clears the flag itself once it is close enough. To end within 5 units of the
    // target it has to cover more than 25 of the 30 in 6 s.
    ASSERT_TRUE(harness.stepUntil([&] { return !e->isMove; }, 6.0));
    EXPECT_LT(glm::distance(root->position(), follow.position()), 5.f);
    EXPECT_TRUE(gc->state().isContinue);
    seconds(1.0);
    EXPECT_EQ(plays("Lose"), 0);
}

TEST_F(ContentActorsTest, AShippedKnifeInAShippedHostageLosesTheLevel) {
    Node* root = spawn("Prefabs/Characters/Hostage", chapter->child(2), vec3(0, 0, 0));
    ASSERT_NE(root, nullptr);
    PeopleHelp* p = root->getComponent<PeopleHelp>();
    ASSERT_NE(p, nullptr);
    frames(3);
    ASSERT_TRUE(p->bodyPart);
    const vec3 torso = p->bodyPart->node().position();
    ASSERT_TRUE(land(throwShippedKnife(torso + vec3(0, 1, -25), torso)));
    EXPECT_TRUE(p->isDead);
    EXPECT_FALSE(root->child(2)->activeSelf());
    EXPECT_TRUE(looksDead(p->bodyPart->node().find("Mesh")));
    EXPECT_EQ(gc->isPlaying, 2);
    // The loss is set by the time the knife has landed, but this flag may follow later, so it is
    // polled for up to 1.5 s.
    ASSERT_TRUE(harness.stepUntil([&] { return gc->state().isContinue; }, 1.5));
}

}  // namespace

namespace {

// A shipped enemy knocked some way back by a body hit gets up where its body landed: the root
// that walks, carries the trap sensor and measures the attack distance comes along.
TEST_F(ContentActorsTest, AShippedEnemyGetsUpWithItsRootUnderItsHips) {
    Node* root = spawn("Prefabs/Enemies/big_0", chapter->child(1), vec3(0, 0, 0));
    ASSERT_NE(root, nullptr);
    Enemy* e = root->getComponent<Enemy>();
    ASSERT_NE(e, nullptr);
    gc->stateForTests().enemyChapter.push_back(e);
    frames(3);
    ASSERT_TRUE(e->bodyPart);
    const vec3 torso = e->bodyPart->node().position();
    ASSERT_TRUE(land(throwShippedKnife(torso + vec3(0, 0, -25), torso)));
    ASSERT_FALSE(e->isDead) << "a body hit leaves a three-point enemy alive";
    Node* hips = e->anim->boneTransform(HumanBone::Hips);
    ASSERT_TRUE(hips);
    // Long enough for the body to come to rest, yet before the enemy walks again, so the hips now
    // mark the place where it fell.
    seconds(3.5);
    const vec3 fallen = hips->position();
    // Distances are taken on the ground plane, with y dropped. Being over 3 units from the start
    // gives the next checks their force: a root left at the origin could not be within 1.5 of the
    // hips.
    ASSERT_GT(glm::distance(vec3(fallen.x, 0, fallen.z), vec3(0, 0, 0)), 3.f) << "the hit knocked the body away";
    ASSERT_TRUE(harness.stepUntil([&] { return e->isMove; }, 2.0)) << "the enemy got up";
    const vec3 at = root->position();
    EXPECT_LT(glm::distance(vec3(at.x, 0, at.z), vec3(fallen.x, 0, fallen.z)), 1.5f);
    const vec3 sensor = root->find("TrapSensor")->position();
    EXPECT_LT(glm::distance(vec3(sensor.x, 0, sensor.z), vec3(fallen.x, 0, fallen.z)), 1.5f);
    // Half a second of walking would pull model and root apart if just one of them moved.
    frames(30);
    const vec3 model = e->anim->node().position();
    EXPECT_LT(glm::distance(model, root->position()), 0.5f) << "the body walks on with its root";
}

}  // namespace

namespace {

// Off the end of the road there is nothing below: an enemy that gets up there falls out of the
// map, dies on the way down and counts, so its chapter can still be cleared.
TEST_F(ContentActorsTest, AShippedEnemyThatFallsOutOfTheMapDies) {
    // The ground is 1000 units wide around the origin and ends at x = 500, so at x = 2000 the
    // enemy falls from the first step. No knife is thrown: the fall alone has to kill it and raise
    // the count.
    Node* root = spawn("Prefabs/Enemies/small_0", chapter->child(1), vec3(2000, 0, 0));
    ASSERT_NE(root, nullptr);
    Enemy* e = root->getComponent<Enemy>();
    gc->stateForTests().enemyChapter.push_back(e);
    ASSERT_TRUE(harness.stepUntil([&] { return e->isDead; }, 6.0)) << "still falling at " << root->position().y;
    EXPECT_EQ(gc->countEnemyLevelDead, 1);
}

}  // namespace
