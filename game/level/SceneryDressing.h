#pragma once
// SceneryDressing: the world around one chapter (buildings or cliffs at the edges, fences,
// props, the ground), one prefab per sky theme in the themes' order. Only the dressing of the
// theme in view is built: the level calls show() with the theme it drew; left alone (a
// showcase scene), it builds `theme` on its first frame.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Prefab;
class Node;
}  // namespace engine

class SceneryDressing : public engine::Component {
public:
    ENGINE_COMPONENT(SceneryDressing)

    std::vector<std::shared_ptr<engine::Prefab>> themes;
    int theme = 0;

    void fields(engine::Fields& f) override;
    void start() override;
    // Builds the dressing of theme `index` (modulo the themes) in place of the one shown.
    void show(int index);
    // The dressing built now, or null.
    engine::Node* shown() const;

private:
    engine::Ref<engine::Node> shown_;
    int shownTheme_ = -1;
};
