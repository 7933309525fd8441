/*
 * Sets up the woman's idle pose and default face, then leaves her to calls from outside that
 * change her animation, face or ragdoll. A hit runs as a routine spread over time, so its push and
 * lift come after forceIsShoot has returned.
 */
#include "game/actors/WomanTroll.h"

#include "engine/core/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "game/actors/RagdollHelper.h"

using namespace engine;

void WomanTroll::fields(Fields& f) {
    ClipTimingHelper::fields(f);
    f("ragdollHelper", ragdollHelper);
    f("animationKeyIdle", animationKeyIdle);
    f("bodyPart", bodyPart);
    f("headPart", headPart);
    f("statusEmojiTroll", statusEmojiTroll);
    f("ropes", ropes);
    f("T_Shirt", T_Shirt);
    f("Skirt", Skirt);
    f("faceMaterial", faceMaterial);
    f("defaultFaceTexture", defaultFaceTexture);
    f("trollFaceTexture", trollFaceTexture);
    f("cryFaceTexture", cryFaceTexture);
    f("ghostFaceTexture", ghostFaceTexture);
}

void WomanTroll::awake() {
    ClipTimingHelper::awake();
    if (!ragdollHelper) ragdollHelper = getComponentInChildren<RagdollHelper>(true);
}

void WomanTroll::start() {
    loadAnimClipDuration();
    play(animationKeyIdle, true);
    setFace(defaultFaceTexture);
}

// Stopping the routines also drops a hit still in progress: disabled within the 0.05 s wait, she
// gets no lift.
void WomanTroll::onDisable() {
    Tween::cancel(node(), true);
    stopAllRoutines();
}

void WomanTroll::play(animationKeyWomanTroll key, bool loop) {
    setAnim(anim.get(), std::string(enumName(key)), loop, 0, false, "", false);
}

void WomanTroll::setFace(const TextureRef& texture) {
    // The material is held by shared pointer, so whatever else uses the same one changes face too.
    if (faceMaterial) faceMaterial->texture = texture;
}

void WomanTroll::setRagdolled(bool value) {
    if (RagdollHelper* r = ragdollHelper.get()) r->setRagdolled(value);
}

void WomanTroll::forceIsShoot(vec3 direction, vec3 pos, Rigidbody* partTargetShoot) {
    (void)startRoutine(forceIsShootRoutine(direction, pos, partTargetShoot));
}

Routine WomanTroll::forceIsShootRoutine(vec3 direction, vec3 pos, Ref<Rigidbody> partTargetShoot) {
    co_await endOfFrame();
    if (Rigidbody* part = partTargetShoot.get()) {
        const float len = glm::length(direction);
        const vec3 dir = len > 1e-6f ? direction / len : vec3(0.f);
        // Scaled by mass so light and heavy parts gain the same speed: mass 3.75 takes an impulse
        // of 500, mass 7.5 takes 1000. A direction of almost no length became zero above, which
        // avoids a division by zero and gives no push.
        part->addForceAtPosition(dir * 500.f * (part->mass() / 3.75f), pos, ForceMode::Impulse);
    }
    co_await waitSeconds(0.05);
    if (Rigidbody* torso = bodyPart.get()) torso->addForce(vec3(0, 1500, 0), ForceMode::Impulse);
}
