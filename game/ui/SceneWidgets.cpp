// The billboard and the clickable object: both see the scene through the main camera.
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/ui/BillBoard.h"
#include "game/ui/ButtonObject.h"

// Copies the camera's rotation instead of aiming at its position, so the object stays parallel to
// the image wherever it stands in view.
void BillBoard::lateUpdate() {
    if (engine::Camera* cam = engine::Camera::main()) node().setRotation(cam->node().rotation());
}

void ButtonObject::start() {
    cubeRenderer = node().getComponent<engine::MeshRenderer>();
    if (!cubeRenderer) cubeRenderer = node().getComponentInChildren<engine::MeshRenderer>();
}

bool ButtonObject::over(engine::vec2 screenPoint) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    const engine::Ray ray = cam->screenPointToRay(screenPoint);
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(ray.origin, ray.direction, cam->farClip, hit)) return false;
    engine::Node* n = hit.node();
    // The ray may hit a child of this object, so descendants count as the object itself.
    return n && (n == &node() || n->isChildOf(&node()));
}

void ButtonObject::update() {
    auto& input = world().service<engine::Input>();
    // A click needs both the press and the release over this object and off the UI. A press that
    // starts elsewhere leaves pressed_ false, so dragging onto the object and letting go does
    // nothing.
    if (input.pointerDown()) pressed_ = !input.pointerOverUi() && over(input.screenPosition());
    if (input.pointerUp()) {
        const bool click = pressed_ && !input.pointerOverUi() && over(input.screenPosition());
        pressed_ = false;
        if (click) onClick.invoke();
    }
}
