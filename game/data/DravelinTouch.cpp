// The touch tests of Dravelin: kept apart because they need the UI, the camera and physics,
// which the rest of the toolbox does not.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiSystem.h"
#include "game/data/Dravelin.h"

namespace Brindle {

bool Dravelin::isMouseDownOnObjInCanvas(const engine::Input& m_EventSystem, engine::UiSystem& m_Raycaster,
                                        std::string_view nameObj) {
    // The pointer and the item rectangles are compared directly, so both must be in the same
    // screen coordinates.
    const engine::vec2 point = m_EventSystem.screenPosition();
    for (const auto& item : m_Raycaster.collect()) {
        // Items that are not raycast targets, or that do not contain the point, are passed over. A
        // hit with another name does not end the search either.
        if (!item.raycast || !item.ctx.rect.contains(point)) continue;
        const std::string& hit = item.graphic->node().name();
        if (hit == nameObj) {
            engine::log::debug("Hit {}", hit);
            return true;
        }
    }
    return false;
}

bool Dravelin::isMouseDownOnObj(std::string_view name) {
    engine::World* world = engine::World::currentOrNull();
    engine::Camera* camera = engine::Camera::main();
    // Without a current world or a main camera there is nothing to test, and the answer is false.
    if (!world || !camera) return false;
    const engine::vec2 screen = world->service<engine::Input>().screenPosition();
    const engine::vec3 origin = camera->screenToWorldPoint(engine::vec3(screen, 0.f));
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(origin, engine::vec3(0, -1, 0), engine::kInfinity, hit)) return false;
    engine::Node* node = hit.node();
    // Just the one hit that raycast reports is compared, so if it belongs to a node with another
    // name the answer is false.
    if (!node || node->name() != name) return false;
    engine::log::debug("Hit {}", node->name());
    return true;
}

}  // namespace Brindle
