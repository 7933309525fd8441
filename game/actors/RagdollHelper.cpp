/*
 * Switches a character between animated, limp and blending back. While it is limp the simulation
 * moves the bones; setRagdolled(false) records that pose in bodyParts, and lateUpdate then mixes
 * it with the animator's pose until its weight reaches 0. start has to run first, since it finds
 * the animator and fills bodyParts. The root is placed under the fallen hips only during the short
 * transition before the weight starts to drop.
 */
#include "game/actors/RagdollHelper.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

// The turn about the vertical axis from one horizontal direction to another (both unit).
quat turnBetween(const vec3& from, const vec3& to) {
    float d = glm::dot(from, to);
    // Nearly opposite directions leave both 1 + d and the cross product close to zero, with
    // nothing usable to normalise, so a half turn about the vertical is returned.
    if (d < -0.9999f) return glm::angleAxis(glm::pi<float>(), vec3(0, 1, 0));
    vec3 axis = glm::cross(from, to);
    // Normalising (1 + d, cross) gives the turn without any trigonometry. At a right angle d is 0
    // and the axis has length 1, so both parts weigh the same, which is a turn of 90 degrees.
    return glm::normalize(quat(1 + d, axis.x, axis.y, axis.z));
}

}  // namespace

void RagdollHelper::fields(Fields& f) {
    f("ragdollToAnimationBlendTime", ragdollToAnimationBlendTime);
    f("animationToGetUpTransitionTime", animationToGetUpTransitionTime);
}

void RagdollHelper::start() {
    setKinematic(true);
    // On a character's root the switch drives the skeleton below it, so that getting up
    // brings the root (and whatever it carries) to the fallen body.
    anim = getComponent<Animator>();
    if (!anim) anim = getComponentInChildren<Animator>();
    if (!anim)
        log::warn("RagdollHelper on '{}': no Animator on or below its node; the body cannot get up", node().name());
    bodyParts.clear();
    bodyParts.push_back(BodyPart{&node(), node().position(), node().rotation()});
    // Only the bones blend: other nodes under the root (and the skeleton's own node) are not
    // posed by animation, and a blend toward their fallen pose would leave them turned for good.
    Node* skeleton = anim ? &anim->node() : &node();
    for (auto& c : skeleton->children()) collectBodyParts(*c);
}

void RagdollHelper::collectBodyParts(Node& n) {
    bodyParts.push_back(BodyPart{&n, n.position(), n.rotation()});
    // Parents go in before their children, so the blend loop turns a parent first and the child's
    // own rotation is written after it.
    for (auto& c : n.children()) collectBodyParts(*c);
}

Node* RagdollHelper::bone(int role) const {
    Animator* a = anim.get();
    return a ? a->boneTransform(static_cast<HumanBone>(role)) : nullptr;
}

void RagdollHelper::setKinematic(bool newValue) {
    for (Rigidbody* body : getComponentsInChildren<Rigidbody>())
        if (body->node().layer() != kUnswitchedLayer) body->setIsKinematic(newValue);
}

void RagdollHelper::setRagdolled(bool value) {
    if (value) {
        if (state == RagdollState::ragdolled) return;
        setKinematic(false);
        if (Animator* a = anim.get()) a->setEnabled(false);
        state = RagdollState::ragdolled;
        return;
    }
    // Only a limp body is taken back. Without this test a call during the blend would restart it
    // from a half-blended pose.
    if (state != RagdollState::ragdolled) return;
    setKinematic(true);
    ragdollingEndTime = static_cast<float>(world().time().time);
    Animator* a = anim.get();
    if (a) a->setEnabled(true);
    state = RagdollState::blendToAnim;

    // The fallen pose must be stored now, before animation writes the bones again; lateUpdate has
    // no other source for it.
    for (auto& part : bodyParts)
        if (Node* n = part.transform.get()) {
            part.storedPosition = n->position();
            part.storedRotation = n->rotation();
        }
    Node* hips = bone(static_cast<int>(HumanBone::Hips));
    Node* head = bone(static_cast<int>(HumanBone::Head));
    Node* left = bone(static_cast<int>(HumanBone::LeftFoot));
    Node* right = bone(static_cast<int>(HumanBone::RightFoot));
    // The state is already blendToAnim here, so the bones still blend back; only the choice of
    // get-up clip and the root placement are skipped.
    if (!hips || !head || !left || !right) {
        log::warn("RagdollHelper on '{}': the animator lacks a hips, head or foot bone", node().name());
        return;
    }
    ragdolledHipPosition = hips->position();
    ragdolledHeadPosition = head->position();
    ragdolledFeetPosition = (left->position() + right->position()) * 0.5f;
    // Hips facing the sky: the body lies on its back.
    if (a) a->setBool(hips->forward().y > 0 ? "GetUpFromBack" : "GetUpFromBelly", true);
}

float RagdollHelper::groundHeightBelow(const vec3& point) const {
    float ground = 0;  // a body over a pit gets up at height 0
    for (const RaycastHit& hit : Physics::raycastAll(point, vec3(0, -1, 0))) {
        Node* n = hit.node();
        if (!n || n == &node() || n->isChildOf(&node())) continue;  // the character's own colliders
        // The highest surface below the hips wins: hits at 0.3 and 1.2 give 1.2, while a single
        // hit at -2 leaves 0.
        ground = std::max(ground, hit.point.y);
    }
    return ground;
}

void RagdollHelper::lateUpdate() {
    if (state != RagdollState::blendToAnim) return;
    const float now = static_cast<float>(world().time().time);
    Node* hips = bone(static_cast<int>(HumanBone::Hips));
    Node* head = bone(static_cast<int>(HumanBone::Head));
    Node* left = bone(static_cast<int>(HumanBone::LeftFoot));
    Node* right = bone(static_cast<int>(HumanBone::RightFoot));

    // Moving the root drags the skeleton along, but during this window b below is clamped to 1, so
    // the loop puts the hips and the bone rotations back into the fallen pose.
    if (now <= ragdollingEndTime + animationToGetUpTransitionTime && hips && head && left && right) {
        Node& self = node();
        self.setPosition(vec3(ragdolledHipPosition.x, groundHeightBelow(ragdolledHipPosition), ragdolledHipPosition.z));
        vec3 fallen = ragdolledHeadPosition - ragdolledFeetPosition;
        vec3 animated = head->position() - (left->position() + right->position()) * 0.5f;
        // Only the heading counts: with the height dropped, the root turns about the vertical
        // until the animated feet-to-head line matches the fallen one.
        fallen.y = 0;
        animated.y = 0;
        if (glm::length(fallen) > 1e-6f && glm::length(animated) > 1e-6f)
            self.setRotation(self.rotation() * turnBetween(glm::normalize(animated), glm::normalize(fallen)));
    }

    // With the default times and an end time of 10, b is 1 until 10.05, 0.5 at 10.30 and 0 from
    // 10.55 on.
    float b = 1 - (now - ragdollingEndTime - animationToGetUpTransitionTime) / ragdollToAnimationBlendTime;
    b = std::clamp(b, 0.f, 1.f);
    for (auto& part : bodyParts) {
        Node* n = part.transform.get();
        if (!n || n == &node()) continue;
        // Only the hips blend their position; the other bones follow through their parents and
        // need just a rotation.
        if (n == hips) n->setPosition(glm::mix(n->position(), part.storedPosition, b));
        n->setRotation(glm::slerp(n->rotation(), part.storedRotation, b));
    }
    // The clamp yields exactly 0 once the time is up, so this comparison is reliable and ends the
    // blend.
    if (b == 0) state = RagdollState::animated;
}

void registerRagdollComponents() { ComponentRegistry::instance().add<RagdollHelper>(); }
