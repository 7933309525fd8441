#pragma once
// Math types used across the engine: GLM vectors, quaternions and matrices.
// Angles in the public API are degrees unless a name says otherwise.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using glm::mat4;
using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

// RGBA, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    vec4 toVec4() const { return {r, g, b, a}; }
    static Color fromHex(unsigned rgb, float alpha = 1.f) {
        return {((rgb >> 16) & 0xFF) / 255.f, ((rgb >> 8) & 0xFF) / 255.f, (rgb & 0xFF) / 255.f, alpha};
    }
    bool operator==(const Color&) const = default;
};

// Euler angles in degrees applied as Z, then X, then Y (the usual game-engine convention:
// yaw about Y is outermost), so (0, 90, 0) turns +Z toward +X.
quat eulerToQuat(const vec3& degrees);
vec3 quatToEuler(const quat& q);

// A rotation that turns +Z to `forward` with `up` as close to +Y as it can be.
quat lookRotation(const vec3& forward, const vec3& up = vec3(0, 1, 0));

// Angle in degrees between two directions (0..180).
float angleBetween(const vec3& a, const vec3& b);

inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }
// `v` scaled to length 1, or zero when it is too short to have a direction.
inline vec3 safeNormalize(const vec3& v) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : vec3(0.f);
}
vec3 moveTowards(const vec3& current, const vec3& target, float maxDistance);

}  // namespace engine
