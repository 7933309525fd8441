/*
 * Runs the rigid body simulation on Bullet and keeps it in line with the node tree. Components
 * register entries; changes mark shapes and bodies dirty, and flushStructure rebuilds them before
 * the next step or query. A step takes in node moves, advances Bullet, writes dynamic bodies back
 * to their nodes, gathers touching pairs, compares them with those of the step before and sends
 * enter events. Entries are owned by the lists in PhysicsWorldImpl and point at each other with
 * raw pointers, so one that leaves must first be unhooked from its body, joints and pairs.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// PhysicsWorld: the public face; everything happens in the impl.

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<detail::PhysicsWorldImpl>(world)) {
    // The stage handler outlives us inside World; it checks this token before touching us.
    auto alive = std::make_shared<PhysicsWorld*>(this);
    // The member holds the token weakly; the handler's copy keeps it alive, so the destructor can
    // still reach the pointer inside for as long as the handler exists.
    aliveToken_ = alive;
    world.addStageHandler(Stage::Fixed, stageOrder::kPhysics, [alive] {
        if (PhysicsWorld* self = *alive) self->step(self->impl_->world.time().fixedDeltaTime);
    });
}

PhysicsWorld::~PhysicsWorld() {
    // Nulls the pointer the handler reads, so a Fixed stage that runs later skips the step. If the
    // handler is already gone, lock() gives null and there is nothing to do.
    if (auto t = aliveToken_.lock()) *t = nullptr;
}

const PhysicsSettings& PhysicsWorld::settings() const { return impl_->settings; }
void PhysicsWorld::setSettings(const PhysicsSettings& s) {
    impl_->settings = s;
    impl_->applySettings();
}
void PhysicsWorld::setGravity(const vec3& g) {
    impl_->settings.gravity = g;
    impl_->applySettings();
}
void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        log::warn("physics: setLayerCollision({}, {}): layers are 0..31", a, b);
        return;
    }
    // Both rows are written because a pair collides only when each row allows the other.
    // setLayerCollision(2, 5, false) clears bit 5 in row 2 and bit 2 in row 5.
    auto& rows = impl_->settings.collisionMatrix;
    if (collide) {
        rows[a] |= 1u << b;
        rows[b] |= 1u << a;
    } else {
        rows[a] &= ~(1u << b);
        rows[b] &= ~(1u << a);
    }
    impl_->refilterAll();
}
bool PhysicsWorld::layersCollide(int a, int b) const { return impl_->layersCollide(a, b); }
void PhysicsWorld::setCollisionMatrix(const std::array<uint32_t, 32>& rows) {
    impl_->settings.collisionMatrix = rows;
    impl_->refilterAll();
}
void PhysicsWorld::step(float dt) { impl_->step(dt); }

bool PhysicsWorld::raycast(const vec3& origin, const vec3& direction, float maxDistance, RaycastHit& hit,
                           uint32_t layerMask, bool queryTriggers) {
    return impl_->raycast(origin, direction, maxDistance, hit, layerMask, queryTriggers);
}
std::vector<RaycastHit> PhysicsWorld::raycastAll(const vec3& origin, const vec3& direction, float maxDistance,
                                                 uint32_t layerMask, bool queryTriggers) {
    return impl_->raycastAll(origin, direction, maxDistance, layerMask, queryTriggers);
}
bool PhysicsWorld::boxCast(const vec3& center, const vec3& halfExtents, const quat& rotation, const vec3& direction,
                           RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    return impl_->boxCast(center, halfExtents, rotation, direction, hit, maxDistance, layerMask);
}

size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
size_t PhysicsWorld::jointCount() const {
    size_t n = 0;
    // Counts built constraints; joints still waiting for a body are left out.
    for (auto& j : impl_->joints) n += j->constraint != nullptr;
    return n;
}

namespace detail {

namespace {

constexpr float kMinMass = 1e-4f;

int clampLayer(int layer) { return layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

// A mirrored node has a negative scale, but shapes are made from sizes, so the sign is dropped.
vec3 absScale(const Node& n) { return glm::abs(n.lossyScale()); }

bool sameScale(const vec3& a, const vec3& b) {
    // The tolerance is relative, with a floor for small scales, so rounding in a scale worked out
    // again after a move does not cause a rebuild. At scale 150 a difference of up to 0.0015
    // counts as equal, at 0.1 up to 0.00001.
    vec3 d = glm::abs(a - b);
    return d.x <= 1e-5f * std::max(1.f, std::abs(a.x)) && d.y <= 1e-5f * std::max(1.f, std::abs(a.y)) &&
           d.z <= 1e-5f * std::max(1.f, std::abs(a.z));
}

// Bullet damping is the fraction of velocity lost per second; game drag is a rate.
float dampingFromDrag(float drag) { return drag <= 0 ? 0.f : 1.f - std::exp(-drag); }

// The user pointer is set in attachCollider and addBody. An object without one gives null, which
// callers must handle.
ObjectInfo* infoOf(const btCollisionObject* o) { return o ? static_cast<ObjectInfo*>(o->getUserPointer()) : nullptr; }

// Takes the place of Bullet's own pair test, so the group and mask check has to be repeated here
// before pairAllowed looks at the kinds. Bullet asks when two bounds begin to overlap and then
// keeps the pair, which is why a change of layer or kind takes the object out and adds it again.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        ObjectInfo* a = infoOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        ObjectInfo* b = infoOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return true;
        return PhysicsWorldImpl::pairAllowed(*a, *b);
    }
};

// What scene queries look at: a layer mask, and triggers or not.
struct QueryFilter {
    uint32_t layerMask;
    bool triggers;
    bool accept(const btBroadphaseProxy* p) const {
        const ObjectInfo* info = infoOf(static_cast<const btCollisionObject*>(p->m_clientObject));
        // A body without colliders carries a tiny placeholder sphere; hasShape keeps queries from
        // hitting it.
        if (!info || !info->hasShape) return false;
        if (info->trigger && !triggers) return false;
        return (layerMask >> info->layer) & 1u;
    }
};

// For a compound Bullet puts the child's index in m_triangleIndex. For a static triangle mesh the
// same field is a triangle number, which does no harm because resolve() looks at single first. -1
// stands for no child.
int childIndexOf(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

// Collects what a ray meets. In closest mode a new hit replaces the old one without a comparison,
// since Bullet reports only hits nearer than m_closestHitFraction and each hit lowers that. In the
// other mode the list comes back unsorted.
struct RayHits final : btCollisionWorld::RayResultCallback {
    struct Hit {
        const btCollisionObject* object;
        int child;
        float fraction;
        btVector3 normal;
    };
    QueryFilter query;
    bool closestOnly;
    std::vector<Hit> hits;
    RayHits(QueryFilter q, bool closest) : query(q), closestOnly(closest) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return query.accept(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Hit h{r.m_collisionObject, childIndexOf(r.m_localShapeInfo), static_cast<float>(r.m_hitFraction), n};
        m_collisionObject = r.m_collisionObject;
        if (closestOnly) {
            hits.assign(1, h);
            m_closestHitFraction = r.m_hitFraction;  // prune everything farther
            return r.m_hitFraction;
        }
        hits.push_back(h);
        return m_closestHitFraction;  // stays 1: keep every hit
    }
};

struct SweepHits final : btCollisionWorld::ConvexResultCallback {
    struct Hit {
        const btCollisionObject* object;
        int child;
        float fraction;
        btVector3 point, normal;
    };
    // Either a query (filter) or a body sweeping its own path (self).
    const QueryFilter* query = nullptr;
    const BodyEntry* self = nullptr;
    bool closestOnly = false;
    std::vector<Hit> hits;

    // A query goes by its layer mask and trigger flag alone. A body's own sweep has to agree with
    // what the simulation would let it touch: group and mask, none of its own parts or triggers,
    // pairAllowed, and no jointed partner. self must be set whenever query is null.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (query) return query->accept(proxy);
        if (!ConvexResultCallback::needsCollision(proxy)) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ObjectInfo* info = infoOf(o);
        if (!info || !info->hasShape || info->body == self) return false;
        if (!PhysicsWorldImpl::pairAllowed(self->info, *info)) return false;
        return self->body->checkCollideWith(o);  // jointed bodies never touch
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Bullet hands the world hit point over in the field it calls local.
        Hit h{r.m_hitCollisionObject, childIndexOf(r.m_localShapeInfo), static_cast<float>(r.m_hitFraction),
              r.m_hitPointLocal, n};
        if (closestOnly) {
            // Only a strictly nearer hit replaces the kept one, so on a tie the first one reported
            // stays.
            if (hits.empty() || h.fraction < hits[0].fraction) hits.assign(1, h);
            m_closestHitFraction = hits[0].fraction;
            return m_closestHitFraction;
        }
        hits.push_back(h);
        return m_closestHitFraction;
    }
};

// Fails for a zero, nearly zero, infinite or NaN direction and leaves out untouched, so callers
// can report no hit before doing any work. (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
bool normalizedDirection(const vec3& d, vec3& out) {
    float len = glm::length(d);
    if (!(len > 1e-12f) || !std::isfinite(len)) return false;
    out = d / len;
    return true;
}

// An infinite end point would make hit fractions useless, so a cast reaches 1e6 units at most.
// Callers must multiply the fraction by this clamped length: 0.25 of an endless cast is 250000
// units.
float clampDistance(float d) { return std::isfinite(d) ? std::min(d, 1e6f) : 1e6f; }

}  // namespace

// Serials grow with each registration, so the order of pairs does not depend on memory addresses,
// and a collider that is enabled again counts as a new one.
uint64_t pairKey(const ColliderEntry& c) { return c.serial; }

// ---------------------------------------------------------------------------------------------

PhysicsWorldImpl::PhysicsWorldImpl(World& w) : world(w) {
    // The dispatcher and the dynamics world keep raw pointers to parts made before them, so the
    // dynamics world is made after those and is the first of them to go in the destructor.
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    filter = std::make_unique<PairFilter>();
    dynamics->getPairCache()->setOverlapFilterCallback(filter.get());
    // We refresh the bounds of what we move ourselves; Bullet refreshes the awake bodies.
    dynamics->setForceUpdateAllAabbs(false);
    // Without this, applySettings would overwrite the world's step length with the default of
    // PhysicsSettings.
    settings.fixedDeltaTime = world.time().fixedDeltaTime;  // whatever the world was given already
    applySettings();
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    // Components may outlive us (a world torn down service-first): cut their links.
    for (auto& j : joints) {
        if (j->constraint) dynamics->removeConstraint(j->constraint.get());
        j->constraint.reset();
        if (Joint* jt = j->ref.get()) jt->entry_ = nullptr;
    }
    // Objects leave the Bullet world while its dispatcher and broadphase still exist and before
    // the entries that own them are cleared.
    for (auto& c : colliders) {
        if (c->object && c->info.inWorld) dynamics->removeCollisionObject(c->object.get());
        if (Collider* col = c->ref.get()) col->entry_ = nullptr;
    }
    for (auto& b : bodies) {
        if (b->info.inWorld) dynamics->removeRigidBody(b->body.get());
        if (Rigidbody* rb = b->ref.get()) rb->entry_ = nullptr;
    }
    // Constraints refer to bodies, and a body's compound points at shapes that the collider
    // entries own, so the lists are emptied in this order.
    joints.clear();
    bodies.clear();
    colliders.clear();
    retiredShapes.clear();
    dynamics.reset();
    filter.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    config.reset();
}

// ---- settings and layers

void PhysicsWorldImpl::applySettings() {
    dynamics->setGravity(toBt(settings.gravity));
    dynamics->getSolverInfo().m_numIterations = std::max(1, settings.solverIterations);
    // A zero or negative step is not passed on; the world keeps the one it has.
    if (settings.fixedDeltaTime > 0) world.time().fixedDeltaTime = settings.fixedDeltaTime;
    // Gravity and sleep thresholds are also stored in each body, so setting them on the world
    // alone is not enough. Dirty bodies are skipped because buildBody applies the same properties.
    // As a side effect this wakes dynamic bodies and brings fallen ones back.
    for (auto& b : bodies)
        if (!b->dirty) applyBodyProperties(*b);
    refilterAll();
}

// A layer outside 0..31 collides with nothing, which also keeps the shifts in range. If row 3
// allows layer 7 but row 7 does not allow layer 3, the answer is false whichever way round it is
// asked.
bool PhysicsWorldImpl::layersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return ((settings.collisionMatrix[a] >> b) & 1u) && ((settings.collisionMatrix[b] >> a) & 1u);
}

// Bullet keeps the group and mask an object was added with, so a new table takes effect only when
// the object leaves and comes back. The list of touching pairs is not cleared, so a touch that is
// still there in the next step is not reported a second time.
void PhysicsWorldImpl::refilterAll() {
    for (auto& b : bodies)
        if (b->info.inWorld) readdBody(*b);
    for (auto& c : colliders)
        if (c->object && c->info.inWorld) readdOwn(*c);
}

// Decides by kind, not by layer. A dynamic body may meet anything but itself; kinematic with
// static or kinematic passes only if one of them is a trigger; static with static never passes,
// even for a trigger. So a static trigger notices a kinematic character but not the floor it
// overlaps.
bool PhysicsWorldImpl::pairAllowed(const ObjectInfo& a, const ObjectInfo& b) {
    if (a.body && a.body == b.body) return false;  // a body never touches itself or its triggers
    if (a.kind != Kind::Dynamic && b.kind != Kind::Dynamic) {
        // Things that do not move under physics only meet to notice a trigger.
        if (a.kind == Kind::Static && b.kind == Kind::Static) return false;
        return a.trigger || b.trigger;
    }
    return true;
}

void PhysicsWorldImpl::addObject(btCollisionObject* o, ObjectInfo& info, bool rigid) {
    if (info.inWorld) return;
    // The group is the single bit of the object's layer: layer 5 gives 32. Without a shape both
    // values are 0, so the placeholder sphere of an empty body pairs with nothing.
    int group = info.hasShape ? static_cast<int>(1u << info.layer) : 0;
    int mask = info.hasShape ? static_cast<int>(settings.collisionMatrix[info.layer]) : 0;
    if (rigid)
        dynamics->addRigidBody(static_cast<btRigidBody*>(o), group, mask);
    else
        dynamics->addCollisionObject(o, group, mask);
    info.inWorld = true;
}

void PhysicsWorldImpl::removeObject(btCollisionObject* o, ObjectInfo& info, bool rigid) {
    if (!info.inWorld) return;
    // Predictive contacts, which Bullet makes for fast bodies, are kept apart from the pair cache
    // and hold raw body pointers, so they go before the object does.
    dynamics->dropPredictiveContacts();
    // Bodies asleep on what goes away would hang in the air: wake whatever touches it.
    const int manifolds = dispatcher->getNumManifolds();
    // The scan has to come before the removal, which throws away the object's manifolds. A
    // manifold without points means only that the bounds overlap, so it wakes nobody.
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* other =
            m->getBody0() == o ? m->getBody1() : (m->getBody1() == o ? m->getBody0() : nullptr);
        if (other && m->getNumContacts() > 0) const_cast<btCollisionObject*>(other)->activate(true);
    }
    if (rigid)
        dynamics->removeRigidBody(static_cast<btRigidBody*>(o));
    else
        dynamics->removeCollisionObject(o);
    info.inWorld = false;
}

void PhysicsWorldImpl::readdBody(BodyEntry& b) {
    // removeObject does nothing for a body outside the world, but addObject would still put it in,
    // so callers use this only for bodies that belong there.
    removeObject(b.body.get(), b.info, true);
    addObject(b.body.get(), b.info, true);
}

void PhysicsWorldImpl::readdOwn(ColliderEntry& ce) {
    removeObject(ce.object.get(), ce.info, false);
    addObject(ce.object.get(), ce.info, false);
}

// ---- poses

btTransform PhysicsWorldImpl::nodePose(const Node& n) const {
    return btTransform(toBt(n.rotation()), toBt(n.position()));
}

btTransform PhysicsWorldImpl::colliderPose(const ColliderEntry& c) const {
    const Node& n = c.collider->node();
    // The centre goes through the node's transform and so is scaled and turned with it, while the
    // pose itself carries no scale. Centre (0, 1, 0) on an unrotated node at the origin with scale
    // 2 lands at (0, 2, 0).
    return btTransform(toBt(n.rotation()), toBt(n.transformPoint(c.collider->center())));
}

// ---- colliders

BodyEntry* PhysicsWorldImpl::findOwner(const Collider& c) const {
    // The search starts at the collider's own node and passes over a Rigidbody without an entry,
    // as it is not being simulated. Null makes the collider static.
    for (const Node* n = &c.node(); n; n = n->parent())
        if (Rigidbody* rb = n->getComponent<Rigidbody>(); rb && rb->entry_) return rb->entry_;
    return nullptr;
}

void PhysicsWorldImpl::rebuildShape(ColliderEntry& ce) {
    ce.shapeDirty = false;
    // Retired, not freed: a body or its compound may point at the old shape until buildBody has
    // run.
    if (ce.shape) retiredShapes.push_back(std::move(ce.shape));
    ce.scale = absScale(ce.collider->node());
    ce.shape.reset(ce.collider->createShape(ce.scale, ce.owner != nullptr));
    if (ce.attached) {
        // Re-attaching puts the new shape where the old one was (own object or compound).
        detachCollider(ce);
        attachCollider(ce);
    }
}

// There are two ways in. A solid collider on a body just joins the body's children and marks it
// dirty, and buildBody does the rest. A trigger, or a collider without a body, gets a
// btCollisionObject of its own, which lets a trigger keep its own layer and flags instead of
// becoming part of the compound.
void PhysicsWorldImpl::attachCollider(ColliderEntry& ce) {
    Collider& c = *ce.collider;
    ce.attached = true;
    ce.childIndex = -1;
    const bool own = c.isTrigger() || !ce.owner;
    if (!own) {
        ce.owner->children.push_back(&ce);
        ce.owner->dirty = true;
        structureDirty = true;
        return;
    }
    if (ce.owner) ce.owner->triggers.push_back(&ce);
    // The collider counts as attached even without an object, so rebuildShape can bring it in once
    // it has a usable shape.
    if (!ce.shape) return;
    ce.info = ObjectInfo{};
    ce.info.single = &ce;
    ce.info.body = ce.owner;
    ce.info.kind = ce.owner ? ce.owner->info.kind : Kind::Static;
    ce.info.trigger = c.isTrigger();
    ce.info.hasShape = true;
    ce.info.layer = clampLayer(c.node().layer());
    ce.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *ce.object;
    o.setCollisionShape(ce.shape.get());
    o.setUserPointer(&ce.info);
    int flags = 0;
    if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (ce.owner) {
        // A trigger riding on a body follows its node like a kinematic object.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        o.setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        // Bullet skips a pair when both of its objects are inactive. A static object that is not
        // active therefore costs nothing against sleeping bodies, while the trigger above must
        // stay active to be tested against them.
        o.setActivationState(ISLAND_SLEEPING);
    }
    o.setCollisionFlags(flags);
    o.setFriction(c.friction());
    o.setRestitution(c.bounciness());
    o.setWorldTransform(colliderPose(ce));
    // Remembers which node transform the pose came from, so syncPoses leaves the collider alone
    // until the node moves.
    ce.version = c.node().transformVersion();
    addObject(&o, ce.info, false);
    dynamics->updateSingleAabb(&o);
}

// Undoes attachCollider but keeps the shape and the owner, so the collider can be attached again
// straight away. Calling it twice is harmless, since the second call finds attached false.
void PhysicsWorldImpl::detachCollider(ColliderEntry& ce) {
    if (!ce.attached) return;
    ce.attached = false;
    if (ce.object) {
        removeObject(ce.object.get(), ce.info, false);
        ce.object.reset();
    }
    if (BodyEntry* b = ce.owner) {
        // Both lists are searched instead of asking the collider, because isTrigger may already
        // have its new value here: a solid part just turned into a trigger is still among the
        // children.
        auto drop = [&ce](std::vector<ColliderEntry*>& v) {
            auto it = std::find(v.begin(), v.end(), &ce);
            if (it == v.end()) return false;
            v.erase(it);
            return true;
        };
        if (drop(b->children)) {
            b->dirty = true;
            structureDirty = true;
        }
        drop(b->triggers);
    }
    ce.childIndex = -1;
}

void PhysicsWorldImpl::assign(ColliderEntry& ce, BodyEntry* owner) {
    if (ce.attached && ce.owner == owner) return;
    const bool wasOnBody = ce.owner != nullptr;
    // Has to run while ce.owner is still the old body, because the lists to leave are found
    // through it.
    detachCollider(ce);
    ce.owner = owner;
    // A triangle mesh moving onto (or off) a body changes between exact and hull.
    if (!ce.collider->isConvex() && wasOnBody != (owner != nullptr)) {
        if (ce.shape) retiredShapes.push_back(std::move(ce.shape));
        ce.shape.reset(ce.collider->createShape(ce.scale, owner != nullptr));
    }
    attachCollider(ce);
}

void PhysicsWorldImpl::addCollider(Collider& c) {
    if (c.entry_) return;
    auto e = std::make_unique<ColliderEntry>();
    e->impl = this;
    e->collider = &c;
    e->ref = &c;
    // The entry knows its place in the list, so removeCollider can swap it with the last one and
    // need not search.
    e->index = colliders.size();
    e->serial = ++lastColliderSerial;
    c.entry_ = e.get();
    ColliderEntry& ce = *e;
    // Entries live on the heap, so ce and c.entry_ stay valid when the vector grows.
    colliders.push_back(std::move(e));
    ce.owner = findOwner(c);
    ce.scale = absScale(c.node());
    ce.shape.reset(c.createShape(ce.scale, ce.owner != nullptr));
    attachCollider(ce);
}

// Drops the collider's pairs of the last step, so that no pointer to its entry is left behind and
// a touch that goes on after a trigger switch is reported anew. erase_if keeps the order, which
// the binary search in findBegins relies on.
void PhysicsWorldImpl::forgetPairs(const ColliderEntry& ce) {
    std::erase_if(previous, [&ce](const TouchingPair& p) { return p.a == &ce || p.b == &ce; });
}

void PhysicsWorldImpl::removeCollider(Collider& c) {
    ColliderEntry* ce = c.entry_;
    if (!ce) return;
    detachCollider(*ce);
    forgetPairs(*ce);
    if (ce->shape) retiredShapes.push_back(std::move(ce->shape));  // a compound may still point at it
    c.entry_ = nullptr;
    size_t i = ce->index;
    // Swaps the last entry into the gap and corrects its index. If this entry is the last one, the
    // swap changes nothing and pop_back removes it.
    std::swap(colliders[i], colliders.back());
    colliders[i]->index = i;
    colliders.pop_back();
    // While a rebuild is pending a body may still use a retired shape, and during event dispatch
    // the shapes are kept as well; they are then freed by a later flush.
    if (!structureDirty && !dispatching) retiredShapes.clear();
}

void PhysicsWorldImpl::colliderShapeChanged(Collider& c) {
    if (!c.entry_) return;
    // Only a mark, so several setters in a row lead to one rebuild at the next flush.
    c.entry_->shapeDirty = true;
    structureDirty = true;
}

void PhysicsWorldImpl::colliderMaterialChanged(Collider& c) {
    ColliderEntry* ce = c.entry_;
    if (!ce) return;
    // A collider with its own object takes the values directly. A part of a body cannot, as Bullet
    // has one friction and one restitution per body, so the mean over all parts is worked out
    // again. A dirty body gets it when it is built.
    if (ce->object) {
        ce->object->setFriction(c.friction());
        ce->object->setRestitution(c.bounciness());
    } else if (ce->owner && !ce->owner->dirty) {
        applyBodyProperties(*ce->owner);
    }
}

void PhysicsWorldImpl::colliderTriggerChanged(Collider& c) {
    ColliderEntry* ce = c.entry_;
    if (!ce) return;
    // isTrigger_ already holds the new value, so attaching again takes the other way in: a solid
    // part of a body leaves the compound for an object of its own, or the reverse.
    forgetPairs(*ce);
    detachCollider(*ce);
    attachCollider(*ce);
}

// ---- bodies

void PhysicsWorldImpl::addBody(Rigidbody& rb) {
    if (rb.entry_) return;
    auto e = std::make_unique<BodyEntry>();
    BodyEntry& b = *e;
    b.rb = &rb;
    b.ref = &rb;
    b.impl = this;
    b.index = bodies.size();
    b.motion = std::make_unique<MotionState>();
    // A Bullet body needs a shape even when it has no colliders. The sphere only fills that place:
    // hasShape stays false, so it touches nothing.
    b.placeholder = std::make_unique<btSphereShape>(btScalar(0.01));
    btRigidBody::btRigidBodyConstructionInfo ci(1, b.motion.get(), b.placeholder.get(), btVector3(0, 0, 0));
    b.body = std::make_unique<btRigidBody>(ci);
    b.body->setUserPointer(&b.info);
    b.info.body = &b;
    b.info.kind = rb.isKinematic_ ? Kind::Kinematic : Kind::Dynamic;
    b.info.layer = clampLayer(rb.node().layer());
    for (const Node* n = rb.node().parent(); n; n = n->parent()) ++b.depth;
    // Must be set before the colliders below are assigned, because findOwner stops only at a body
    // that has an entry.
    rb.entry_ = &b;
    bodies.push_back(std::move(e));
    orderDirty = true;

    // Colliders below that have no nearer body are ours now.
    for (Collider* c : rb.node().getComponentsInChildren<Collider>())
        if (c->entry_) assign(*c->entry_, findOwner(*c));
    buildBody(b);
    // removeBody saves the velocities, so a body that is disabled and enabled again moves on as
    // before. A kinematic body gets its velocity from the motion of its node instead.
    if (!rb.isKinematic_) {
        b.body->setLinearVelocity(toBt(rb.velocity_));
        b.body->setAngularVelocity(toBt(rb.angularVelocity_));
    }
    structureDirty = true;  // joints waiting for this body
}

void PhysicsWorldImpl::removeBody(Rigidbody& rb) {
    BodyEntry* b = rb.entry_;
    if (!b) return;
    rb.velocity_ = toGlm(b->body->getLinearVelocity());
    rb.angularVelocity_ = toGlm(b->body->getAngularVelocity());
    // A copy, because unbuildJoint erases from b->joints during the walk.
    auto linked = b->joints;
    for (JointEntry* j : linked) unbuildJoint(*j);
    removeObject(b->body.get(), b->info, true);
    // Cleared before findOwner is asked, or the colliders would be handed back to this very body.
    rb.entry_ = nullptr;
    // Our colliders go to the next body up, or become static.
    std::vector<ColliderEntry*> mine = b->children;
    mine.insert(mine.end(), b->triggers.begin(), b->triggers.end());
    for (ColliderEntry* ce : mine) assign(*ce, findOwner(*ce->collider));
    for (ColliderEntry* ce : mine) ce->childIndex = -1;
    size_t i = b->index;
    std::swap(bodies[i], bodies.back());
    bodies[i]->index = i;
    // Keeps the entry alive to the end of the function, after it has left the list.
    std::unique_ptr<BodyEntry> owned = std::move(bodies.back());
    bodies.pop_back();
    if (owned->compound) retiredShapes.push_back(std::move(owned->compound));
    orderDirty = true;
    structureDirty = true;
}

// Puts a body together from its children: each part is placed in the node's space, the centre of
// mass is found, a shape is chosen, and then inertia, pose and properties follow. The body is out
// of the Bullet world meanwhile, because stored pairs and contacts belong to the old shape.
void PhysicsWorldImpl::buildBody(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    Node& n = rb.node();
    removeObject(b.body.get(), b.info, true);

    const btTransform nodeT = nodePose(n);
    const btTransform toNode = nodeT.inverse();
    struct Part {
        ColliderEntry* ce;
        btTransform local;
        btScalar volume;
    };
    std::vector<Part> parts;
    parts.reserve(b.children.size());
    btVector3 weighted(0, 0, 0);
    btScalar total = 0;
    for (ColliderEntry* ce : b.children) {
        ce->childIndex = -1;
        if (!ce->shape) continue;
        btVector3 lo, hi;
        ce->shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 ext = (hi - lo).absolute();
        // The part's bounding box stands in for its real volume. The floor gives a flat part some
        // weight, so the division for the centre cannot be by zero once there is a part.
        btScalar volume = std::max<btScalar>(ext.x() * ext.y() * ext.z(), btScalar(1e-6));
        Part p{ce, toNode * colliderPose(*ce), volume};
        weighted += p.local.getOrigin() * volume;
        total += volume;
        parts.push_back(p);
    }
    // The mean of the part origins, weighted by volume. A part of volume 8 at x = 0 and one of
    // volume 2 at x = 5 put the centre at (0 * 8 + 5 * 2) / 10 = 1.
    const btVector3 com = total > 0 ? weighted / total : btVector3(0, 0, 0);
    b.com = btTransform(btQuaternion::getIdentity(), com);

    if (b.compound) retiredShapes.push_back(std::move(b.compound));
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
    b.parts.clear();
    for (auto& p : parts) {
        // Parts and compound children are numbered alike, with shapeless colliders left out of
        // both, so resolve() can turn Bullet's child index into a collider.
        p.ce->childIndex = static_cast<int>(b.parts.size());
        b.parts.push_back(p.ce);
        // Bullet takes a body's origin as its centre of mass, so the parts are shifted the other
        // way. With the centre at x = 1 as above, parts at 0 and 5 go to -1 and 4.
        b.compound->addChildShape(btTransform(p.local.getBasis(), p.local.getOrigin() - com), p.ce->shape.get());
    }
    b.info.hasShape = !parts.empty();
    b.info.layer = clampLayer(n.layer());
    // Most bodies (every bone, every piece) have one unrotated part: give Bullet that shape
    // itself, which collides faster than a compound of one.
    b.direct = parts.size() == 1 && parts[0].local.getBasis() == btMatrix3x3::getIdentity();
    // Using the part's shape directly loses no offset: with a lone part the centre of mass is that
    // part's own origin.
    btCollisionShape* shape = parts.empty() ? static_cast<btCollisionShape*>(b.placeholder.get())
                              : b.direct    ? parts[0].ce->shape.get()
                                            : static_cast<btCollisionShape*>(b.compound.get());
    b.body->setCollisionShape(shape);

    // Unit-mass inertia: exact for a lone part, the bounding box's for a compound.
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(1, inertia);
    b.localInertia = inertia;

    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 half = (hi - lo) * 0.5f;
    // The smallest half extent, which is how far the body can move without leaving its own
    // thickness. A box with half extents 0.1, 1 and 3 gives 0.1. The CCD settings and
    // sweepFastBodies use it.
    b.ccdRadius = parts.empty() ? 0.f : static_cast<float>(half[half.minAxis()]);

    const btTransform pose = nodeT * b.com;
    // The three poses are set alike so that the rebuild is not taken for motion: Bullet works out
    // a kinematic body's velocity from the difference between its last pose and the motion
    // state's.
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.motion->pose = pose;
    b.version = n.transformVersion();
    b.nodeScale = absScale(n);
    b.dirty = false;
    applyBodyProperties(b);
    addObject(b.body.get(), b.info, true);
    dynamics->updateSingleAabb(b.body.get());

    // Joint frames live in body space; rebuild them around the new centre.
    auto linked = b.joints;
    for (JointEntry* j : linked) unbuildJoint(*j);
}

void PhysicsWorldImpl::applyBodyProperties(BodyEntry& b) {
    Rigidbody& r = *b.rb;
    btRigidBody& body = *b.body;
    revive(b);
    const bool kinematic = r.isKinematic_;
    // A mass of 0 makes Bullet mark a body static, so one that was kinematic may carry both bits.
    // Both are cleared before the kind is chosen again.
    int flags =
        body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    if (kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setActivationState(DISABLE_DEACTIVATION);
    } else {
        // The floor matters because Bullet treats mass 0 as immovable. localInertia was taken for
        // mass 1 and inertia grows in proportion to mass, so it is simply multiplied: 0.4 at mass
        // 5 gives 2.
        const btScalar m = std::max(r.mass_, kMinMass);
        body.setMassProps(m, b.localInertia * m);
        // activate() cannot leave DISABLE_DEACTIVATION, so a body that was kinematic has to be
        // forced out of it or it would never fall asleep.
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    body.updateInertiaTensor();
    // Bullet hands the world's gravity to each body without this flag, both when the body is added
    // and when the world's gravity is set. Setting the body's gravity to zero alone would not
    // last.
    int bflags = body.getFlags();
    if (r.useGravity_)
        bflags &= ~BT_DISABLE_WORLD_GRAVITY;
    else
        bflags |= BT_DISABLE_WORLD_GRAVITY;
    body.setFlags(bflags);
    body.setGravity(r.useGravity_ && !kinematic ? toBt(settings.gravity) : btVector3(0, 0, 0));
    // Bullet applies damping d as a factor (1 - d)^dt, so this conversion makes the speed fall by
    // exp(-drag) per second whatever the step length. Drag 1 gives a damping of about 0.63,
    // leaving 37% after a second.
    body.setDamping(dampingFromDrag(r.drag_), dampingFromDrag(r.angularDrag_));
    const int c = r.constraints_;
    body.setLinearFactor(
        btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
    body.setAngularFactor(
        btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1));
    body.setSleepingThresholds(settings.sleepLinearThreshold, settings.sleepAngularThreshold);
    // Bullet sweeps a body only when it moves farther than the threshold in one step. The swept
    // sphere is a little smaller than the body so that it fits inside: a radius of 0.1 gives a
    // threshold of 0.1 and a sphere of 0.09. A threshold of 0 turns the sweep off.
    if (!kinematic && r.continuous_ && b.ccdRadius > 0) {
        body.setCcdMotionThreshold(b.ccdRadius);
        body.setCcdSweptSphereRadius(b.ccdRadius * 0.9f);
    } else {
        body.setCcdMotionThreshold(0);
    }
    if (!b.parts.empty()) {
        float friction = 0, bounce = 0;
        for (ColliderEntry* ce : b.parts) {
            friction += ce->collider->friction();
            bounce += ce->collider->bounciness();
        }
        // The plain mean over the parts, whatever their size: frictions of 0.6 and 0.2 give 0.4.
        body.setFriction(friction / b.parts.size());
        body.setRestitution(bounce / b.parts.size());
    }
    b.info.kind = kinematic ? Kind::Kinematic : Kind::Dynamic;
}

void PhysicsWorldImpl::bodyPropertiesChanged(BodyEntry& b) {
    if (b.dirty) return;  // applied when it is built
    // Read first, because applyBodyProperties overwrites the kind and the comparison below needs
    // the old one.
    const Kind before = b.info.kind;
    if (before == Kind::Kinematic && !b.rb->isKinematic_) {
        // Going limp starts at rest: Bullet's kinematic velocity is the node's last move,
        // which may have been a jump (a placement, not a motion) and would fling the body.
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
    }
    if (before == Kind::Dynamic && b.rb->isKinematic_) {
        // Going kinematic: hold still where the simulation left it until the node moves.
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        b.motion->pose = b.body->getWorldTransform();
        b.body->setInterpolationWorldTransform(b.motion->pose);
    }
    applyBodyProperties(b);
    if (b.info.kind != before) {
        // The kind decides which pairs the broadphase keeps: take the body and its triggers in again.
        readdBody(b);
        for (ColliderEntry* t : b.triggers) {
            // A trigger copied the kind of its body when it was attached, so it has to be told of
            // the change before it is filtered again.
            t->info.kind = b.info.kind;
            if (t->object && t->info.inWorld) readdOwn(*t);
        }
    }
}

void PhysicsWorldImpl::ensureBuilt(BodyEntry& b) {
    // Brings a body up to date outside a step. The flush builds dirty bodies too; the second test
    // catches one that is still dirty afterwards.
    if (structureDirty) flushStructure();
    if (b.dirty) buildBody(b);
}

// Lists bodies with parents before children. Writing a parent's pose carries its child nodes
// along, so a child written first would be moved off its simulated place. Depths are counted anew
// because nodes may have changed parents: hips at depth 2 come before a thigh at depth 3.
void PhysicsWorldImpl::sortWriteOrder() {
    writeOrder.clear();
    writeOrder.reserve(bodies.size());
    for (auto& b : bodies) {
        b->depth = 0;
        for (const Node* n = b->rb->node().parent(); n; n = n->parent()) ++b->depth;
        writeOrder.push_back(b.get());
    }
    std::stable_sort(writeOrder.begin(), writeOrder.end(),
                     [](const BodyEntry* x, const BodyEntry* y) { return x->depth < y->depth; });
    orderDirty = false;
}

// ---- joints

void PhysicsWorldImpl::addJoint(Joint& j) {
    if (j.entry_) return;
    auto e = std::make_unique<JointEntry>();
    e->impl = this;
    e->joint = &j;
    e->ref = &j;
    e->index = joints.size();
    j.entry_ = e.get();
    joints.push_back(std::move(e));
    structureDirty = true;
}

void PhysicsWorldImpl::removeJoint(Joint& j) {
    JointEntry* e = j.entry_;
    if (!e) return;
    unbuildJoint(*e);
    j.entry_ = nullptr;
    size_t i = e->index;
    std::swap(joints[i], joints.back());
    joints[i]->index = i;
    joints.pop_back();
}

void PhysicsWorldImpl::jointChanged(Joint& j) {
    // Dropping the constraint is enough: unbuildJoint sets structureDirty and the next flush makes
    // it again from the new values. The bodies are then bound in the poses they have at that
    // moment, not in their first ones.
    if (j.entry_) unbuildJoint(*j.entry_);
}

void PhysicsWorldImpl::unbuildJoint(JointEntry& j) {
    if (j.constraint) {
        dynamics->removeConstraint(j.constraint.get());
        j.constraint.reset();
    }
    // j.b is null for a joint tied to the world, and both are null for a joint that was not built.
    for (BodyEntry* b : {j.a, j.b})
        if (b) {
            std::erase(b->joints, &j);
            b->body->activate(true);  // a body asleep on its joint must feel the joint go
        }
    j.a = j.b = nullptr;
    structureDirty = true;
}

void PhysicsWorldImpl::buildJoint(JointEntry& j) {
    // buildJoint gives up quietly while something it needs is missing; the joint stays unbuilt and
    // is tried again at a later flush.
    if (j.constraint) return;
    Joint& jt = *j.joint;
    if (!jt.isActiveAndEnabled()) return;
    Rigidbody* own = jt.node().getComponent<Rigidbody>();
    if (!own || !own->entry_) return;  // waits for its body
    BodyEntry* a = own->entry_;
    BodyEntry* b = nullptr;
    // An id without a live, simulated body behind it means the partner is gone or not ready; only
    // an empty reference ties the joint to the world. Without the distinction, losing the partner
    // would pin this body in mid-air.
    if (jt.connectedBody_.id()) {
        Rigidbody* other = jt.connectedBody_.get();
        if (!other || !other->entry_) return;  // gone, or not simulated yet
        b = other->entry_;
        if (b == a) return;
    }
    // Frames are measured from the centre of mass, so both bodies must be built first. buildBody
    // drops the joints listed on a body, which does not affect this one because it is listed
    // further down.
    if (a->dirty) buildBody(*a);
    if (b && b->dirty) buildBody(*b);

    const Node& n = jt.node();
    const quat rot = n.rotation();
    btVector3 primary = toBt(glm::normalize(rot * (glm::length(jt.axis()) > 1e-6f ? jt.axis() : vec3(1, 0, 0))));
    btVector3 second = toBt(rot * jt.secondaryAxis());
    // Takes away the part of second that lies along primary, leaving a right angle: with primary
    // (1, 0, 0), second (1, 1, 0) becomes (0, 1, 0).
    second -= primary * primary.dot(second);
    // The two directions were parallel, so nothing usable is left; any direction square to primary
    // will do.
    if (second.length2() < 1e-8f) {
        btVector3 p, q;
        btPlaneSpace1(primary, p, q);
        second = p;
    }
    second.normalize();
    btVector3 x, y, z;
    // The joint type says which frame axis its main axis becomes. The order of the cross products
    // gives a right-handed frame in both cases.
    if (jt.frameAxis() == 0) {
        x = primary;
        y = second;
        z = x.cross(y);
    } else {
        z = primary;
        y = second;
        x = y.cross(z);
    }
    // btMatrix3x3 takes its numbers row by row, so the three axes end up as columns.
    btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    const btTransform worldFrame(basis, toBt(n.transformPoint(jt.anchor())));
    btRigidBody& bodyA = *a->body;
    btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
    const btTransform frameA = bodyA.getWorldTransform().inverse() * worldFrame;
    // Bullet's fixed body sits at the world origin without rotation, so for it the world frame is
    // already the local one.
    const btTransform frameB = b ? bodyB.getWorldTransform().inverse() * worldFrame : worldFrame;
    j.constraint.reset(jt.createConstraint(bodyA, bodyB, frameA, frameB));
    if (!j.constraint) return;
    // true turns off collision between the two bodies. Sweeps respect that too, through
    // checkCollideWith.
    dynamics->addConstraint(j.constraint.get(), true);
    j.a = a;
    j.b = b;
    a->joints.push_back(&j);
    if (b) b->joints.push_back(&j);
}

// ---- the step

void PhysicsWorldImpl::flushStructure() {
    // Shapes come first because a new shape makes its body dirty, then bodies because joint frames
    // need the centre of mass, then joints. The number of passes is capped so that work which
    // keeps causing more work cannot hang a step.
    for (int pass = 0; pass < 4 && structureDirty; ++pass) {
        structureDirty = false;
        for (size_t i = 0; i < colliders.size(); ++i)
            if (colliders[i]->shapeDirty) rebuildShape(*colliders[i]);
        for (size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i]->dirty) buildBody(*bodies[i]);
        bool pending = false;
        for (size_t i = 0; i < joints.size(); ++i)
            if (!joints[i]->constraint) buildJoint(*joints[i]);
        for (auto& b : bodies) pending = pending || b->dirty;
        // buildBody and unbuildJoint set the flag as they go, so it is worked out again here from
        // dirty bodies alone. A joint that cannot be built yet would otherwise use up all the
        // passes each time.
        structureDirty = pending;
    }
    structureDirty = false;  // joints still waiting for a body are retried on the next change
    // Comes after the rebuilds, when bodies have moved to their new shapes.
    retiredShapes.clear();
}

void PhysicsWorldImpl::prepare(bool forQuery) {
    // A Rigidbody destroyed this frame is still attached until the frame ends; stop
    // simulating it now, so a stopped knife does not fly on through the next steps.
    for (size_t i = bodies.size(); i-- > 0;) {
        // The walk goes backwards because removeBody swaps the last entry into the gap, and that
        // entry has been looked at already. The test guards against the list having shrunk by more
        // than one.
        if (i >= bodies.size()) continue;
        Rigidbody* rb = bodies[i]->rb;
        if (rb->node().getComponent<Rigidbody>() != rb) removeBody(*rb);
    }
    // Flushed both before and after: syncPoses skips dirty bodies, so they are built first, and it
    // may itself find a changed scale that calls for another rebuild.
    if (structureDirty) flushStructure();
    syncPoses(forQuery);
    if (structureDirty) flushStructure();
}

void PhysicsWorldImpl::syncPoses(bool forQuery) {
    for (auto& bp : bodies) {
        BodyEntry& b = *bp;
        if (b.dirty) continue;
        Node& n = b.rb->node();
        // Layers are compared here before each step and query, since the new group and mask reach
        // Bullet only by adding the body again.
        if (int layer = clampLayer(n.layer()); layer != b.info.layer) {
            b.info.layer = layer;
            readdBody(b);
        }
        const uint64_t v = n.transformVersion();
        // writeBack stores the version after its own write, so moves made by the simulation are
        // not mistaken for moves by hand.
        if (v == b.version) continue;
        b.version = v;
        // A new scale changes the shapes and the centre of mass, so the pose is left to buildBody
        // in the flush that follows.
        if (!sameScale(absScale(n), b.nodeScale)) {
            for (ColliderEntry* ce : b.children) ce->shapeDirty = true;
            b.dirty = true;
            structureDirty = true;
            continue;
        }
        const btTransform pose = nodePose(n) * b.com;
        b.motion->pose = pose;
        if (b.info.kind == Kind::Kinematic) {
            // Before a step the new pose goes only into the motion state: Bullet reads it there
            // and gets the velocity that pushes other bodies from the distance moved. A query runs
            // no step, so the body is placed directly; its interpolation pose stays behind, and
            // the next step still sees the whole move.
            if (forQuery) {
                b.body->setWorldTransform(pose);
                dynamics->updateSingleAabb(b.body.get());
            }
        } else {
            // Someone moved a dynamic body's node by hand: teleport, keeping its velocity.
            revive(b);
            b.body->setWorldTransform(pose);
            b.body->setInterpolationWorldTransform(pose);
            b.body->activate(true);
            dynamics->updateSingleAabb(b.body.get());
        }
    }
    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderEntry& ce = *colliders[i];
        // Solid parts of a body have no object of their own and were dealt with above; colliders
        // without a shape have none either.
        if (!ce.object) continue;
        Node& n = ce.collider->node();
        if (int layer = clampLayer(n.layer()); layer != ce.info.layer) {
            ce.info.layer = layer;
            readdOwn(ce);
        }
        const uint64_t v = n.transformVersion();
        if (v == ce.version) continue;
        ce.version = v;
        if (!sameScale(absScale(n), ce.scale)) {
            rebuildShape(ce);  // also places it
            continue;
        }
        ce.object->setWorldTransform(colliderPose(ce));
        // Forced updates of all bounds are off, and a static object is not active, so without this
        // the broadphase would still look for it in its old place.
        dynamics->updateSingleAabb(ce.object.get());
    }
}

void PhysicsWorldImpl::writeBack() {
    if (orderDirty) sortWriteOrder();
    for (BodyEntry* b : writeOrder) {
        // Kinematic bodies are led by their nodes, and a sleeping body has not moved.
        if (b->info.kind != Kind::Dynamic || !b->body->isActive()) continue;
        // Goes back from the centre of mass to the node's origin. With com (1, 0, 0), an unrotated
        // body at (6, 0, 0) puts its node at (5, 0, 0).
        const btTransform t = b->body->getWorldTransform() * b->com.inverse();
        Node& n = b->rb->node();
        n.setPosition(toGlm(t.getOrigin()));
        n.setRotation(toGlm(t.getRotation()));
        b->version = n.transformVersion();
        b->motion->pose = b->body->getWorldTransform();
    }
}

void PhysicsWorldImpl::holdFallenBodies() {
    // The default of minus infinity means there is no limit; because the test is negated, NaN also
    // turns it off.
    if (!(settings.fallLimit > -std::numeric_limits<float>::infinity())) return;
    for (auto& bp : bodies) {
        BodyEntry& b = *bp;
        btRigidBody& body = *b.body;
        if (b.fallen || b.info.kind != Kind::Dynamic || !body.isActive()) continue;
        if (body.getCenterOfMassPosition().y() >= settings.fallLimit) continue;
        // Written back once more below, where it stopped; then left alone.
        b.fallen = true;
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        // This state makes isActive() false, so writeBack will pass the body over; that is why the
        // node is written right here.
        body.forceActivationState(DISABLE_SIMULATION);
        const btTransform t = body.getWorldTransform() * b.com.inverse();
        Node& n = b.rb->node();
        n.setPosition(toGlm(t.getOrigin()));
        n.setRotation(toGlm(t.getRotation()));
        b.version = n.transformVersion();
        b.motion->pose = body.getWorldTransform();
    }
}

void PhysicsWorldImpl::revive(BodyEntry& b) {
    if (!b.fallen) return;
    b.fallen = false;
    // DISABLE_SIMULATION withstands activate(), so a held body can move again only when its state
    // is forced.
    b.body->forceActivationState(ACTIVE_TAG);
}

// The order matters. Velocities and poses are saved before Bullet runs, because events report the
// speed before the impact and the sweep needs the start of each path. Events go out last, once
// poses and pairs are settled, because handlers may change bodies and colliders. A zero, negative
// or NaN dt does nothing.
void PhysicsWorldImpl::step(float dt) {
    if (!(dt > 0)) return;
    prepare(false);
    for (auto& b : bodies) {
        b->prevVelocity = b->body->getLinearVelocity();
        b->prevValid = b->info.kind == Kind::Dynamic && b->body->isActive();
        if (b->prevValid) b->prevPose = b->body->getWorldTransform();
    }
    // With 0 substeps Bullet takes a single step of exactly dt and saves up no leftover time; the
    // caller is the one who keeps the step fixed.
    dynamics->stepSimulation(dt, 0, dt);
    holdFallenBodies();
    writeBack();
    collectPairs();
    sweepFastBodies();
    findBegins();
    dispatchEvents();
}

// ---- contacts and triggers

ColliderEntry* PhysicsWorldImpl::resolve(const btCollisionObject* o, int childIndex) {
    ObjectInfo* info = infoOf(o);
    if (!info) return nullptr;
    // An object of its own names its collider outright. A body's object stands for several, so the
    // child index picks the part; a body that uses its lone part's shape directly ends at
    // parts[0], which is that part.
    if (info->single) return info->single;
    if (!info->body) return nullptr;
    auto& parts = info->body->parts;
    if (parts.empty()) return nullptr;
    if (childIndex >= 0 && childIndex < static_cast<int>(parts.size())) return parts[childIndex];
    return parts[0];  // predictive contacts carry no child index
}

void PhysicsWorldImpl::addPair(ColliderEntry* c0, ColliderEntry* c1, const ContactPoint& cp, float distance,
                               bool swept) {
    uint64_t k0 = pairKey(*c0), k1 = pairKey(*c1);
    ContactPoint p = cp;
    // The smaller serial goes first, so a pair has one key whichever object Bullet names first: 7
    // and 3 become (3, 7). The normal turns with the swap and so still points from b toward a.
    if (k0 > k1) {
        std::swap(k0, k1);
        std::swap(c0, c1);
        p.normal = -p.normal;
    }
    // Looks only at the last record, because the points of one manifold usually follow each other.
    // Repeats from elsewhere are merged in findBegins.
    if (current.empty() || current.back().keyA != k0 || current.back().keyB != k1) {
        PairRecord r;
        r.keyA = k0;
        r.keyB = k1;
        r.a = c0;
        r.b = c1;
        r.minDistance = distance;
        r.trigger = c0->collider->isTrigger() || c1->collider->isTrigger();
        current.push_back(r);
    }
    PairRecord& r = current.back();
    r.minDistance = std::min(r.minDistance, distance);
    r.swept = r.swept || swept;
    // Keeps the first four points; minDistance above still takes in the ones left out.
    if (r.count < 4) r.points[r.count++] = p;
}

void PhysicsWorldImpl::collectPairs() {
    current.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        // The bounds overlap but nothing is near enough to count.
        if (count == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            ColliderEntry* c0 = resolve(o0, pt.m_index0);
            ColliderEntry* c1 = resolve(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            ContactPoint cp;
            cp.point = toGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            cp.normal = toGlm(pt.m_normalWorldOnB);  // on B, toward A: from the other toward c0
            cp.separation = static_cast<float>(pt.getDistance());
            addPair(c0, c1, cp, cp.separation, false);
        }
    }
}

void PhysicsWorldImpl::sweepFastBodies() {
    // CCD keeps fast bodies out of solids but not out of triggers, and a thin solid may only
    // be touched between two steps: sweep each convex part along its path and count what it
    // met first as touched.
    for (auto& bp : bodies) {
        BodyEntry& b = *bp;
        if (!b.prevValid || b.info.kind != Kind::Dynamic || !b.rb->continuous_ || b.parts.empty()) continue;
        const btTransform& from = b.prevPose;
        const btTransform& to = b.body->getWorldTransform();
        // A body that moved no farther than its smallest half extent cannot have jumped over
        // anything, so its ordinary contacts will do.
        if ((to.getOrigin() - from.getOrigin()).length2() <= btScalar(b.ccdRadius * b.ccdRadius)) continue;
        for (int i = 0; i < static_cast<int>(b.parts.size()); ++i) {
            ColliderEntry* ce = b.parts[i];
            auto* convex = dynamic_cast<btConvexShape*>(ce->shape.get());
            if (!convex) continue;
            const btTransform local = b.direct ? btTransform::getIdentity() : b.compound->getChildTransform(i);
            SweepHits cb;
            cb.self = &b;
            // needsCollision in Bullet's callback tests these two, so they have to match what
            // addObject gave the body.
            cb.m_collisionFilterGroup = static_cast<int>(1u << b.info.layer);
            cb.m_collisionFilterMask = static_cast<int>(settings.collisionMatrix[b.info.layer]);
            dynamics->convexSweepTest(convex, from * local, to * local, cb, 0);
            if (cb.hits.empty()) continue;
            // The first solid met ends the path; triggers before it were passed through.
            const SweepHits::Hit* first = nullptr;
            for (auto& h : cb.hits)
                if (h.object->hasContactResponse() && (!first || h.fraction < first->fraction)) first = &h;
            // Hit fractions run from 0 to 1, so 2 lets through all triggers when no solid was met.
            const float solid = first ? first->fraction : 2.f;
            for (auto& h : cb.hits) {
                const bool isSolid = h.object->hasContactResponse();
                // With a trigger at 0.3, a wall at 0.5 and another trigger at 0.8, the first
                // trigger and the wall are kept and the second trigger was not reached.
                if (isSolid ? &h != first : h.fraction > solid) continue;
                ColliderEntry* other = resolve(h.object, h.child);
                if (!other || other == ce) continue;
                ContactPoint cp;
                cp.point = toGlm(h.point);
                cp.normal = toGlm(h.normal);
                cp.separation = 0;
                addPair(ce, other, cp, 0, true);
            }
        }
    }
}

void PhysicsWorldImpl::findBegins() {
    // Brings records of the same pair together for the merge, and gives touching the order that
    // the binary search needs when it becomes previous.
    std::sort(current.begin(), current.end());
    // Merge records of one pair found in several manifolds or sweeps.
    size_t w = 0;
    for (size_t r = 0; r < current.size(); ++r) {
        if (w > 0 && current[w - 1].sameKey(current[r])) {
            PairRecord& into = current[w - 1];
            into.minDistance = std::min(into.minDistance, current[r].minDistance);
            into.swept = into.swept || current[r].swept;
            for (uint8_t k = 0; k < current[r].count && into.count < 4; ++k)
                into.points[into.count++] = current[r].points[k];
        } else {
            current[w++] = current[r];
        }
    }
    current.resize(w);

    touching.clear();
    for (const PairRecord& r : current) {
        const TouchingPair key{r.keyA, r.keyB, r.a, r.b};
        // A new pair whose points are 0.02 apart is not a touch yet. At -0.01 it is, and back at
        // 0.02 it still counts as the same touch while Bullet keeps a point. Once the pair is
        // missing from a step, the next touch is a new one.
        const bool was = std::binary_search(previous.begin(), previous.end(), key);
        // A new touch needs real overlap (manifolds keep points a little apart); a touch that
        // is under way lasts while Bullet keeps any point, so jitter does not re-fire it.
        if (!(was || r.swept || r.minDistance <= 0)) continue;
        touching.push_back(key);
        if (was) continue;
        PendingEvent e;
        e.trigger = r.trigger;
        // The event holds references instead of entry pointers, because handlers of earlier events
        // may remove either collider or body before this one is sent.
        e.a = r.a->ref;
        e.b = r.b->ref;
        if (r.a->owner) {
            e.bodyA = r.a->owner->ref;
            e.velocityA = toGlm(r.a->owner->prevVelocity);
        }
        if (r.b->owner) {
            e.bodyB = r.b->owner->ref;
            e.velocityB = toGlm(r.b->owner->prevVelocity);
        }
        e.count = r.count;
        std::copy(r.points, r.points + r.count, e.points);
        events.push_back(e);
    }
    // This step's touches become the ones to compare with; the old vector stays around for its
    // memory and is cleared at the next use.
    previous.swap(touching);
}

void PhysicsWorldImpl::dispatchEvents() {
    if (events.empty()) return;
    auto list = std::move(events);
    // Handlers may cause new events, so the list is taken away first; clear() puts the moved-from
    // vector into a known state.
    events.clear();
    // Triggers first: a fast body's sweep only keeps the volumes it crossed before the first
    // solid it met, so this is the order along its path (a knife takes the key, then the wall).
    std::stable_partition(list.begin(), list.end(), [](const PendingEvent& e) { return e.trigger; });
    // While this is set, removeCollider does not free retired shapes, since a handler may disable
    // colliders.
    dispatching = true;
    auto bothLive = [](const PendingEvent& e) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        return a && b && a->isActiveAndEnabled() && b->isActiveAndEnabled();
    };
    std::vector<Ref<Component>> receivers;
    for (const PendingEvent& e : list) {
        // Each pair is told twice, once from either collider's view. The stored normal points from
        // b toward a, which suits side 0; side 1 gets it reversed.
        for (int side = 0; side < 2; ++side) {
            if (!bothLive(e)) break;
            const Ref<Collider>& self = side == 0 ? e.a : e.b;
            const Ref<Collider>& other = side == 0 ? e.b : e.a;
            const Ref<Rigidbody>& selfBody = side == 0 ? e.bodyA : e.bodyB;
            const Ref<Rigidbody>& otherBody = side == 0 ? e.bodyB : e.bodyA;
            receivers.clear();
            Node* first = &self->node();
            // Collected before any handler runs, because a handler may add or remove components on
            // the node. Components on the body's node follow when that is a different node.
            for (auto& c : first->components()) receivers.push_back(c.get());
            if (Rigidbody* rb = selfBody.get(); rb && &rb->node() != first)
                for (auto& c : rb->node().components()) receivers.push_back(c.get());

            Collision collision;
            if (!e.trigger) {
                collision.contacts.assign(e.points, e.points + e.count);
                if (side == 1)
                    for (auto& p : collision.contacts) p.normal = -p.normal;
                const vec3 selfVelocity = side == 0 ? e.velocityA : e.velocityB;
                const vec3 otherVelocity = side == 0 ? e.velocityB : e.velocityA;
                // If a came in at (10, 0, 0) and b stood still, side 0 sees (-10, 0, 0) and side 1
                // sees (10, 0, 0).
                collision.relativeVelocity = otherVelocity - selfVelocity;
            }
            for (auto& r : receivers) {
                if (!bothLive(e)) break;  // a handler disabled or destroyed one of the two
                Component* c = r.get();
                if (!c || !c->isActiveAndEnabled()) continue;
                World::CallingComponent calling(c->node().world(), c);
                if (e.trigger) {
                    c->onTriggerEnter(*other.get());
                } else {
                    collision.collider = other.get();
                    collision.thisCollider = self.get();
                    collision.rigidbody = otherBody.get();
                    c->onCollisionEnter(collision);
                }
            }
        }
    }
    dispatching = false;
}

// ---- queries

bool PhysicsWorldImpl::raycast(const vec3& origin, const vec3& direction, float maxDistance, RaycastHit& hit,
                               uint32_t layerMask, bool queryTriggers) {
    vec3 dir;
    if (!normalizedDirection(direction, dir) || !(maxDistance > 0)) return false;
    // Takes in node moves, layer changes and pending rebuilds, so the ray meets the scene as it is
    // now.
    prepare(true);
    const float len = clampDistance(maxDistance);
    const btVector3 from = toBt(origin), to = toBt(origin + dir * len);
    RayHits cb(QueryFilter{layerMask, queryTriggers}, true);
    dynamics->rayTest(from, to, cb);
    if (cb.hits.empty()) return false;
    const auto& h = cb.hits[0];
    ColliderEntry* ce = resolve(h.object, h.child);
    if (!ce) return false;
    // Bullet gives the hit as a share of the ray's clamped length: 0.2 of a ray of 50 units is 10
    // units from the origin.
    hit.distance = h.fraction * len;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(toGlm(h.normal));
    hit.collider = ce->collider;
    hit.rigidbody = ce->owner ? ce->owner->rb : nullptr;
    return true;
}

std::vector<RaycastHit> PhysicsWorldImpl::raycastAll(const vec3& origin, const vec3& direction, float maxDistance,
                                                     uint32_t layerMask, bool queryTriggers) {
    std::vector<RaycastHit> out;
    vec3 dir;
    if (!normalizedDirection(direction, dir) || !(maxDistance > 0)) return out;
    prepare(true);
    const float len = clampDistance(maxDistance);
    RayHits cb(QueryFilter{layerMask, queryTriggers}, false);
    dynamics->rayTest(toBt(origin), toBt(origin + dir * len), cb);
    // Bullet reports in tree order; a mesh may also report several triangles: nearest per collider.
    std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
    for (const auto& h : cb.hits) {
        ColliderEntry* ce = resolve(h.object, h.child);
        if (!ce) continue;
        // The hits are in order of distance, so out already holds this collider's nearest one. A
        // at 0.2, B at 0.3 and A again at 0.6 come back as A, then B.
        if (std::any_of(out.begin(), out.end(), [ce](const RaycastHit& o) { return o.collider == ce->collider; }))
            continue;
        RaycastHit r;
        r.distance = h.fraction * len;
        r.point = origin + dir * r.distance;
        r.normal = glm::normalize(toGlm(h.normal));
        r.collider = ce->collider;
        r.rigidbody = ce->owner ? ce->owner->rb : nullptr;
        out.push_back(r);
    }
    return out;
}

bool PhysicsWorldImpl::boxCast(const vec3& center, const vec3& halfExtents, const quat& rotation, const vec3& direction,
                               RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    vec3 dir;
    if (!normalizedDirection(direction, dir) || !(maxDistance > 0)) return false;
    prepare(true);
    const float len = clampDistance(maxDistance);
    // The sign of a half extent is ignored, and the floor keeps a flat box from having no
    // thickness at all.
    btBoxShape box(toBt(glm::max(glm::abs(halfExtents), vec3(1e-3f))));
    const btQuaternion q = toBt(glm::normalize(rotation));
    // Both ends have the same rotation, so the box slides without turning.
    const btTransform from(q, toBt(center)), to(q, toBt(center + dir * len));
    QueryFilter filterSolid{layerMask, false};
    SweepHits cb;
    cb.query = &filterSolid;
    cb.closestOnly = true;
    dynamics->convexSweepTest(&box, from, to, cb, 0);
    if (cb.hits.empty()) return false;
    const auto& h = cb.hits[0];
    ColliderEntry* ce = resolve(h.object, h.child);
    if (!ce) return false;
    hit.distance = h.fraction * len;
    // The point where the surfaces meet, not center + dir * distance, which is where the middle of
    // the box would stop.
    hit.point = toGlm(h.point);
    hit.normal = glm::normalize(toGlm(h.normal));
    hit.collider = ce->collider;
    hit.rigidbody = ce->owner ? ce->owner->rb : nullptr;
    return true;
}

}  // namespace detail
}  // namespace engine
