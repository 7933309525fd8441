#pragma once
// Environment: the scene's ambient light and distance fog, as content sets them. Enabling it
// writes its values into RenderSettings; disabling it puts back the engine's plain defaults.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Environment : public Component {
public:
    ENGINE_COMPONENT(Environment)

    Color ambient{0.45f, 0.47f, 0.52f, 1.f};
    float hemisphere = 0.f;  // see RenderSettings::hemisphere
    Color groundAmbient{0.3f, 0.28f, 0.24f, 1.f};
    float fogStart = 0.f, fogEnd = 0.f;  // view depth; fogEnd <= fogStart: no fog
    float fogStrength = 1.f;

    void fields(Fields& f) override;
    void onEnable() override;
    void onDisable() override;
    // Writes the values into the world's RenderSettings (also after editing them at run time).
    void apply();
};

}  // namespace engine
