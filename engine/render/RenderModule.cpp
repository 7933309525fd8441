/*
 * Sets up asset loaders on every call, then fills the shared component registry on the first one
 * alone.
 */
#include "engine/render/RenderModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Skybox.h"

namespace engine {

void registerRenderComponents() {
    // Renderer's constructor registers these three as well, so repeats must stay harmless.
    Texture::registerLoader();
    Mesh::registerLoader();
    Material::registerLoader();
    auto& reg = ComponentRegistry::instance();
    // Camera stands for the whole list: registered alone elsewhere beforehand, it would keep the
    // others out.
    if (reg.has(Camera::kTypeName)) return;
    reg.add<Camera>();
    reg.add<Light>();
    reg.add<MeshRenderer>();
    reg.add<ParticleSystem>();
    reg.add<Skybox>();
    reg.add<SkinnedMeshRenderer>();
    reg.add<Environment>();
}

}  // namespace engine
