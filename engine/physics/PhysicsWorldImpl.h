#pragma once
// Internal to engine/physics: the Bullet side of PhysicsWorld. Only the module's own sources
// include this (it pulls in Bullet).
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"

namespace engine {
class World;
class Node;
class Collider;
class Rigidbody;
class Joint;
}  // namespace engine

namespace engine::detail {

inline btVector3 toBt(const vec3& v) { return {v.x, v.y, v.z}; }
inline vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const quat& q) { return {q.x, q.y, q.z, q.w}; }
inline quat toGlm(const btQuaternion& q) { return quat(q.w(), q.x(), q.y(), q.z()); }

enum class Kind : uint8_t { Static, Kinematic, Dynamic };

struct BodyEntry;
struct ColliderEntry;
struct JointEntry;
class PhysicsWorldImpl;

// What a Bullet collision object stands for; stored in its user pointer.
struct ObjectInfo {
    BodyEntry* body = nullptr;        // the body it is (its compound) or rides on (a trigger)
    ColliderEntry* single = nullptr;  // the one collider of a non-compound object
    Kind kind = Kind::Static;
    bool trigger = false;
    bool hasShape = false;
    int layer = 0;
    bool inWorld = false;
};

// Bullet reads kinematic poses from a motion state; dynamic ones we read off the body.
struct MotionState final : btMotionState {
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = pose; }
    void setWorldTransform(const btTransform& t) override { pose = t; }
};

struct ColliderEntry {
    PhysicsWorldImpl* impl = nullptr;
    Collider* collider = nullptr;
    Ref<Collider> ref;
    BodyEntry* owner = nullptr;               // null: static
    std::unique_ptr<btCollisionShape> shape;  // null when the collider has nothing to collide with
    vec3 scale{1.f};
    bool shapeDirty = false;
    bool attached = false;
    // Static solids and every trigger are objects of their own.
    std::unique_ptr<btCollisionObject> object;
    ObjectInfo info;
    uint64_t version = 0;
    // Inside the owner's compound: child index and pose in the body frame.
    int childIndex = -1;
    size_t index = 0;  // in PhysicsWorldImpl::colliders
    // Handed out by the physics world as colliders join it: the order of contacts within a
    // step, which must not follow object slots (those depend on every object made before).
    uint64_t serial = 0;
};

struct BodyEntry {
    Rigidbody* rb = nullptr;
    Ref<Rigidbody> ref;
    PhysicsWorldImpl* impl = nullptr;
    std::unique_ptr<MotionState> motion;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> placeholder;  // for a body with no collider yet
    std::vector<ColliderEntry*> children;           // its solid colliders
    std::vector<ColliderEntry*> parts;              // those with a shape, in compound child order
    std::vector<ColliderEntry*> triggers;
    std::vector<JointEntry*> joints;
    ObjectInfo info;
    btTransform com = btTransform::getIdentity();  // centre of mass in the node's frame
    btVector3 localInertia{0, 0, 0};
    bool dirty = true;
    bool direct = false;  // Bullet holds the one part's shape itself, not the compound
    int depth = 0;
    uint64_t version = 0;
    vec3 nodeScale{1.f};
    btTransform prevPose = btTransform::getIdentity();
    btVector3 prevVelocity{0, 0, 0};
    bool prevValid = false;  // prevPose was taken before this step
    float ccdRadius = 0;     // smallest half extent of the compound
    bool fallen = false;     // below PhysicsSettings::fallLimit: held still, out of the simulation
    size_t index = 0;
};

struct JointEntry {
    PhysicsWorldImpl* impl = nullptr;
    Joint* joint = nullptr;
    Ref<Joint> ref;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyEntry* a = nullptr;
    BodyEntry* b = nullptr;
    size_t index = 0;
};

// A pair of colliders in contact during one step, `a` before `b` in id order.
struct PairRecord {
    uint64_t keyA = 0, keyB = 0;
    ColliderEntry* a = nullptr;
    ColliderEntry* b = nullptr;
    float minDistance = 0;
    bool trigger = false;
    bool swept = false;
    uint8_t count = 0;
    ContactPoint points[4];  // from a's side: normals point from b toward a
    bool operator<(const PairRecord& o) const { return keyA != o.keyA ? keyA < o.keyA : keyB < o.keyB; }
    bool sameKey(const PairRecord& o) const { return keyA == o.keyA && keyB == o.keyB; }
};

// A pair that touched in the last step (what the next step compares against).
struct TouchingPair {
    uint64_t keyA = 0, keyB = 0;
    const ColliderEntry* a = nullptr;
    const ColliderEntry* b = nullptr;
    bool operator<(const TouchingPair& o) const { return keyA != o.keyA ? keyA < o.keyA : keyB < o.keyB; }
};

struct PendingEvent {
    bool trigger = false;
    Ref<Collider> a, b;
    Ref<Rigidbody> bodyA, bodyB;
    vec3 velocityA{0.f}, velocityB{0.f};
    uint8_t count = 0;
    ContactPoint points[4];
};

class PhysicsWorldImpl {
public:
    explicit PhysicsWorldImpl(World& world);
    ~PhysicsWorldImpl();

    // ---- registration (from the components' hooks)
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderShapeChanged(Collider& c);
    void colliderMaterialChanged(Collider& c);
    void colliderTriggerChanged(Collider& c);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void bodyPropertiesChanged(BodyEntry& b);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    void jointChanged(Joint& j);

    // Brings a body's compound and mass up to date (before impulses that need its centre).
    void ensureBuilt(BodyEntry& b);
    // Structure, then poses of everything that follows its node.
    void prepare(bool forQuery);

    void step(float dt);
    bool raycast(const vec3& origin, const vec3& direction, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                 bool queryTriggers);
    std::vector<RaycastHit> raycastAll(const vec3& origin, const vec3& direction, float maxDistance, uint32_t layerMask,
                                       bool queryTriggers);
    bool boxCast(const vec3& center, const vec3& halfExtents, const quat& rotation, const vec3& direction,
                 RaycastHit& hit, float maxDistance, uint32_t layerMask);

    void applySettings();
    void refilterAll();
    bool layersCollide(int a, int b) const;
    // The collider a Bullet object stands for, given the child index a contact or hit reports.
    static ColliderEntry* resolve(const btCollisionObject* o, int childIndex);
    static bool pairAllowed(const ObjectInfo& a, const ObjectInfo& b);
    btTransform nodePose(const Node& n) const;
    btTransform colliderPose(const ColliderEntry& c) const;

    World& world;
    PhysicsSettings settings;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    // Bullet keeps the look-ahead contacts of fast bodies until the next step starts, and does
    // not drop them when one of their bodies leaves the world: a body removed between steps
    // (a knife that landed, a bone switching to ragdoll) would leave them pointing at freed
    // memory. They are rebuilt at every step, so we drop them whenever something leaves.
    struct DynamicsWorld : btDiscreteDynamicsWorld {
        using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
        void dropPredictiveContacts() { releasePredictiveContacts(); }
    };
    std::unique_ptr<DynamicsWorld> dynamics;
    std::unique_ptr<btOverlapFilterCallback> filter;

    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::vector<BodyEntry*> writeOrder;  // parents before children
    bool orderDirty = true;
    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    uint64_t lastColliderSerial = 0;
    std::vector<std::unique_ptr<JointEntry>> joints;
    bool structureDirty = false;
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;  // freed once no compound uses them

    std::vector<PairRecord> current;
    std::vector<TouchingPair> previous, touching;
    std::vector<PendingEvent> events;
    bool dispatching = false;

private:
    BodyEntry* findOwner(const Collider& c) const;
    void assign(ColliderEntry& ce, BodyEntry* owner);
    void detachCollider(ColliderEntry& ce);
    void attachCollider(ColliderEntry& ce);
    void rebuildShape(ColliderEntry& ce);
    void buildBody(BodyEntry& b);
    void applyBodyProperties(BodyEntry& b);
    void addObject(btCollisionObject* o, ObjectInfo& info, bool rigid);
    void removeObject(btCollisionObject* o, ObjectInfo& info, bool rigid);
    void readdBody(BodyEntry& b);
    void holdFallenBodies();
    static void revive(BodyEntry& b);
    void readdOwn(ColliderEntry& ce);
    void buildJoint(JointEntry& j);
    void unbuildJoint(JointEntry& j);
    void flushStructure();
    void syncPoses(bool forQuery);
    void writeBack();
    void collectPairs();
    void sweepFastBodies();
    void addPair(ColliderEntry* c0, ColliderEntry* c1, const ContactPoint& fromC0Side, float distance, bool swept);
    void findBegins();
    void dispatchEvents();
    void forgetPairs(const ColliderEntry& ce);
    void sortWriteOrder();
};

uint64_t pairKey(const ColliderEntry& c);

}  // namespace engine::detail
