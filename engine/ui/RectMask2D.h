#pragma once
// RectMask2D: whatever lies under this node is drawn only inside this node's rect, and the
// pointer only reaches it there (a scrolling list shows and catches just its window).
// Nested masks intersect.
#include "engine/core/Component.h"

namespace engine {

class RectMask2D : public Component {
public:
    ENGINE_COMPONENT(RectMask2D)
};

}  // namespace engine
