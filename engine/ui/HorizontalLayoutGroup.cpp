/*
 * Lays out a row in one pass: collect the active children, settle their sizes, measure the row,
 * then place each child from left to right. Sizes are worked out before anything is written, and
 * the same slot rule serves both measuring and placing, so the two must change together.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void HorizontalLayoutGroup::fields(Fields& f) {
    f("spacing", spacing);
    f("padding", padding);
    f("childAlignment", childAlignment);
    f("childControlWidth", childControlWidth);
    f("childControlHeight", childControlHeight);
    f("childForceExpandWidth", childForceExpandWidth);
}

void HorizontalLayoutGroup::layout() {
    RectTransform* self = getComponent<RectTransform>();
    if (!self) return;
    std::vector<RectTransform*> items;
    for (auto& ch : node().children())
        if (ch->activeSelf())
            if (auto* rt = ch->getComponent<RectTransform>()) items.push_back(rt);
    // Past this point n is at least 1, which the slot division needs.
    if (items.empty()) return;

    // Everything here is in the group's own units, measured from its top-left corner.
    const vec2 size = self->size();
    const float innerW = std::max(0.f, size.x - padding.x - padding.y);
    const float innerH = std::max(0.f, size.y - padding.z - padding.w);
    // Relies on the enum listing its values row by row: 5 gives column 2 and row 1, the middle
    // right.
    const int column = int(childAlignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = int(childAlignment) / 3;     // 0 upper, 1 middle, 2 lower
    const float n = float(items.size());
    const float gaps = spacing * (n - 1);

    std::vector<vec2> sizes;
    for (RectTransform* rt : items) {
        const vec2 own = rt->size();
        sizes.push_back(own);
    }
    // An inner width of 320 with spacing 10 and three children gives slots of (320 - 20) / 3 =
    // 100.
    const float slot = childForceExpandWidth ? std::max(0.f, (innerW - gaps) / n) : 0.f;
    for (vec2& s : sizes) {
        if (childControlWidth && childForceExpandWidth) s.x = slot;
        if (childControlHeight) s.y = innerH;
    }
    float rowWidth = gaps;
    // A child wider than its slot widens the row instead of overlapping its neighbour; the
    // leftover may then be negative and a centred row spills over both sides.
    for (size_t i = 0; i < sizes.size(); ++i)
        rowWidth += childForceExpandWidth ? std::max(slot, sizes[i].x) : sizes[i].x;
    float x = padding.x + (innerW - rowWidth) * 0.5f * float(column);

    for (size_t i = 0; i < items.size(); ++i) {
        RectTransform* rt = items[i];
        const vec2 s = sizes[i];
        const float slotW = childForceExpandWidth ? std::max(slot, s.x) : s.x;
        const float left = x + (slotW - s.x) * 0.5f * float(column);
        const float top = padding.z + (innerH - s.y) * 0.5f * float(row);
        const vec2 pivot = rt->pivot();
        rt->setAnchors({0.f, 1.f}, {0.f, 1.f});
        rt->setSizeDelta(s);
        // Positions place the pivot, with y up from the top edge, hence the minus sign. A 100 x 40
        // child at left 10, top 5 with a centred pivot lands at (60, -25).
        rt->setAnchoredPosition({left + pivot.x * s.x, -(top + (1.f - pivot.y) * s.y)});
        x += slotW + spacing;
    }
}

}  // namespace engine
