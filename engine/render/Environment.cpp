/*
 * Copies the component's values into the world's RenderSettings and takes them out again on
 * disable. The component keeps no link to the settings, so a field edited at run time shows only
 * after another apply().
 */
#include "engine/render/Environment.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/RenderSettings.h"

namespace engine {

void Environment::fields(Fields& f) {
    f("ambient", ambient);
    f("hemisphere", hemisphere);
    f("groundAmbient", groundAmbient);
    f("fogStart", fogStart);
    f("fogEnd", fogEnd);
    f("fogStrength", fogStrength);
}

void Environment::apply() {
    RenderSettings& s = world().service<RenderSettings>();
    s.ambient = ambient;
    // The field itself stays unclamped: a hemisphere of 1.5 is written as 1.
    s.hemisphere = glm::clamp(hemisphere, 0.f, 1.f);
    s.groundAmbient = groundAmbient;
    s.fogStart = fogStart;
    s.fogEnd = fogEnd;
    s.fogStrength = glm::clamp(fogStrength, 0.f, 1.f);
}

void Environment::onEnable() { apply(); }

void Environment::onDisable() {
    // Back to the plain look, so a scene without an Environment draws as it always did.
    RenderSettings& s = world().service<RenderSettings>();
    // A freshly built RenderSettings supplies the defaults, so they are not repeated here.
    const RenderSettings plain(world());
    s.ambient = plain.ambient;
    s.hemisphere = plain.hemisphere;
    s.groundAmbient = plain.groundAmbient;
    s.fogStart = plain.fogStart;
    s.fogEnd = plain.fogEnd;
    s.fogStrength = plain.fogStrength;
}

}  // namespace engine
