#pragma once
// AnimationClip: keyed tracks of bone positions, rotations and scales, a length, a wrap mode
// and events. Bones are named by their node path relative to the animating node ("Hips/Spine").
// Clips come from content (engine/anim/AnimationLoader.h) or are built in code:
//
//   auto clip = std::make_shared<AnimationClip>("Walk");
//   clip->addRotationKey("Hips/LeftLeg", 0.f, eulerToQuat({30, 0, 0}));
//   clip->addRotationKey("Hips/LeftLeg", 0.5f, eulerToQuat({-30, 0, 0}));
//   clip->wrapMode = WrapMode::Loop;
//   clip->recalculateLength();
//
// A clip is shared by every animator that plays it; its wrap mode is read each time it is
// sampled, so changing it at run time changes every player at once.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class WrapMode { Once, Loop, PingPong, ClampForever };

const char* wrapModeName(WrapMode mode);
std::optional<WrapMode> wrapModeFromName(std::string_view name);

template <class T>
struct Keyframe {
    float time = 0;
    T value{};
};

struct BoneTrack {
    std::string path;
    std::vector<Keyframe<vec3>> positions;
    std::vector<Keyframe<quat>> rotations;
    std::vector<Keyframe<vec3>> scales;
};

// Calls the named operation on the animating node's components (Component::callBound).
struct AnimationEvent {
    std::string functionName;
    float time = 0;  // seconds into the clip
};

class AnimationClip {
public:
    AnimationClip() = default;
    explicit AnimationClip(std::string clipName) : name(std::move(clipName)) {}

    std::string name;
    float length = 0;  // seconds
    WrapMode wrapMode = WrapMode::Once;
    std::vector<BoneTrack> tracks;
    std::vector<AnimationEvent> events;  // in time order

    bool isLooping() const { return wrapMode == WrapMode::Loop || wrapMode == WrapMode::PingPong; }

    // The track of a bone, made on first use. Keys may be added in any order.
    BoneTrack& track(std::string_view path);
    const BoneTrack* findTrack(std::string_view path) const;
    void addPositionKey(std::string_view path, float time, const vec3& value);
    void addRotationKey(std::string_view path, float time, const quat& value);
    void addScaleKey(std::string_view path, float time, const vec3& value);
    void addEvent(std::string functionName, float time);  // keeps events in time order
    // length = the time of the last key (or event).
    void recalculateLength();

    // Time inside the clip for `seconds` of play, after the wrap mode.
    float wrapTime(float seconds) const;

    static vec3 sample(const std::vector<Keyframe<vec3>>& keys, float time);
    static quat sample(const std::vector<Keyframe<quat>>& keys, float time);
};

}  // namespace engine
