#pragma once
// SceneryDressing: the world around one chapter (buildings or cliffs at the edges, fences,
// props, the ground), one prefab per sky theme in the themes' order. Only the dressing of the
// theme in view is built: the level calls show() with the theme it drew; left alone (a
// showcase scene), it builds `theme` on its first frame.
//
// Water moves: when the dressing shown draws with the material named `water`, its swells roll
// in toward the quay (the texture drifts across u, sways a little along v), and `surf` laps
// at the wall (it breathes across its band and creeps along it). Both follow the game clock,
// so many dressings sharing one material move it alike, and a slow motion slows the sea.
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
    std::string water;  // material names (content paths); empty: none moves
    std::string surf;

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
    std::shared_ptr<engine::Material> waterMaterial_, surfMaterial_;
    int shownTheme_ = -1;
};
