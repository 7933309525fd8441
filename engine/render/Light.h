#pragma once
// Light: the scene's directional light (sun). It shines along its node's forward (+Z). The
// first active light lights the scene; with `shadows` on, opaque meshes cast a shadow map
// that covers RenderSettings::shadowDistance in front of each camera.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Light : public Component {
public:
    ENGINE_COMPONENT(Light)

    Color color{1.f, 0.96f, 0.9f, 1.f};
    float intensity = 1.f;
    bool shadows = true;
    float shadowStrength = 0.6f;  // 0: no darkening, 1: black shadows (ambient still shows)

    void fields(Fields& f) override;
    ~Light() override;
    void onEnable() override;
    void onDisable() override;

    vec3 direction() const;  // the way the light travels, unit length
    static const std::vector<Light*>& all();
};

}  // namespace engine
