#pragma once
// Camera: renders the scene from its node. It looks along the node's +Z (Node::forward) with
// the node's +Y up; the view matrix is lookAt(position, position + forward, up), so in this
// right-handed world the node's +X shows on the left of the picture.
//
// Several cameras draw in order of `depth` (lowest first); each clears as its clearFlags say
// and draws the layers in its cullingMask. Screen points are pixels of the drawable with a
// bottom-left origin (y up), the same space the UI uses (Input::screenPosition()).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class CameraClear { Skybox, SolidColor, DepthOnly, Nothing };
// When a camera runs an attached command buffer: both come after its scene, particles and
// blended meshes (there are no image effects), BeforeImageEffects first.
enum class CameraEvent { BeforeImageEffects, AfterEverything };

class CommandBuffer;

struct Ray {
    vec3 origin{0.f};
    vec3 direction{0, 0, 1};  // unit length
    vec3 point(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    ENGINE_COMPONENT(Camera)

    bool orthographic = false;
    float fieldOfView = 60.f;      // vertical, degrees
    float orthographicSize = 5.f;  // half the visible height, world units
    float nearClip = 0.3f;
    float farClip = 1000.f;
    float depth = 0.f;
    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};  // SolidColor clear (alpha kept for icons)
    uint32_t cullingMask = 0xFFFFFFFFu;               // bit i draws layer i
    vec4 viewport{0, 0, 1, 1};                        // x, y, width, height as fractions of the screen
    bool depthTexture = false;                        // asked for by effects; command buffers get the depth anyway

    void fields(Fields& f) override;
    ~Camera() override;
    void onEnable() override;
    void onDisable() override;

    // The screen in pixels (drawable size; headless: what Input was told, else 540 x 960).
    vec2 screenSize() const;
    // This camera's part of the screen in pixels (x, y = bottom-left corner).
    vec4 pixelRect() const;
    float aspect() const;
    mat4 viewMatrix() const;
    mat4 projectionMatrix() const;
    mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }

    Ray screenPointToRay(vec2 screenPx) const;
    // x, y: screen pixels (y up); z: distance in front of the camera along its forward.
    vec3 worldToScreenPoint(const vec3& world) const;
    // The inverse: z is the distance in front of the camera.
    vec3 screenToWorldPoint(const vec3& screen) const;

    // ---- command buffers, run in the order added
    void addCommandBuffer(CameraEvent event, std::shared_ptr<CommandBuffer> buffer);
    void removeCommandBuffer(CameraEvent event, const std::shared_ptr<CommandBuffer>& buffer);
    void removeCommandBuffers(CameraEvent event);
    const std::vector<std::shared_ptr<CommandBuffer>>& commandBuffers(CameraEvent event) const;
    int commandBufferCount() const;

    // The camera tagged "MainCamera" that is active and enabled, else the active camera with
    // the lowest depth; null when there is none.
    static Camera* main();
    // Every active, enabled camera in creation order.
    static const std::vector<Camera*>& all();

private:
    std::vector<std::shared_ptr<CommandBuffer>> buffers_[2];
};

}  // namespace engine
