#pragma once
// Outliner: soft coloured outlines around chosen meshes, laid over the image of the camera on
// the same node. Each group of outlined objects records one command buffer: silhouettes into
// an image `offset` times smaller than the camera's, blurred across and down, then laid over
// the camera image in the group's colour, fainter (`occludedOutlineOpacity`) where the object
// is hidden behind the scene.
//
// The buffers are recorded by CreateCommandBuffer (init, RemoveOutlinedObject,
// ClearAllOutlinedObjects); AddOutlinedObject alone records nothing, so a caller that wants the
// new object outlined at once rebuilds after adding it. `outlineColor` and `blurSize` need an
// entry per group (a missing one falls back to the last, or to white and 1).
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace engine {
class CommandBuffer;
class Material;
class MeshRenderer;
}  // namespace engine

class Outliner : public engine::Component {
public:
    ENGINE_COMPONENT(Outliner)

    struct OutlinedObject {
        std::vector<engine::Ref<engine::MeshRenderer>> renderers;
    };
    using Group = std::vector<std::shared_ptr<OutlinedObject>>;

    std::vector<engine::Color> outlineColor;
    float occludedOutlineOpacity = 0.3f;
    std::vector<float> blurSize;
    float alphaCutoff = 0.1f;
    engine::CameraEvent bufferDrawEvent = engine::CameraEvent::BeforeImageEffects;
    std::vector<std::shared_ptr<engine::CommandBuffer>> commandBuffer;
    std::vector<std::shared_ptr<engine::Material>> outlineMaterial;
    engine::Ref<engine::Camera> cam;
    std::vector<Group> outlinedObjects;
    std::vector<engine::Ref<engine::Node>> parent;
    int offset = 4;

    void fields(engine::Fields& f) override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    void AddOutlinedObject(std::shared_ptr<OutlinedObject> obj);
    void RemoveOutlinedObject(const std::shared_ptr<OutlinedObject>& obj);
    void ClearAllOutlinedObjects();
    void init();
    void CreateCommandBuffer();
    void Cleanup();

    // The blur step of the shader for a blur width, on an image `width` pixels wide.
    static float blurStep(float blurSize, int width, int offset) {
        return blurSize * float(width) / (float(offset) * 1080.f * 0.5f);
    }

private:
    bool depthAsked_ = false;
};

// OutlinerObject: puts every mesh of its object and its descendants (as they are at creation)
// into the scene's first Outliner while enabled.
class OutlinerObject : public engine::Component {
public:
    ENGINE_COMPONENT(OutlinerObject)
    engine::Ref<Outliner> outliner;
    std::shared_ptr<Outliner::OutlinedObject> outlinedObject;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
};

void registerOutlineComponents();
