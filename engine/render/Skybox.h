#pragma once
// Skybox: a gradient sky for the camera on the same node (clear flags Skybox): the colours
// here, or those of `material` when it is a sky material. Without this component the camera
// draws RenderSettings' sky.
#include "engine/core/Component.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class Skybox : public Component {
public:
    ENGINE_COMPONENT(Skybox)
    SkyGradient sky;
    std::shared_ptr<Material> material;  // a sky material overrides `sky`
    void fields(Fields& f) override;
    const SkyGradient& current() const { return material && material->sky ? *material->sky : sky; }
};

}  // namespace engine
