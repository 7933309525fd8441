#pragma once
// HorizontalLayoutGroup: places its active children (those with a RectTransform) in a row,
// left to right, inside its rect less the padding, `spacing` apart.
//
//   childControlWidth / Height     the group sets the children's width / height (width: an
//                                  equal share of the row when childForceExpandWidth, else
//                                  their own; height: the full inner height)
//   childForceExpandWidth          the row is split into equal slots filling the width; a
//                                  child that keeps its own width sits in its slot by the
//                                  alignment
//   childAlignment                 where the row (and each child vertically) sits
//
// The group pins its children's anchors to its top-left corner and writes their positions
// (and sizes when it controls them), every frame while it is enabled. Switched off, the
// children stay where they were put; switched on again, it lays them out at once.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Font.h"  // TextAlign

namespace engine {

class HorizontalLayoutGroup : public Component {
public:
    ENGINE_COMPONENT(HorizontalLayoutGroup)
    void fields(Fields& f) override;
    void onEnable() override { layout(); }

    float spacing = 0;
    vec4 padding{0.f};  // left, right, top, bottom (canvas units)
    TextAlign childAlignment = TextAlign::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;

    // Places the children now (the UI also does this before every raycast and draw).
    void layout();
};

}  // namespace engine
