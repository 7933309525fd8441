#pragma once
// Small builders for the screens the services draw over the game in code (house ads, the
// banner, the review prompt, the consent question): a canvas of their own above the game's,
// boxes, labels and buttons. Sizes are in the 1080 x 1920 reference units of the game's UI.
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Button;
class Node;
class RectTransform;
class Text;
class World;
}  // namespace engine

namespace overlay {

// A root canvas kept across scene loads; it ignores the banner's reserved strip.
engine::Node& canvas(engine::World& world, const char* name, int sortingOrder);
// A child rect anchored at `anchor` (0..1 of the parent), centred pivot.
engine::RectTransform& box(engine::World& world, engine::Node& parent, const char* name, engine::vec2 anchor,
                           engine::vec2 position, engine::vec2 size);
// A full-parent text, not a raycast target.
engine::Text& label(engine::World& world, engine::Node& parent, const char* name, const std::string& text, int size);
engine::Button& button(engine::World& world, engine::Node& parent, const char* name, const std::string& caption,
                       engine::vec2 anchor, engine::vec2 position, engine::vec2 size = {260.f, 110.f});

}  // namespace overlay
