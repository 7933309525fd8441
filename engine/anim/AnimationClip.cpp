/*
 * Builds a clip's keyframe tracks and events, and reads values back at a given time. Insertion
 * keeps every list sorted by time; the binary search behind sample() and the back() lookups in
 * recalculateLength() depend on that order. Adding keys or events leaves `length` alone, so
 * recalculateLength() has to follow before wrapTime() covers the new range. sample() doesn't wrap,
 * so a running clock goes through wrapTime() first.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Must keep the order of WrapMode's values: both name lookups cast between index and enum.
constexpr const char* kWrapNames[] = {"Once", "Loop", "PingPong", "ClampForever"};

template <class T>
void insertKey(std::vector<Keyframe<T>>& keys, float time, const T& value) {
    // Finds the first key later than `time`, so a key at exactly `time` can only be the one just
    // before it.
    auto it =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe<T>& k) { return t < k.time; });
    if (it != keys.begin() && std::prev(it)->time == time) {
        std::prev(it)->value = value;  // a second key at the same time replaces the first
        return;
    }
    keys.insert(it, Keyframe<T>{time, value});
}

// Index of the last key at or before `time` and the blend toward the next one.
template <class T>
std::pair<size_t, float> locate(const std::vector<Keyframe<T>>& keys, float time) {
    auto it =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe<T>& k) { return t < k.time; });
    // Times before the first key hold the first value, and times past the last hold the last. In
    // between, keys at 0, 1 and 3 with time 1.5 give index 1 and blend 0.5 / 2 = 0.25.
    if (it == keys.begin()) return {0, 0.f};
    size_t i = static_cast<size_t>(it - keys.begin()) - 1;
    if (i + 1 >= keys.size()) return {i, 0.f};
    float span = keys[i + 1].time - keys[i].time;
    return {i, span > 0 ? (time - keys[i].time) / span : 0.f};
}

}  // namespace

const char* wrapModeName(WrapMode mode) {
    auto i = static_cast<size_t>(mode);
    return i < std::size(kWrapNames) ? kWrapNames[i] : "Once";
}

std::optional<WrapMode> wrapModeFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(kWrapNames); ++i)
        if (name == kWrapNames[i]) return static_cast<WrapMode>(i);
    return std::nullopt;
}

BoneTrack& AnimationClip::track(std::string_view path) {
    for (auto& t : tracks)
        if (t.path == path) return t;
    tracks.push_back(BoneTrack{std::string(path), {}, {}, {}});
    return tracks.back();
}

const BoneTrack* AnimationClip::findTrack(std::string_view path) const {
    for (auto& t : tracks)
        if (t.path == path) return &t;
    return nullptr;
}

void AnimationClip::addPositionKey(std::string_view path, float time, const vec3& value) {
    insertKey(track(path).positions, time, value);
}
void AnimationClip::addRotationKey(std::string_view path, float time, const quat& value) {
    // Normalised because slerp expects unit quaternions.
    insertKey(track(path).rotations, time, glm::normalize(value));
}
void AnimationClip::addScaleKey(std::string_view path, float time, const vec3& value) {
    insertKey(track(path).scales, time, value);
}

// Unlike keys, events at the same time are all kept, in the order they were added.
void AnimationClip::addEvent(std::string functionName, float time) {
    auto it = std::upper_bound(events.begin(), events.end(), time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events.insert(it, AnimationEvent{std::move(functionName), time});
}

void AnimationClip::recalculateLength() {
    float last = 0;
    for (auto& t : tracks) {
        if (!t.positions.empty()) last = std::max(last, t.positions.back().time);
        if (!t.rotations.empty()) last = std::max(last, t.rotations.back().time);
        if (!t.scales.empty()) last = std::max(last, t.scales.back().time);
    }
    // An event after the last key lengthens the clip, so its time stays within reach.
    for (auto& e : events) last = std::max(last, e.time);
    length = last;
}

float AnimationClip::wrapTime(float seconds) const {
    // Also keeps fmod below from dividing by zero, which would give NaN.
    if (length <= 0) return 0;
    switch (wrapMode) {
        case WrapMode::Loop: {
            // With length 2, 5 becomes 1 and -0.5 becomes 1.5; exactly 2 starts over at 0.
            float t = std::fmod(seconds, length);
            return t < 0 ? t + length : t;
        }
        case WrapMode::PingPong: {
            // One cycle is there and back: with length 2, 3 becomes 4 - 3 = 1.
            float t = std::fmod(seconds, 2 * length);
            if (t < 0) t += 2 * length;
            return t <= length ? t : 2 * length - t;
        }
        case WrapMode::Once:
        case WrapMode::ClampForever:
            break;
    }
    return std::clamp(seconds, 0.f, length);  // a clip played once holds its last pose
}

vec3 AnimationClip::sample(const std::vector<Keyframe<vec3>>& keys, float time) {
    if (keys.empty()) return vec3(0.f);
    auto [i, f] = locate(keys, time);
    // locate() gives a blend of 0 at the last key, so keys[i + 1] is read only when it exists.
    if (f <= 0) return keys[i].value;
    return glm::mix(keys[i].value, keys[i + 1].value, f);
}

quat AnimationClip::sample(const std::vector<Keyframe<quat>>& keys, float time) {
    if (keys.empty()) return quat(1, 0, 0, 0);
    auto [i, f] = locate(keys, time);
    if (f <= 0) return keys[i].value;
    return glm::slerp(keys[i].value, keys[i + 1].value, f);
}

}  // namespace engine
