#pragma once
// Skybox: a gradient sky for the camera on the same node (clear flags Skybox): the colours
// here, or `material`'s sky when one is set. It overrides the scene's sky
// (RenderSettings::skybox) for this camera; without it the camera draws the scene's sky.
#include "engine/core/Component.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class Skybox : public Component {
public:
    ENGINE_COMPONENT(Skybox)
    SkyGradient sky;
    std::shared_ptr<Material> material;  // overrides `sky` (Material::skyGradient)
    void fields(Fields& f) override;
    SkyGradient current() const { return material ? material->skyGradient() : sky; }
};

}  // namespace engine
