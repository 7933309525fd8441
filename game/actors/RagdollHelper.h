#pragma once
// RagdollHelper: lets a humanoid go limp under physics and come back to animation smoothly.
//
// Animated, every physics body of the character (except those on layer 16, which stay as
// they are) is kinematic and follows the bones. Writing `ragdolled` true hands the bodies to
// the simulation and stops the animator; writing it false takes them back, asks the animator
// for a get-up state that fits how the body lies ("GetUpFromBack" / "GetUpFromBelly"), keeps
// the character's root under the fallen hips for a moment, then blends every bone from the
// fallen pose into the animated one. The blend runs in lateUpdate, after animation has posed
// the skeleton and before drawing.
//
// The component sits on the node that is placed under the hips on getting up: beside the
// Animator, or on a character's root above it (an enemy's root walks, carries its trap
// sensor and measures its attack distance, so it must get up where the body lies). Its
// body parts are its own node and the bones below the Animator's node.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"  // complete, so users can call anim.get()
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

enum class RagdollState { animated = 0, ragdolled = 1, blendToAnim = 2 };

struct BodyPart {
    engine::Ref<engine::Node> transform;
    engine::vec3 storedPosition{0.f};
    engine::quat storedRotation{1, 0, 0, 0};
};

class RagdollHelper : public engine::Component {
public:
    ENGINE_COMPONENT(RagdollHelper)

    // Bodies on this layer are never switched between kinematic and dynamic.
    static constexpr int kUnswitchedLayer = 16;

    RagdollState state = RagdollState::animated;
    float ragdollToAnimationBlendTime = 0.5f;      // "ragdollToAnimationBlendTime"
    float animationToGetUpTransitionTime = 0.05f;  // "animationToGetUpTransitionTime"
    float ragdollingEndTime = -100;
    engine::vec3 ragdolledHipPosition{0.f};
    engine::vec3 ragdolledHeadPosition{0.f};
    engine::vec3 ragdolledFeetPosition{0.f};
    std::vector<BodyPart> bodyParts;
    engine::Ref<engine::Animator> anim;

    void fields(engine::Fields& f) override;
    void start() override;
    void lateUpdate() override;

    // True unless animated (so also while blending back).
    bool ragdolled() const { return state != RagdollState::animated; }
    void setRagdolled(bool value);
    void setRagdolledTrue() { setRagdolled(true); }
    void setRagdolledFalse() { setRagdolled(false); }
    // Every body in this hierarchy (active nodes only) not on layer 16.
    void setKinematic(bool newValue);

private:
    void collectBodyParts(engine::Node& n);
    float groundHeightBelow(const engine::vec3& point) const;
    engine::Node* bone(int role) const;
};

// Registers RagdollHelper with the component registry.
void registerRagdollComponents();
