#include "game/actors/MiniBossScript.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/actors/ActorLevel.h"
#include "game/data/TemplateList.h"

using namespace engine;

namespace {
constexpr float kFlyHeight = 15.f;       // the mini-bosses aim above the camera follow node
constexpr float kStrikeDistance = 10.f;  // this close to its aim, a mini-boss ends the level
}  // namespace

void MiniBossScript::fields(Fields& f) {
    f("targetNode", targetNode);
    f("speedMove", speedMove);
    f("HP", HP);
}

void MiniBossScript::update() {
    auto* gc = ActorLevel::instance;
    if (!isMove || !gc || gc->isPlaying != 0 || isDead) return;
    float dt = world().time().deltaTime;
    node().setPosition(node().position() + directionMove * speedMove * dt);
    if (Node* target = targetNode.get()) {
        vec3 aim = target->position() + vec3(0, kFlyHeight, 0);
        if (glm::distance(node().position(), aim) < kStrikeDistance) {
            isMove = false;
            gc->lose();
        }
    }
}

void MiniBossScript::onDisable() { Tween::cancel(node(), true); }

void MiniBossScript::dead() {
    if (isDead) return;
    isDead = true;
    Tween::cancel(node(), true);
    // Mini-bosses are plain meshes as well as skinned ones: every renderer goes dark.
    if (auto* templates = TemplateList::instance; templates && templates->deadMaterial)
        for (MeshRenderer* r : node().getComponentsInChildren<MeshRenderer>(true))
            for (auto& m : r->materials) m = templates->deadMaterial;
    if (auto* gc = ActorLevel::instance) {
        gc->countEnemyLevelDead += 1;
        gc->setProcessLevel();
    }
}
