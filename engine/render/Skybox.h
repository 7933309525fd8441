#pragma once
// Skybox: a gradient sky for the camera on the same node (clear flags Skybox). Game themes
// swap the colours at run time; without this component the camera uses RenderSettings::sky.
#include "engine/core/Component.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class Skybox : public Component {
public:
    ENGINE_COMPONENT(Skybox)
    SkyGradient sky;
    void fields(Fields& f) override;
};

}  // namespace engine
