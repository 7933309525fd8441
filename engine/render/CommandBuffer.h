#pragma once
// CommandBuffer: a recorded list of drawing steps a camera runs after it has drawn its scene
// (Camera::addCommandBuffer). Used for effects drawn from the scene's own meshes, such as
// outlines: draw chosen renderers into small off-screen images, filter them, and lay the
// result over the camera image.
//
// Images are named temporaries (getTemporaryRT / releaseTemporaryRT) of 8-bit RGBA; the id
// kCameraTarget is the camera's own part of the screen. Drawing uses a material's shader by
// name; the engine's built-in effect shaders are listed in Material.h. Recording touches no
// GPU state, so buffers can be built and inspected headless.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"

namespace engine {

class MeshRenderer;

struct RenderCommand {
    enum class Kind { GetTemporary, ReleaseTemporary, SetTarget, ClearTarget, SetGlobal, DrawRenderer, Blit };
    Kind kind = Kind::SetTarget;
    std::string id;      // image (GetTemporary, ReleaseTemporary, SetTarget, Blit source) or global name
    std::string target;  // Blit destination
    int width = 0, height = 0;
    bool bilinear = true;
    bool cameraDepth = false;  // SetTarget: depth-test against the camera's scene
    bool clearColor = false, clearDepth = false;
    Color color{0, 0, 0, 0};
    vec4 value{0.f};  // SetGlobal
    Ref<MeshRenderer> renderer;
    std::shared_ptr<Material> material;
    int subMesh = 0;
    int pass = 0;
};

class CommandBuffer {
public:
    static constexpr const char* kCameraTarget = "CameraTarget";

    CommandBuffer() = default;
    explicit CommandBuffer(std::string n) : name(std::move(n)) {}

    std::string name;

    void clear() { commands_.clear(); }
    void getTemporaryRT(const std::string& id, int width, int height, bool bilinear = true);
    void releaseTemporaryRT(const std::string& id);
    // Later draws and blits without a destination go to `id`. With cameraDepth the image
    // gets the depth of the camera's opaque scene, so pass-with-depth draws hide behind it.
    void setRenderTarget(const std::string& id, bool cameraDepth = false);
    void clearRenderTarget(bool depth, bool color, const Color& clearColor);
    void setGlobalFloat(const std::string& name, float v) { setGlobalVector(name, vec4(v, 0, 0, 0)); }
    void setGlobalVector(const std::string& name, const vec4& v);
    void setGlobalColor(const std::string& name, const Color& c) { setGlobalVector(name, c.toVec4()); }
    void drawRenderer(MeshRenderer* renderer, std::shared_ptr<Material> material, int subMesh = 0, int pass = 0);
    // Draws `source` over the whole of `destination` through a pass of `material`.
    void blit(const std::string& source, const std::string& destination, std::shared_ptr<Material> material,
              int pass = 0);

    const std::vector<RenderCommand>& commands() const { return commands_; }

private:
    std::vector<RenderCommand> commands_;
};

}  // namespace engine
