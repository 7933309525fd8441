#pragma once
// SceneryDressing: the world around one chapter (buildings or cliffs at the edges, fences,
// props, the ground), one prefab per sky theme in the themes' order. Only the dressing of the
// theme in view is built: the level calls show() with the theme it drew; left alone (a
// showcase scene), it builds `theme` on its first frame.
//
// Water moves: when the dressing shown draws with the material named `water`, its offset
// drifts across u and sways a little along v on the game clock: the water shader rolls its
// swells in toward the quay, crosses them with a second train and surges the surf with it
// (see "World/Water"). Many dressings sharing one material move it alike, and a slow motion
// slows the sea.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Material;
class Prefab;
class Node;
}  // namespace engine

class SceneryDressing : public engine::Component {
public:
    ENGINE_COMPONENT(SceneryDressing)

    std::vector<std::shared_ptr<engine::Prefab>> themes;
    int theme = 0;
    std::string water;  // a material name (content path); empty: none moves

    void fields(engine::Fields& f) override;
    void start() override;
    void update() override;
    // Builds the dressing of theme `index` (modulo the themes) in place of the one shown.
    void show(int index);
    // The dressing built now, or null.
    engine::Node* shown() const;

private:
    void findWater();
    engine::Ref<engine::Node> shown_;
    std::shared_ptr<engine::Material> waterMaterial_;
    int shownTheme_ = -1;
};
