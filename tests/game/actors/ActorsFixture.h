#pragma once
// A small level built in code for the actor tests: the headless harness, a level controller
// (its level build switched off), the UI hub and a sound controller whose plays the null
// audio backend records, a chapter with a camera point, ground, and builders for enemies,
// hostages, knives and hazards. Everything runs in the real physics world at 1/60 s.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/tween/Tween.h"
#include "game/actors/Enemy.h"
#include "game/actors/KnifeController.h"
#include "game/actors/PeopleHelp.h"
#include "game/actors/RagdollHelper.h"
#include "game/level/GameplayController.h"
#include "game/ui/SoundController.h"
#include "game/ui/TweenComponent.h"
#include "game/ui/UIController.h"
#include "tests/support/GameHarness.h"

namespace actors_test {

using namespace engine;

inline std::shared_ptr<AnimationClip> standingClip(const std::string& name, WrapMode wrap, float length) {
    auto c = std::make_shared<AnimationClip>(name);
    c->addPositionKey("Hips", 0, vec3(0, 5, 0));
    c->addRotationKey("Hips", 0, quat(1, 0, 0, 0));
    c->length = length;
    c->wrapMode = wrap;
    return c;
}

// Idle, walk and attack states, and the two get-up states that lead back into walking.
inline std::shared_ptr<AnimatorController> characterController() {
    auto c = std::make_shared<AnimatorController>();
    for (const char* s : {"Idle", "Walk", "Help", "Run1"}) c->addState(s, standingClip(s, WrapMode::Loop, 1));
    c->addState("Attack_1", standingClip("Attack_1", WrapMode::Once, 1));
    for (const char* up : {"GetUpFromBack", "GetUpFromBelly"}) {
        c->addState(up, standingClip(up, WrapMode::Once, 0.5f));
        c->addParameter(up, AnimatorParameterType::Bool);
        for (const char* from : {"Idle", "Walk", "Help"}) {
            auto& in = c->addTransition(from, up);
            in.conditions.push_back({up, AnimatorCondition::Mode::If});
            in.duration = 0;
        }
        auto& out = c->addTransition(up, "Walk");
        out.hasExitTime = true;
        out.exitTime = 1;
    }
    return c;
}

// A person about 10 units tall: a walking body with a box at the feet on the root, and a
// skeleton (ragdoll switch + animator) with a torso zone and a head zone on their own bodies.
struct Character {
    Node* root = nullptr;
    Node* hips = nullptr;
    Node* head = nullptr;
    Rigidbody* rootBody = nullptr;
    Rigidbody* hipsBody = nullptr;
    Rigidbody* headBody = nullptr;
    RagdollHelper* ragdoll = nullptr;
    Animator* animator = nullptr;
    Enemy* enemy = nullptr;
    PeopleHelp* people = nullptr;
};

class ActorsTest : public ::testing::Test {
protected:
    GameHarness harness;
    World& world = harness.world();
    GameplayController* gc = nullptr;
    Node* chapter = nullptr;
    Node* cameraPoint = nullptr;
    Node* ground = nullptr;

    void SetUp() override {
        world.service<PhysicsWorld>();
        Node& sounds = world.create("SoundController");
        Node& holder = sounds.createChild("Sounds");
        for (const char* s : {"Hit", "HeadShot", "EnemyDead", "GloveHit", "Bomb", "Lose"}) {
            auto& src = holder.createChild(s).addComponent<AudioSource>();
            src.setClip(AudioClip::silent(s, 0.05f));
        }
        sounds.addComponent<SoundController>();
        world.create("UIController").addComponent<UIController>();
        Node& gcNode = world.create("GameplayController");
        gc = &gcNode.addComponent<GameplayController>();
        Node& map = world.create("Map");
        gc->mapLevelCurrent = &map;
        chapter = &map.createChild("Chapter");
        for (const char* c : {"Scenery", "Enemies", "Hostages", "Props", "Flag"}) chapter->createChild(c);
        cameraPoint = &chapter->child(4)->createChild("CameraPoint");
        cameraPoint->setPosition(vec3(0, 8, -40));
        ground = &map.createChild("Ground");
        ground->setTag("Ground");
        ground->setPosition(vec3(0, -1, 0));
        ground->addComponent<BoxCollider>().setSize(vec3(1000, 2, 1000));
        // A living enemy that never starts keeps the chapter from being cleared, so no camera
        // move begins when a test kills its enemy.
        Node& reserve = world.create("Reserve", chapter->child(1));
        reserve.setActive(false);
        gc->stateForTests().enemyChapter.push_back(&reserve.addComponent<Enemy>());
        harness.step();
        // The level controller would build a level from the real maps: these tests build their own.
        gc->cancelInvoke();
        gc->isPlaying = 0;
        gc->DataHPEnemyLv = DataHPEnemy{0, 3, 3, 10.f};
        gc->damageKnife = 1;
        gc->damageHeadShotKnife = 3;
        audio().nullBackend().clearPlayed();
    }

    Audio& audio() { return world.service<Audio>(); }
    int plays(const char* sound) { return audio().playCount(sound); }
    void seconds(double s) { harness.stepSeconds(s); }
    void frames(int n) { harness.step(n); }

    Character character(const std::string& name, vec3 at, Node* container) {
        Character c;
        c.root = &world.create(name, container);
        c.root->setActive(false);
        c.root->setPosition(at);
        c.rootBody = &c.root->addComponent<Rigidbody>();
        c.rootBody->setMass(10);
        c.rootBody->setFreezeRotation(true);
        auto& feet = c.root->addComponent<BoxCollider>();
        feet.setSize(vec3(2, 1, 2));
        feet.setCenter(vec3(0, 0.5f, 0));
        Node& skeleton = c.root->createChild("Skeleton");
        c.hips = &skeleton.createChild("Hips");
        c.hips->setLocalPosition(vec3(0, 5, 0));
        c.hips->setTag("BodyPart");
        c.hipsBody = &c.hips->addComponent<Rigidbody>();
        c.hipsBody->setMass(100);  // heavy enough that the upward push of a hit is a hop
        c.hips->addComponent<BoxCollider>().setSize(vec3(2, 3, 1));
        c.head = &c.hips->createChild("Head");
        c.head->setLocalPosition(vec3(0, 3, 0));
        c.head->setTag("HeadPart");
        c.headBody = &c.head->addComponent<Rigidbody>();
        c.headBody->setMass(20);
        c.head->addComponent<SphereCollider>().setRadius(1);
        for (float side : {-0.6f, 0.6f})
            c.hips->createChild(side < 0 ? "LeftFoot" : "RightFoot").setLocalPosition(vec3(side, -4, 0));
        c.animator = &skeleton.addComponent<Animator>();
        c.animator->setController(characterController());
        c.animator->setHumanBone(HumanBone::Hips, "Hips");
        c.animator->setHumanBone(HumanBone::Head, "Hips/Head");
        c.animator->setHumanBone(HumanBone::LeftFoot, "Hips/LeftFoot");
        c.animator->setHumanBone(HumanBone::RightFoot, "Hips/RightFoot");
        c.ragdoll = &skeleton.addComponent<RagdollHelper>();
        return c;
    }

    // An enemy of the chapter standing at `at` (scale 1: a small enemy).
    Character enemy(vec3 at = vec3(0, 0, 0), const std::string& name = "Enemy") {
        Character c = character(name, at, chapter->child(1));
        c.root->setTag("Enemy");
        c.enemy = &c.root->addComponent<Enemy>();
        c.enemy->rootBody = c.rootBody;
        c.enemy->bodyPart = c.hipsBody;
        c.enemy->headPart = c.head;
        c.enemy->ragdollHelper = c.ragdoll;
        c.enemy->animationKeyAttack = StaticVar::animationKeyEnemy::Attack_1;
        c.root->setActive(true);
        return c;
    }

    Character hostage(vec3 at = vec3(0, 0, 0)) {
        Character c = character("People", at, chapter->child(2));
        c.root->setTag("PeopleHelp");
        c.hips->setTag("PeopleHelp");
        c.head->setTag("PeopleHelp");
        c.root->createChild("Shadow");
        Node& signs = c.root->createChild("Signs");  // child 2: asks for help, thanks
        signs.createChild("Help");
        signs.createChild("Thanks");
        c.people = &c.root->addComponent<PeopleHelp>();
        c.people->bodyPart = c.hipsBody;
        c.people->ragdollHelper = c.ragdoll;
        c.root->setActive(true);
        return c;
    }

    // A knife at `from`, thrown at `to` at 200 units per second.
    Ref<Node> throwKnife(vec3 from, vec3 to) {
        Node& k = world.create("Knife", gc->mapLevelCurrent.get());
        k.setPosition(from);
        auto& body = k.addComponent<Rigidbody>();
        body.setMass(0.1f);
        body.setUseGravity(false);
        k.addComponent<BoxCollider>().setSize(vec3(0.2f, 0.2f, 1.f));
        k.createChild("Blade");
        auto& knife = k.addComponent<KnifeController>();
        knife.shoot(glm::normalize(to - from) * 200.f);
        return &k;
    }

    // Steps until the knife has landed (no body left) or is gone; false when it flew on.
    bool land(const Ref<Node>& knife, double maxSeconds = 0.5) {
        return harness.stepUntil([&] { return !knife || !knife->getComponent<Rigidbody>(); }, maxSeconds);
    }
};

}  // namespace actors_test
