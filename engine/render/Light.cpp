/*
 * Keeps a shared list of the enabled lights, which all() hands out.
 */
#include "engine/render/Light.h"

#include "engine/core/Fields.h"
#include "engine/render/ActiveList.h"

namespace engine {

using Lights = detail::ActiveList<Light>;

// Removes the light here as well, so destroying it cannot leave a dangling pointer in the list.
Light::~Light() { Lights::remove(this); }

void Light::fields(Fields& f) {
    f("color", color);
    f("intensity", intensity);
    f("shadows", shadows);
    f("shadowStrength", shadowStrength);
}
void Light::onEnable() { Lights::add(this); }
void Light::onDisable() { Lights::remove(this); }
vec3 Light::direction() const { return glm::normalize(node().forward()); }
const std::vector<Light*>& Light::all() { return Lights::items(); }

}  // namespace engine
