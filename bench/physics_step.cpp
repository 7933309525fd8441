// Cost of one 60 Hz physics step: 30 ragdolls of 11 jointed bones and 100 crates falling onto
// a ground, through our layer (PhysicsWorld::step: scene sync, Bullet, write-back, contact
// events) and through a bare Bullet world holding the same bodies and joints. Each
// iteration builds the scene afresh and times 4 seconds of simulation (240 steps), so both
// see the same fall, pile-up and settling; "us_per_step" is the figure to compare.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

// Together 30 x 11 bones + 100 crates = 430 moving bodies and 30 x 10 = 300 joints, since the hips
// have none.
constexpr int kRagdolls = 30;
constexpr int kCrates = 100;
constexpr int kSteps = 240;
constexpr float kDt = 1.f / 60.f;

// The capsule letter is the axis the capsule lies along: X for the arms, which stretch sideways in
// the rest pose, Y for the legs.
enum class Shape { Box, Sphere, CapsuleX, CapsuleY };
enum class JointKind { None, Cone, Hinge };

// A person about 10 units tall, in its rest pose (no bone rotated).
struct Bone {
    // Used only as the node name in LayerScene; bare Bullet bodies go without.
    const char* name;
    // Index into kBones, -1 for the root. A parent must stand before its children in the table,
    // because both scenes build in table order and look the parent up while adding the child.
    int parent;
    vec3 offset;  // from the parent bone (the ragdoll origin for the hips)
    Shape shape;
    // A capsule's height includes its round ends: a thigh of height 2.6 and radius 0.45 has a
    // straight part of 1.7.
    vec3 size;  // box: size; sphere: x = radius; capsule: x = radius, y = height
    float mass;
    JointKind joint;
    vec3 anchor;  // in the bone's space
    vec3 axis;
    // In degrees. For a cone, `lo` is used for both swing directions and `hi` for the twist, so
    // the chest swings 20 and twists 10.
    float lo, hi;  // hinge limits / cone swing and twist
};

// clang-format off
const Bone kBones[] = {
    {"Hips", -1, {0, 5.5f, 0}, Shape::Box, {2.4f, 1.4f, 1.4f}, 10, JointKind::None, {}, {}, 0, 0},
    {"Chest", 0, {0, 2.f, 0}, Shape::Box, {2.6f, 2.4f, 1.4f}, 10, JointKind::Cone, {0, -1.2f, 0}, {0, 1, 0}, 20, 10},
    {"Head", 1, {0, 2.2f, 0}, Shape::Sphere, {0.8f, 0, 0}, 4, JointKind::Cone, {0, -1.f, 0}, {0, 1, 0}, 30, 20},
    {"UpperArmL", 1, {-2.1f, 0.8f, 0}, Shape::CapsuleX, {0.35f, 1.8f, 0}, 2, JointKind::Cone, {0.9f, 0, 0}, {-1, 0, 0}, 60, 20},
    {"LowerArmL", 3, {-1.9f, 0, 0}, Shape::CapsuleX, {0.3f, 1.8f, 0}, 1.5f, JointKind::Hinge, {0.9f, 0, 0}, {0, 1, 0}, 0, 130},
    {"UpperArmR", 1, {2.1f, 0.8f, 0}, Shape::CapsuleX, {0.35f, 1.8f, 0}, 2, JointKind::Cone, {-0.9f, 0, 0}, {1, 0, 0}, 60, 20},
    {"LowerArmR", 5, {1.9f, 0, 0}, Shape::CapsuleX, {0.3f, 1.8f, 0}, 1.5f, JointKind::Hinge, {-0.9f, 0, 0}, {0, 1, 0}, -130, 0},
    {"ThighL", 0, {-0.7f, -2.f, 0}, Shape::CapsuleY, {0.45f, 2.6f, 0}, 4, JointKind::Cone, {0, 1.2f, 0}, {0, -1, 0}, 40, 15},
    {"ShinL", 7, {0, -2.5f, 0}, Shape::CapsuleY, {0.4f, 2.4f, 0}, 3, JointKind::Hinge, {0, 1.2f, 0}, {1, 0, 0}, -120, 0},
    {"ThighR", 0, {0.7f, -2.f, 0}, Shape::CapsuleY, {0.45f, 2.6f, 0}, 4, JointKind::Cone, {0, 1.2f, 0}, {0, -1, 0}, 40, 15},
    {"ShinR", 9, {0, -2.5f, 0}, Shape::CapsuleY, {0.4f, 2.4f, 0}, 3, JointKind::Hinge, {0, 1.2f, 0}, {1, 0, 0}, -120, 0},
};
// clang-format on
constexpr int kBoneCount = sizeof(kBones) / sizeof(kBones[0]);

// Six ragdolls to a row, 15 apart, at three staggered heights so that they don't all land at once.
// Number 7 gets x = 15 - 40 = -25, y = 3 + 1 = 4, z = 15 - 30 = -15.
vec3 ragdollOrigin(int i) { return vec3((i % 6) * 15.f - 40.f, 3.f + (i % 3), (i / 6) * 15.f - 30.f); }
// Ten columns of ten crates, with every other layer shifted by 1 in z so that the piles topple.
// Crate 37 is at x = 21 + 60 = 81, y = 2 + 7.5 = 9.5, z = 1. Crates are 2 wide, so none overlap at
// the start.
vec3 cratePosition(int i) { return vec3((i % 10) * 3.f + 60.f, 2.f + (i / 10) * 2.5f, (i / 10 % 2) * 1.f); }

// ---- through our layer

struct LayerScene {
    World world;
    // Must stay below `world`: members are initialised in order of declaration, and this one asks
    // the world for its service.
    PhysicsWorld& physics = world.service<PhysicsWorld>();

    LayerScene() {
        Node& ground = world.create("Ground");
        ground.setPosition(vec3(0, -1, 0));
        // A collider without a Rigidbody, the counterpart of the mass 0 body in BareScene. Its top
        // face lies at y = 0.
        ground.addComponent<BoxCollider>().setSize(vec3(400, 2, 400));
        for (int r = 0; r < kRagdolls; ++r) {
            Node* nodes[kBoneCount];
            for (int b = 0; b < kBoneCount; ++b) {
                const Bone& bone = kBones[b];
                // Bones are nested nodes, so the offsets can be set as local positions. With no
                // rotation or scale in the rest pose, they add up to the same world positions that
                // BareScene sums by hand.
                Node& n = bone.parent < 0 ? world.create(bone.name) : nodes[bone.parent]->createChild(bone.name);
                if (bone.parent < 0)
                    n.setPosition(ragdollOrigin(r) + bone.offset);
                else
                    n.setLocalPosition(bone.offset);
                nodes[b] = &n;
                switch (bone.shape) {
                    case Shape::Box:
                        n.addComponent<BoxCollider>().setSize(bone.size);
                        break;
                    case Shape::Sphere:
                        n.addComponent<SphereCollider>().setRadius(bone.size.x);
                        break;
                    case Shape::CapsuleX:
                    case Shape::CapsuleY: {
                        auto& c = n.addComponent<CapsuleCollider>();
                        c.setRadius(bone.size.x);
                        c.setHeight(bone.size.y);
                        c.setDirection(bone.shape == Shape::CapsuleX ? CapsuleCollider::Axis::X
                                                                     : CapsuleCollider::Axis::Y);
                        break;
                    }
                }
                // Added before the joint, and for each bone before its children, so that
                // setConnectedBody below finds the parent's Rigidbody already there.
                n.addComponent<Rigidbody>().setMass(bone.mass);
                if (bone.joint == JointKind::Cone) {
                    auto& j = n.addComponent<ConeTwistJoint>();
                    j.setAxis(bone.axis);
                    // Both swing limits take `lo`, the twist takes `hi`, as in BareScene; the two
                    // scenes have to change together to stay comparable.
                    j.setLimits(bone.lo, bone.lo, bone.hi);
                    j.setAnchor(bone.anchor);
                    j.setConnectedBody(nodes[bone.parent]->getComponent<Rigidbody>());
                } else if (bone.joint == JointKind::Hinge) {
                    auto& j = n.addComponent<HingeJoint>();
                    j.setAxis(bone.axis);
                    j.setLimits(true, bone.lo, bone.hi);
                    j.setAnchor(bone.anchor);
                    j.setConnectedBody(nodes[bone.parent]->getComponent<Rigidbody>());
                }
            }
        }
        for (int c = 0; c < kCrates; ++c) {
            Node& n = world.create("Crate");
            n.setPosition(cratePosition(c));
            n.addComponent<BoxCollider>().setSize(vec3(2));
            n.addComponent<Rigidbody>().setMass(5);
        }
        physics.step(kDt);  // builds the joints; not timed
    }
    void step() { physics.step(kDt); }
};

// ---- bare Bullet, same bodies, same settings

struct BareScene {
    // Source of the gravity, solver iterations and sleep thresholds below, so these follow the
    // engine's settings type rather than copied numbers.
    PhysicsSettings settings;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // Keeps pointers to the four objects above, which therefore have to be declared first and
    // destroyed last. It doesn't own the bodies, shapes or joints; the vectors below do.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;

    btVector3 bt(const vec3& v) { return {v.x, v.y, v.z}; }

    // Takes ownership of `shape`. Mass 0 makes a static body, which needs no inertia and skips the
    // tuning for moving ones.
    btRigidBody* add(btCollisionShape* shape, const vec3& at, float mass) {
        shapes.emplace_back(shape);
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        motions.push_back(std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), bt(at))));
        auto body = std::make_unique<btRigidBody>(mass, motions.back().get(), shape, inertia);
        if (mass > 0) {
            btVector3 lo, hi;
            shape->getAabb(btTransform::getIdentity(), lo, hi);
            // Half of the thinnest side sets the sweep against tunnelling. For a crate r = 1:
            // moving more than 1 unit in a step, or 60 units a second, makes Bullet sweep a sphere
            // of radius 0.9 along the path.
            btVector3 half = (hi - lo) * 0.5f;
            float r = half[half.minAxis()];
            body->setCcdMotionThreshold(r);
            body->setCcdSweptSphereRadius(r * 0.9f);
            body->setSleepingThresholds(settings.sleepLinearThreshold, settings.sleepAngularThreshold);
            // Bullet scales the spin by (1 - damping)^dt each step. With 1 - damping = e^-0.05
            // that is a decay rate of 0.05 per second: about 95% of the spin is left after one
            // second.
            body->setDamping(0, 1 - std::exp(-0.05f));
            body->setFriction(0.6f);
        }
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }

    // Builds the joint's frame in the bone's space. Bullet turns a hinge about the frame's z and
    // twists a cone about its x, so `axis` becomes z or x and the other two complete a
    // right-handed basis.
    static btTransform frame(const vec3& anchor, const vec3& axis, bool hinge) {
        btVector3 primary(axis.x, axis.y, axis.z), p, q;
        primary.normalize();
        btPlaneSpace1(primary, p, q);
        // For a cone, the up direction with its part along the axis removed. A vertical axis, like
        // the chest's, leaves nothing, and the next line falls back to the perpendicular `p`;
        // normalising a zero vector would give NaN.
        btVector3 second = hinge ? p : btVector3(0, 1, 0) - primary * primary.y();
        if (second.length2() < 1e-8f) second = p;
        second.normalize();
        btVector3 x, y = second, z;
        if (hinge) {
            z = primary;
            x = y.cross(z);
        } else {
            x = primary;
            z = x.cross(y);
        }
        // btMatrix3x3 takes its numbers row by row, so this order puts x, y and z in the columns.
        return btTransform(btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()),
                           btVector3(anchor.x, anchor.y, anchor.z));
    }

    BareScene() {
        world.setGravity(bt(settings.gravity));
        world.getSolverInfo().m_numIterations = settings.solverIterations;
        // Bullet boxes take half sizes: this is the 400 x 2 x 400 ground of LayerScene.
        add(new btBoxShape(btVector3(200, 1, 200)), vec3(0, -1, 0), 0);
        for (int r = 0; r < kRagdolls; ++r) {
            btRigidBody* body[kBoneCount];
            vec3 at[kBoneCount];
            for (int b = 0; b < kBoneCount; ++b) {
                const Bone& bone = kBones[b];
                at[b] = bone.parent < 0 ? ragdollOrigin(r) + bone.offset : at[bone.parent] + bone.offset;
                btCollisionShape* shape = nullptr;
                switch (bone.shape) {
                    case Shape::Box:
                        shape = new btBoxShape(bt(bone.size * 0.5f));
                        break;
                    case Shape::Sphere:
                        shape = new btSphereShape(bone.size.x);
                        break;
                    case Shape::CapsuleX:
                        // Bullet's capsule height counts only the straight part, so both round
                        // ends come off: an upper arm of 1.8 with radius 0.35 passes 1.1.
                        shape = new btCapsuleShapeX(bone.size.x, bone.size.y - 2 * bone.size.x);
                        break;
                    case Shape::CapsuleY:
                        shape = new btCapsuleShape(bone.size.x, bone.size.y - 2 * bone.size.x);
                        break;
                }
                body[b] = add(shape, at[b], bone.mass);
                if (bone.joint == JointKind::None) continue;
                const bool hinge = bone.joint == JointKind::Hinge;
                // One frame in world space, then expressed in each body's own space, so the joint
                // starts with no error to correct. LowerArmL's anchor is at x = 0.9 in its own
                // space and at -1.9 + 0.9 = -1 in UpperArmL's.
                const btTransform worldFrame =
                    btTransform(btQuaternion::getIdentity(), bt(at[b])) * frame(bone.anchor, bone.axis, hinge);
                const btTransform fa = body[b]->getWorldTransform().inverse() * worldFrame;
                const btTransform fb = body[bone.parent]->getWorldTransform().inverse() * worldFrame;
                btTypedConstraint* c;
                if (hinge) {
                    auto* h = new btHingeConstraint(*body[b], *body[bone.parent], fa, fb);
                    h->setLimit(glm::radians(bone.lo), glm::radians(bone.hi));
                    c = h;
                } else {
                    auto* cone = new btConeTwistConstraint(*body[b], *body[bone.parent], fa, fb);
                    cone->setLimit(glm::radians(bone.lo), glm::radians(bone.lo), glm::radians(bone.hi));
                    c = cone;
                }
                joints.emplace_back(c);
                // `true` stops the two linked bones from colliding with each other, which would
                // work against the joint.
                world.addConstraint(c, true);
            }
        }
        for (int c = 0; c < kCrates; ++c) add(new btBoxShape(btVector3(1, 1, 1)), cratePosition(c), 5);
        // The same untimed first step that LayerScene takes, so both timings begin at the same
        // point of the fall.
        world.stepSimulation(kDt, 0, kDt);
    }
    // Joints go first, since removing one touches both of its bodies. Everything must leave the
    // world here: the vectors are destroyed before `world`, whose own destructor would otherwise
    // visit freed bodies.
    ~BareScene() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    // With 0 substeps allowed, Bullet advances exactly once by kDt and keeps no leftover time, so
    // one call is one step.
    void step() { world.stepSimulation(kDt, 0, kDt); }
};

// Works with any Scene that has a default constructor and step(). Building and tearing down happen
// while timing is paused, and a separate clock around the loop alone feeds the per-step figure.
template <class Scene>
void runSteps(benchmark::State& state) {
    double seconds = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i) scene->step();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        steps += kSteps;
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    // Averaged over all iterations: 240 steps in 0.12 s give 500 us. The check avoids dividing by
    // zero when no iteration ran.
    state.counters["us_per_step"] = steps ? seconds * 1e6 / steps : 0;
    // Leaves out the static ground.
    state.counters["bodies"] = kRagdolls * kBoneCount + kCrates;
}

void BM_PhysicsStep_OurLayer(benchmark::State& state) { runSteps<LayerScene>(state); }
void BM_PhysicsStep_BareBullet(benchmark::State& state) { runSteps<BareScene>(state); }

}  // namespace

// The time reported in milliseconds is for a whole iteration of 240 steps, not for one step.
BENCHMARK(BM_PhysicsStep_OurLayer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PhysicsStep_BareBullet)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
