/*
 * Converts between Euler angles, directions and quaternions, with degrees outside and radians
 * inside, and adds small vector helpers. The functions share no state. eulerToQuat and quatToEuler
 * must keep the same Y * X * Z order, or a round trip would change the rotation.
 */
#include "engine/core/Math.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include <cmath>

namespace engine {

quat eulerToQuat(const vec3& d) {
    const vec3 r = glm::radians(d);
    // Z first, then X, then Y: q = qy * qx * qz
    quat qx = glm::angleAxis(r.x, vec3(1, 0, 0));
    quat qy = glm::angleAxis(r.y, vec3(0, 1, 0));
    quat qz = glm::angleAxis(r.z, vec3(0, 0, 1));
    return qy * qx * qz;
}

vec3 quatToEuler(const quat& qIn) {
    quat q = glm::normalize(qIn);
    // Inverse of R = Ry * Rx * Rz.
    mat4 m = glm::mat4_cast(q);
    float x, y, z;
    glm::extractEulerAngleYXZ(m, y, x, z);
    vec3 deg = glm::degrees(vec3(x, y, z));
    // fmod keeps the sign, so -90 becomes 270; values from 359.9999 up become 0, so rounding noise
    // does not read as a full turn.
    auto wrap = [](float a) {
        a = std::fmod(a, 360.f);
        if (a < 0) a += 360.f;
        if (a >= 359.9999f) a = 0;
        return a;
    };
    return {wrap(deg.x), wrap(deg.y), wrap(deg.z)};
}

quat lookRotation(const vec3& forwardIn, const vec3& upIn) {
    if (glm::length(forwardIn) < 1e-6f) return quat(1, 0, 0, 0);
    vec3 f = glm::normalize(forwardIn);
    vec3 up = upIn;
    // An `up` along `f` would make the cross product vanish. Looking straight up with the default
    // `up` therefore uses +Z.
    if (std::abs(glm::dot(f, glm::normalize(up))) > 0.9999f) up = std::abs(f.y) < 0.9f ? vec3(0, 1, 0) : vec3(0, 0, 1);
    vec3 r = glm::normalize(glm::cross(up, f));
    vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: +X -> r, +Y -> u, +Z -> f
    return glm::normalize(glm::quat_cast(m));
}

float angleBetween(const vec3& a, const vec3& b) {
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-12f || lb < 1e-12f) return 0;
    // Rounding can push the cosine just past 1, where acos gives NaN.
    float c = glm::clamp(glm::dot(a, b) / (la * lb), -1.f, 1.f);
    return glm::degrees(std::acos(c));
}

vec3 moveTowards(const vec3& current, const vec3& target, float maxDistance) {
    vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDistance || len < 1e-9f) return target;
    return current + d / len * maxDistance;
}

}  // namespace engine
