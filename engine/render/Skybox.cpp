/*
 * Ties content field names to the gradient's three colours, its exponent and the overriding
 * material.
 */
#include "engine/render/Skybox.h"

#include "engine/core/Fields.h"

namespace engine {

void Skybox::fields(Fields& f) {
    f("topColor", sky.top);
    f("horizonColor", sky.horizon);
    f("bottomColor", sky.bottom);
    f("exponent", sky.exponent);
    f("material", material);
}

}  // namespace engine
