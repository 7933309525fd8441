/*
 * Turns a node's position and direction, together with the camera's settings, into view and
 * projection matrices, and converts points between screen pixels and the world. The conversions
 * all go through pixelRect(), so a camera that covers part of the screen uses its own rectangle.
 * Enabled cameras sit in a shared list that onEnable() and onDisable() maintain and main()
 * searches. Command buffers are kept per event, in the order they were added.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/ActiveList.h"
#include "engine/render/Renderer.h"

namespace engine {

using Cameras = detail::ActiveList<Camera>;

// Normally onDisable has removed it already; this covers a component that never got there.
Camera::~Camera() { Cameras::remove(this); }

void Camera::fields(Fields& f) {
    f("orthographic", orthographic);
    f("fieldOfView", fieldOfView);
    f("orthographicSize", orthographicSize);
    f("nearClip", nearClip);
    f("farClip", farClip);
    f("depth", depth);
    f("clearFlags", clearFlags);
    f("backgroundColor", backgroundColor);
    // The mask passes through an int and is written back, so one function serves both loading and
    // saving. The bits survive: a mask with all 32 set shows as -1.
    int mask = static_cast<int>(cullingMask);
    f("cullingMask", mask);
    cullingMask = static_cast<uint32_t>(mask);
    f("viewport", viewport);
}

void Camera::onEnable() { Cameras::add(this); }
void Camera::onDisable() { Cameras::remove(this); }
const std::vector<Camera*>& Camera::all() { return Cameras::items(); }

// Null is ignored. A buffer added twice is held twice, and removeCommandBuffer() takes out both.
void Camera::addCommandBuffer(CameraEvent event, std::shared_ptr<CommandBuffer> buffer) {
    if (buffer) buffers_[int(event)].push_back(std::move(buffer));
}

void Camera::removeCommandBuffer(CameraEvent event, const std::shared_ptr<CommandBuffer>& buffer) {
    auto& v = buffers_[int(event)];
    v.erase(std::remove(v.begin(), v.end(), buffer), v.end());
}

void Camera::removeCommandBuffers(CameraEvent event) { buffers_[int(event)].clear(); }

const std::vector<std::shared_ptr<CommandBuffer>>& Camera::commandBuffers(CameraEvent event) const {
    return buffers_[int(event)];
}

int Camera::commandBufferCount() const { return int(buffers_[0].size() + buffers_[1].size()); }

// The first active camera tagged MainCamera wins whatever its depth. Without one the lowest depth
// wins, and on a tie the one earlier in the list; null when no camera is active.
Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : Cameras::items()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->node().compareTag("MainCamera")) return c;
        if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

vec2 Camera::screenSize() const { return Renderer::screenSizeOf(world()); }

// The viewport is in fractions of the screen: x = 0.5 and z = 0.5 on a screen 1080 wide give a
// rectangle that starts at 540 and is 540 wide.
vec4 Camera::pixelRect() const {
    const vec2 s = screenSize();
    return {viewport.x * s.x, viewport.y * s.y, viewport.z * s.x, viewport.w * s.y};
}

float Camera::aspect() const {
    const vec4 r = pixelRect();
    // An empty rectangle gives 1, so the projection does not divide by zero.
    return r.w > 0 ? r.z / r.w : 1.f;
}

mat4 Camera::viewMatrix() const {
    const Node& n = node();
    const vec3 p = n.position();
    return glm::lookAt(p, p + n.forward(), n.up());
}

mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (orthographic) {
        // orthographicSize is half the height: 5 with an aspect of 0.5 shows 10 units up and 5
        // across.
        const float h = orthographicSize, w = h * a;
        return glm::ortho(-w, w, -h, h, nearClip, farClip);
    }
    return glm::perspective(glm::radians(fieldOfView), a, nearClip, farClip);
}

Ray Camera::screenPointToRay(vec2 screenPx) const {
    const vec4 r = pixelRect();
    // Maps the rectangle to -1..1, so its centre gives 0. The lower bound of one pixel guards the
    // division.
    const vec2 ndc{(screenPx.x - r.x) / std::max(r.z, 1.f) * 2.f - 1.f,
                   (screenPx.y - r.y) / std::max(r.w, 1.f) * 2.f - 1.f};
    const mat4 inv = glm::inverse(viewProjection());
    vec4 nearP = inv * vec4(ndc, -1.f, 1.f);
    vec4 farP = inv * vec4(ndc, 1.f, 1.f);
    // The inverse projection leaves a w other than 1, which has to be divided out before the
    // points can be subtracted.
    nearP /= nearP.w;
    farP /= farP.w;
    Ray ray;
    ray.direction = glm::normalize(vec3(farP) - vec3(nearP));
    // Perspective rays start at the camera itself (what a tap "from the camera" means);
    // orthographic ones on the near plane, where they are parallel.
    ray.origin = orthographic ? vec3(nearP) : node().position();
    return ray;
}

vec3 Camera::worldToScreenPoint(const vec3& world) const {
    const vec4 clip = viewProjection() * vec4(world, 1.f);
    const vec4 r = pixelRect();
    // A point level with a perspective camera has w near 0; the tiny value keeps the division
    // finite.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    const vec2 ndc = vec2(clip) / w;
    // Negative for points behind the camera, which the x and y alone would not reveal.
    const float dist = glm::dot(world - node().position(), node().forward());
    return {r.x + (ndc.x * 0.5f + 0.5f) * r.z, r.y + (ndc.y * 0.5f + 0.5f) * r.w, dist};
}

vec3 Camera::screenToWorldPoint(const vec3& screen) const {
    const Ray ray = screenPointToRay(vec2(screen));
    // The ray starts on the near plane, while z counts from the camera: z = 10 with nearClip = 1
    // goes 9 units along.
    if (orthographic) return ray.origin + ray.direction * (screen.z - nearClip);
    // z is the distance along the camera's forward, not along the ray.
    const float along = glm::dot(ray.direction, node().forward());
    return ray.origin + ray.direction * (screen.z / std::max(along, 1e-6f));
}

}  // namespace engine
