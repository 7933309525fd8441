/*
 * Finds the other collider's node; collider must not be null.
 */
#include "engine/physics/Collision.h"

#include "engine/physics/Collider.h"

namespace engine {

Node& Collision::node() const { return collider->node(); }

}  // namespace engine
