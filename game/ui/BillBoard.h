#pragma once
// BillBoard: keeps its object turned the way the main camera looks, so a flat marker always
// shows its face.
#include "engine/core/Component.h"

class BillBoard : public engine::Component {
public:
    ENGINE_COMPONENT(BillBoard)
    // After every move of the frame, the camera's included.
    void lateUpdate() override;
};
