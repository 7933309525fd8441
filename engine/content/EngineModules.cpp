/*
 * Links start-up to each engine module's registration function and gives mesh colliders a callback
 * that reads triangles from loaded meshes. Loader registration runs first and guards itself with a
 * static flag, while the component registrations and the mesh source are set again on a repeated
 * call.
 */
#include "engine/content/EngineModules.h"

#include "engine/anim/AnimModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/content/Prefab.h"
#include "engine/content/TextAsset.h"
#include "engine/core/Assets.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/UiModule.h"

namespace engine {

void registerContentLoaders() {
    static bool done = false;
    if (done) return;
    done = true;
    Prefab::registerLoader();
    TextAsset::registerLoader();
}

void registerEngineComponents() {
    registerContentLoaders();
    registerPhysicsComponents();
    registerAnimComponents();
    registerRenderComponents();
    registerUiComponents();
    registerAudioComponents();
    // Physics stands below rendering, so mesh colliders learn their triangles from here.
    MeshCollider::setMeshSource(
        [](const std::string& path, std::vector<vec3>& vertices, std::vector<uint32_t>& indices) {
            // A failed load returns before either output is touched. Positions are copied in mesh
            // order, so the indices still match them.
            auto mesh = Assets::load<Mesh>(path);
            if (!mesh) return false;
            vertices.clear();
            for (auto& v : mesh->vertices()) vertices.push_back(v.position);
            indices = mesh->indices();
            return true;
        });
}

}  // namespace engine
