#pragma once
// Animator: plays an AnimatorController on the bones below its node.
//
// Evaluated once per frame in Stage::Animate (after routines and tweens, before lateUpdate),
// on game time unless `unscaledTime` is set. A disabled animator leaves the bones where they
// are; when it is enabled again it starts over from the controller's default state with its
// parameters back at their defaults (set keepStateOnDisable to resume instead).
//
// Only the base layer exists; the layer arguments are accepted and ignored. A request (play,
// crossFade) takes effect in the next evaluation, which poses the new state at the requested
// time without advancing it, so a request made during `update` shows in that same frame.
//
// Animation events call Component::callBound(functionName) on every component of this node.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class AnimationClip;
class AnimatorController;
struct AnimatorState;

enum class HumanBone { Hips, Head, LeftFoot, RightFoot, Count };
const char* humanBoneName(HumanBone bone);

class Animator : public Component {
public:
    ENGINE_COMPONENT(Animator)

    // ---- content fields
    std::shared_ptr<AnimatorController> controller;  // "controller": an asset path
    float speed = 1;                                 // "speed"
    bool keepStateOnDisable = false;                 // "keepStateOnDisable"
    bool unscaledTime = false;                       // "unscaledTime"
    // "hips", "head", "leftFoot", "rightFoot": bone paths relative to this node.
    std::array<std::string, static_cast<size_t>(HumanBone::Count)> humanBones;

    void fields(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

    // Swaps the controller and starts from its default state.
    void setController(std::shared_ptr<AnimatorController> c);

    // ---- playing states
    // Switches at once to `state`, starting at `normalizedTime` (0 = its beginning).
    void play(std::string_view state, int layer = -1, float normalizedTime = 0);
    // Blends from the current pose into `state` over `normalizedTransition` of that state's
    // length. Interrupting a running blend starts the new one from the pose on screen.
    void crossFade(std::string_view state, float normalizedTransition, int layer = -1, float normalizedTime = 0);
    void crossFadeInFixedTime(std::string_view state, float seconds, int layer = -1, float normalizedTime = 0);

    bool hasState(std::string_view state) const;
    const std::string& currentStateName() const;  // "" before the first evaluation
    float currentNormalizedTime() const;          // grows past 1 as the state plays on
    float currentStateLength() const;             // seconds at speed 1; 0 without a clip
    bool isInTransition() const { return transitioning_; }
    const std::string& nextStateName() const;  // target of the running blend, or ""

    // ---- parameters (unknown names are logged once and ignored)
    void setBool(std::string_view parameter, bool value);
    bool getBool(std::string_view parameter) const;
    void setTrigger(std::string_view parameter);
    void resetTrigger(std::string_view parameter);

    // ---- humanoid roles
    Node* boneTransform(HumanBone bone) const;
    void setHumanBone(HumanBone bone, std::string path);

    // One frame of animation; AnimationSystem calls it. Public for tools and tests.
    void evaluate(float dt);
    // Forgets the bone bindings (call after the skeleton below this node changed).
    void rebind();

    // Every clip of the controller, in its clip order.
    std::vector<std::shared_ptr<AnimationClip>> animationClips() const;

private:
    struct Binding {
        std::string path;
        Ref<Node> node;
        vec3 restPosition{0.f};
        quat restRotation{1, 0, 0, 0};
        vec3 restScale{1.f};
    };
    enum Channel : uint8_t { kPosition = 1, kRotation = 2, kScale = 4 };
    struct Pose {
        std::vector<vec3> position;
        std::vector<quat> rotation;
        std::vector<vec3> scale;
        std::vector<uint8_t> mask;
    };
    struct Playing {
        int state = -1;
        float time = 0;  // seconds of clip time played, before wrapping
    };

    const AnimatorState* stateAt(int index) const;
    float lengthOf(int index) const;
    int bindingFor(const std::string& path);
    const std::vector<int>& bindingsOf(const AnimationClip& clip);
    void resetPose(Pose& pose) const;
    void sample(const Playing& playing, Pose& out);
    void advance(Playing& playing, float dt, bool fire);
    void fireEvents(const AnimationClip& clip, float from, float to, bool includeFrom);
    void beginState(int index, float normalizedTime);
    void beginTransition(int index, float seconds, float normalizedTime);
    void checkTransitions();
    void reset();
    void write(const Pose& pose);
    int parameterIndex(std::string_view name, bool wantTrigger) const;

    Playing current_;
    Playing source_;
    bool transitioning_ = false;
    bool sourceFrozen_ = false;  // blending from a snapshot (a blend was interrupted)
    float transitionElapsed_ = 0;
    float transitionDuration_ = 0;
    bool fresh_ = true;  // the current request has not been posed yet
    bool includeStartEvents_ = true;
    bool needsReset_ = false;
    bool started_ = false;
    std::vector<bool> params_;
    std::vector<Binding> bindings_;
    std::unordered_map<std::string, int> bindingIndex_;
    std::unordered_map<const AnimationClip*, std::vector<int>> clipBindings_;
    Pose poseA_, poseB_, last_, frozen_;
    mutable std::unordered_set<std::string> warned_;
};

}  // namespace engine
