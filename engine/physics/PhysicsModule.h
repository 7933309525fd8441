#pragma once
// Physics components for content: Rigidbody, BoxCollider, SphereCollider, CapsuleCollider,
// MeshCollider, ConeTwistJoint, HingeJoint.
namespace engine {

void registerPhysicsComponents();

}  // namespace engine
