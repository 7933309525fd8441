// The two drag controls: both listen to their object's event hook.
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/ui/EventTrigger.h"
#include "game/data/StaticVar.h"
#include "game/ui/MovePosCityMode.h"
#include "game/ui/RotateTrigger.h"
#include "game/ui/UIController.h"

namespace {

// Finds the node's event hook, or adds one, and keeps it in `trigger`. Two controls on the same
// node therefore subscribe to one shared hook.
engine::EventTrigger& hookOf(engine::Component& c, engine::Ref<engine::EventTrigger>& trigger) {
    if (!trigger) {
        auto* t = c.node().getComponent<engine::EventTrigger>();
        trigger = t ? t : &c.node().addComponent<engine::EventTrigger>();
    }
    return *trigger;
}

}  // namespace

void RotateTrigger::fields(engine::Fields& f) {
    f("dinoNode", dinoNode);
    f("offset", offset);
}

void RotateTrigger::start() {
    engine::Ref<RotateTrigger> self(this);  // the hook may outlive this component
    hookOf(*this, trigger).drag += [self](const engine::PointerEvent& e) {
        RotateTrigger* me = self.get();
        engine::Node* n = me ? me->dinoNode.get() : nullptr;
        // The handler stays subscribed while the component is disabled, so it has to check for
        // that itself.
        if (!n || !me->enabled()) return;
        const float y = n->localEulerAngles().y;
        // Only the turn about y survives; x and z are set to 0. With offset 0.5, a delta.x of 40
        // takes y from 90 to 70.
        n->setLocalEulerAngles({0, y - e.delta.x * me->offset, 0});
    };
}

void MovePosCityMode::fields(engine::Fields& f) {
    f("cameraNode", cameraNode);
    f("offset", offset);
}

void MovePosCityMode::start() {
    engine::Ref<MovePosCityMode> self(this);
    hookOf(*this, trigger).drag += [self](const engine::PointerEvent& e) {
        if (MovePosCityMode* me = self.get(); me && me->enabled()) me->dragBy(e.delta);
    };
}

void MovePosCityMode::dragBy(engine::vec2 delta) {
    engine::Node* rig = cameraNode.get();
    if (!rig) return;
    const float rate = UIController::instance ? UIController::instance->rateScreenToCamera : 0.f;
    const engine::vec2 d = StaticVar::Rotate(delta, -45) * rate;
    const engine::vec3 at = rig->position();
    const engine::vec3 target{at.x + d.x * offset, 0, at.z + d.y * offset};
    // The limit is tested on the target, and a target outside it is dropped whole, not clamped.
    // Otherwise the rig goes three quarters of the way per event: from x 0 toward 4 it lands on 3.
    // Its height is drawn toward 0 in the same way.
    if (glm::distance(engine::vec2(target.x, target.z), centre) < limit) rig->setPosition(glm::mix(at, target, 0.75f));
}
