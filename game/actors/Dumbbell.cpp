#include "game/actors/Dumbbell.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/contracts/Hazards.h"

using namespace engine;

void Dumbbell::fields(Fields& f) { f("tagCollider", tagCollider); }

void Dumbbell::onCollisionEnter(const Collision& collision) {
    if (!collision.collider) return;
    Node& other = collision.node();
    auto it = std::find(tagCollider.begin(), tagCollider.end(), other.tag());
    if (it == tagCollider.end()) return;
    switch (it - tagCollider.begin()) {
        case 0:
            breakGlassGround(other);
            break;
        case 1:
            node().setLayer(kSpentLayer);
            break;
        default:
            break;
    }
}

void Dumbbell::breakGlassGround(Node& glass) {
    // Both colliders go first, so neither the dumbbell nor anything else lands on the pane
    // in the step that is already under way.
    if (auto* own = getComponentInChildren<Collider>()) own->setEnabled(false);
    if (auto* pane = glass.getComponent<Collider>()) pane->setEnabled(false);

    Node* whole = contracts::glass::whole(&glass);
    Node* shards = contracts::glass::shards(&glass);
    if (whole) whole->setActive(false);
    if (shards) {
        shards->setActive(true);
        for (int i = 0; i < shards->childCount(); ++i) {
            Node* shard = shards->child(i);
            // Drawn one after another so a seeded run breaks the same way every time.
            const float up = Random::Range(-30.f, 30.f);
            const float dx = Random::Range(-10.f, 10.f);
            const float dz = Random::Range(-10.f, 10.f);
            auto& body = shard->addComponent<Rigidbody>();
            body.addForceAtPosition(vec3(0.f, 1.f, 0.f) * up, shard->position() + vec3(dx, 0.f, dz),
                                    ForceMode::Impulse);
        }
    }
    world().destroy(&node());
}
