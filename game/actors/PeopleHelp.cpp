/*
 * Runs a hostage's reactions: it loops the help clip facing the camera point, and on a hit goes
 * limp, is pushed and takes its dead look. A hitter calls setRagdolled, forceIsShoot and dead in
 * turn; the push waits for the end of the frame, by which time the bodies are already dynamic. A
 * missing ragdoll helper, struck part or torso just skips its own step.
 */
#include "game/actors/PeopleHelp.h"

#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "game/actors/RagdollHelper.h"
#include "game/contracts/Chapter.h"
#include "game/contracts/Hostage.h"
#include "game/data/TemplateList.h"
#include "game/ui/UIController.h"

using namespace engine;

void PeopleHelp::fields(Fields& f) {
    ClipTimingHelper::fields(f);
    f("ragdollHelper", ragdollHelper);
    f("animationKeyHelp", animationKeyHelp);
    f("animationKeyRun", animationKeyRun);
    f("bodyPart", bodyPart);
}

void PeopleHelp::awake() {
    ClipTimingHelper::awake();
    if (!ragdollHelper) ragdollHelper = getComponentInChildren<RagdollHelper>(true);
}

void PeopleHelp::start() {
    loadAnimClipDuration();
    setAnim(anim.get(), std::string(enumName(animationKeyHelp)), true, 0, false, "", false);
    // Unlike an enemy, a hostage looks straight at the camera point, up or down included.
    if (Node* point = contracts::chapter::cameraPointOf(node()))
        if (glm::length(point->position() - node().position()) > 1e-4f) node().lookAt(point->position());
}

void PeopleHelp::onDisable() { Tween::cancel(node(), true); }

void PeopleHelp::setRagdolled(bool value) {
    if (RagdollHelper* r = ragdollHelper.get()) r->setRagdolled(value);
}

void PeopleHelp::forceIsShoot(vec3 direction, vec3 pos, Rigidbody* partTargetShoot) {
    (void)startRoutine(forceIsShootRoutine(direction, pos, partTargetShoot));
}

Routine PeopleHelp::forceIsShootRoutine(vec3 direction, vec3 pos, Ref<Rigidbody> partTargetShoot) {
    co_await endOfFrame();
    // The part is held by a Ref across the wait and looked up again here, so one that no longer
    // resolves gets no push.
    if (Rigidbody* part = partTargetShoot.get()) {
        float len = glm::length(direction);
        vec3 dir = len > 1e-6f ? direction / len : vec3(0.f);
        // Scaling by mass makes light and heavy parts react alike: mass 3.75 gets an impulse of
        // 500 and mass 7.5 gets 1000, both a speed change of about 133.
        part->addForceAtPosition(dir * 500.f * (part->mass() / 3.75f), pos, ForceMode::Impulse);
    }
    // The lift on the torso comes as a separate, later push, and is given even when no struck part
    // was passed.
    co_await waitSeconds(0.05);
    if (Rigidbody* torso = bodyPart.get()) torso->addForce(vec3(0, 1500, 0), ForceMode::Impulse);
}

void PeopleHelp::dead() {
    if (isDead) return;
    isDead = true;
    setActive(contracts::hostage::signs(&node()), false);
    if (auto* templates = TemplateList::instance; templates && templates->deadMaterial)
        // The skinned meshes are those of the animated model (the signs keep their colours).
        for (MeshRenderer* r : (anim ? &anim->node() : &node())->getComponentsInChildren<MeshRenderer>(true))
            for (auto& m : r->materials) m = templates->deadMaterial;
    if (auto* ui = UIController::instance) ui->onSound(StaticVar::keySound::EnemyDead);
}
