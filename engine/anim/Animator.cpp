/*
 * Plays a controller's states on a node tree. Requests and controller transitions all end in
 * beginState or beginTransition, which only record what to play; evaluate() then moves time on,
 * fires events, checks transitions, samples one or two clips and writes the result to the bones.
 * The fresh_ flag tells evaluate() that a state has just begun and must be shown at its exact
 * start. Poses are arrays parallel to bindings_, which grows as clips name new bones, so a pose
 * must be sized after its clip is bound. Warnings pass through warned_, which logs a given problem
 * once per animator.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Indexed by HumanBone, so the order must follow the enum; the assert below compares only the
// counts.
constexpr const char* kHumanBoneNames[] = {"hips", "head", "leftFoot", "rightFoot"};
static_assert(std::size(kHumanBoneNames) == static_cast<size_t>(HumanBone::Count));

// currentStateName returns a reference, so its empty result needs a string that outlives the call.
const std::string kEmpty;

}  // namespace

const char* humanBoneName(HumanBone bone) {
    auto i = static_cast<size_t>(bone);
    return i < std::size(kHumanBoneNames) ? kHumanBoneNames[i] : "";
}

void Animator::fields(Fields& f) {
    f("controller", controller);
    f("speed", speed);
    f("keepStateOnDisable", keepStateOnDisable);
    f("unscaledTime", unscaledTime);
    // The table's names double as field names, so renaming an entry renames the field.
    for (size_t i = 0; i < humanBones.size(); ++i) f(kHumanBoneNames[i], humanBones[i]);
}

void Animator::onEnable() {
    world().service<AnimationSystem>().add(*this);
    // Carries out the reset that onDisable put off, so the default state begins anew when the
    // animator comes back.
    if (needsReset_) reset();
    needsReset_ = false;
}

void Animator::onDisable() {
    // Either lookup may give null, and then there is no list to leave.
    if (World* w = World::currentOrNull())
        if (auto* s = w->findService<AnimationSystem>()) s->remove(*this);
    needsReset_ = !keepStateOnDisable;
}

void Animator::setController(std::shared_ptr<AnimatorController> c) {
    controller = std::move(c);
    // This cache is keyed by clip address. The old controller may free its clips and a new clip
    // could land on the same address, so it must not outlive the controller. The bone bindings
    // stay, with the rest poses they captured.
    clipBindings_.clear();
    reset();
}

// Clears playback and parameters but leaves bindings and bones alone; the next evaluate() starts
// the default state. Triggers start false whatever their default says.
void Animator::reset() {
    current_ = {};
    source_ = {};
    transitioning_ = false;
    sourceFrozen_ = false;
    started_ = false;
    fresh_ = true;
    params_.clear();
    if (controller)
        for (auto& p : controller->parameters)
            params_.push_back(p.type == AnimatorParameterType::Bool && p.defaultValue);
}

// An index of -1, meaning not found or nothing playing, gives null, so callers may pass
// current_.state unchecked.
const AnimatorState* Animator::stateAt(int index) const {
    if (!controller || index < 0 || index >= static_cast<int>(controller->states.size())) return nullptr;
    return &controller->states[static_cast<size_t>(index)];
}

// A state without a clip has length 0; code that divides by the result must test for that.
float Animator::lengthOf(int index) const {
    const AnimatorState* s = stateAt(index);
    return s && s->clip ? s->clip->length : 0.f;
}

// ---- requests

void Animator::play(std::string_view state, int /*layer*/, float normalizedTime) {
    // An unknown name leaves the current state playing.
    int i = controller ? controller->stateIndex(state) : -1;
    if (i < 0) {
        if (warned_.insert("state:" + std::string(state)).second)
            log::warn("animator on '{}': no state '{}' to play", node().name(), state);
        return;
    }
    // Keeps evaluate() from starting the default state over this one.
    started_ = true;
    beginState(i, normalizedTime);
}

void Animator::crossFade(std::string_view state, float normalizedTransition, int layer, float normalizedTime) {
    int i = controller ? controller->stateIndex(state) : -1;
    crossFadeInFixedTime(state, i < 0 ? 0.f : normalizedTransition * lengthOf(i), layer, normalizedTime);
}

void Animator::crossFadeInFixedTime(std::string_view state, float seconds, int /*layer*/, float normalizedTime) {
    int i = controller ? controller->stateIndex(state) : -1;
    if (i < 0) {
        if (warned_.insert("state:" + std::string(state)).second)
            log::warn("animator on '{}': no state '{}' to cross-fade to", node().name(), state);
        return;
    }
    // With nothing to blend from, or no time to blend in, this becomes a plain cut.
    if (!started_ || current_.state < 0 || seconds <= 0) {
        started_ = true;
        beginState(i, normalizedTime);
        return;
    }
    beginTransition(i, seconds, normalizedTime);
}

// Takes a normalized start: 0.5 in a 2 second clip sets the time to 1 second. Any running blend is
// dropped. includeStartEvents_ lets events lying exactly on the start time fire once.
void Animator::beginState(int index, float normalizedTime) {
    current_.state = index;
    current_.time = normalizedTime * lengthOf(index);
    transitioning_ = false;
    sourceFrozen_ = false;
    fresh_ = true;
    includeStartEvents_ = true;
}

void Animator::beginTransition(int index, float seconds, float normalizedTime) {
    // Interrupting a blend: blend on from what is on screen, not from either of its states.
    sourceFrozen_ = transitioning_;
    if (sourceFrozen_)
        frozen_ = last_;
    else
        source_ = current_;
    // Replaced only after source_ has copied it. From here on the target counts as the current
    // state, so its name and time are reported during the whole blend.
    current_.state = index;
    current_.time = normalizedTime * lengthOf(index);
    transitioning_ = true;
    transitionElapsed_ = 0;
    transitionDuration_ = seconds;
    fresh_ = true;
    includeStartEvents_ = true;
}

bool Animator::hasState(std::string_view state) const { return controller && controller->stateIndex(state) >= 0; }

const std::string& Animator::currentStateName() const {
    const AnimatorState* s = stateAt(current_.state);
    return s ? s->name : kEmpty;
}

// During a blend current_ already holds the target, so its name is the next state's name.
const std::string& Animator::nextStateName() const { return transitioning_ ? currentStateName() : kEmpty; }

// Not wrapped, so it keeps growing in a looping clip: 2.5 is halfway through the third loop. Exit
// times are compared with this value.
float Animator::currentNormalizedTime() const {
    float len = lengthOf(current_.state);
    return len > 0 ? current_.time / len : 0.f;
}

float Animator::currentStateLength() const { return lengthOf(current_.state); }

std::vector<std::shared_ptr<AnimationClip>> Animator::animationClips() const {
    return controller ? controller->animationClips() : std::vector<std::shared_ptr<AnimationClip>>{};
}

// ---- parameters

int Animator::parameterIndex(std::string_view name, bool wantTrigger) const {
    int i = controller ? controller->parameterIndex(name) : -1;
    bool isTrigger = i >= 0 && controller->parameters[static_cast<size_t>(i)].type == AnimatorParameterType::Trigger;
    // The type must match as well: setBool on a trigger warns and changes nothing.
    if (i < 0 || isTrigger != wantTrigger) {
        if (warned_.insert("param:" + std::string(name)).second)
            log::warn("animator on '{}': no {} parameter '{}'", node().name(), wantTrigger ? "trigger" : "bool", name);
        return -1;
    }
    // Parameters may have been added to the shared controller since the last reset. Growing the
    // list keeps the present values and starts new ones as false; the cast is there because
    // getBool is const.
    if (params_.size() != controller->parameters.size()) {
        auto& self = const_cast<Animator&>(*this);
        self.params_.resize(controller->parameters.size(), false);
    }
    return i;
}

void Animator::setBool(std::string_view parameter, bool value) {
    if (int i = parameterIndex(parameter, false); i >= 0) params_[static_cast<size_t>(i)] = value;
}

bool Animator::getBool(std::string_view parameter) const {
    int i = parameterIndex(parameter, false);
    return i >= 0 && params_[static_cast<size_t>(i)];
}

// Stays set until a transition with a condition on it fires, or until resetTrigger or a reset.
void Animator::setTrigger(std::string_view parameter) {
    if (int i = parameterIndex(parameter, true); i >= 0) params_[static_cast<size_t>(i)] = true;
}

void Animator::resetTrigger(std::string_view parameter) {
    if (int i = parameterIndex(parameter, true); i >= 0) params_[static_cast<size_t>(i)] = false;
}

// ---- humanoid

Node* Animator::boneTransform(HumanBone bone) const {
    // An unset path gives null. The node is looked up on each call and not cached.
    auto i = static_cast<size_t>(bone);
    if (i >= humanBones.size() || humanBones[i].empty()) return nullptr;
    return node().find(humanBones[i]);
}

void Animator::setHumanBone(HumanBone bone, std::string path) {
    auto i = static_cast<size_t>(bone);
    if (i < humanBones.size()) humanBones[i] = std::move(path);
}

// ---- bindings

void Animator::rebind() {
    // Nodes are looked up again at the next sample, and the transforms they hold then become the
    // new rest pose. last_ goes too, since its entries are matched to bindings by index.
    bindings_.clear();
    bindingIndex_.clear();
    clipBindings_.clear();
    last_ = {};
}

// Rest values are captured on first use, before this animator has written to the bone. A miss is
// stored as -1, so a bone added later is not found until rebind().
int Animator::bindingFor(const std::string& path) {
    if (auto it = bindingIndex_.find(path); it != bindingIndex_.end()) return it->second;
    Node* n = path.empty() ? &node() : node().find(path);
    int index = -1;
    if (n) {
        index = static_cast<int>(bindings_.size());
        bindings_.push_back(Binding{path, n, n->localPosition(), n->localRotation(), n->localScale()});
    } else if (warned_.insert("bone:" + path).second) {
        log::warn("animator on '{}': no bone at '{}'", node().name(), path);
    }
    bindingIndex_.emplace(path, index);
    return index;
}

const std::vector<int>& Animator::bindingsOf(const AnimationClip& clip) {
    auto it = clipBindings_.find(&clip);
    // Only the number of tracks is compared, so after changing a track's path in place call
    // rebind().
    if (it != clipBindings_.end() && it->second.size() == clip.tracks.size()) return it->second;
    std::vector<int> ids;
    ids.reserve(clip.tracks.size());
    for (auto& t : clip.tracks) ids.push_back(bindingFor(t.path));
    return clipBindings_[&clip] = std::move(ids);
}

// Starts every channel at rest with an empty mask. Channels no clip keys thus have a sensible
// value to blend with, yet are not written.
void Animator::resetPose(Pose& pose) const {
    const size_t n = bindings_.size();
    pose.position.resize(n);
    pose.rotation.resize(n);
    pose.scale.resize(n);
    pose.mask.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        pose.position[i] = bindings_[i].restPosition;
        pose.rotation[i] = bindings_[i].restRotation;
        pose.scale[i] = bindings_[i].restScale;
    }
}

void Animator::sample(const Playing& playing, Pose& out) {
    const AnimatorState* s = stateAt(playing.state);
    const AnimationClip* clip = s ? s->clip.get() : nullptr;
    if (clip) bindingsOf(*clip);  // may add bindings: size the pose after
    resetPose(out);
    if (!clip) return;
    // Answered from the cache filled above, so it adds no bindings and out stays the right size.
    const auto& ids = bindingsOf(*clip);
    const float t = clip->wrapTime(playing.time);
    for (size_t k = 0; k < clip->tracks.size(); ++k) {
        int b = ids[k];
        // A missing bone costs only its own track.
        if (b < 0) continue;
        const BoneTrack& tr = clip->tracks[k];
        auto bi = static_cast<size_t>(b);
        if (!tr.positions.empty()) {
            out.position[bi] = AnimationClip::sample(tr.positions, t);
            out.mask[bi] |= kPosition;
        }
        if (!tr.rotations.empty()) {
            out.rotation[bi] = AnimationClip::sample(tr.rotations, t);
            out.mask[bi] |= kRotation;
        }
        if (!tr.scales.empty()) {
            out.scale[bi] = AnimationClip::sample(tr.scales, t);
            out.mask[bi] |= kScale;
        }
    }
}

// Touches only the channels set in the mask, so whatever else moves the other channels is not
// overwritten. The pose may be shorter than bindings_, and a node may be gone.
void Animator::write(const Pose& pose) {
    for (size_t i = 0; i < bindings_.size() && i < pose.mask.size(); ++i) {
        uint8_t m = pose.mask[i];
        if (!m) continue;
        Node* n = bindings_[i].node.get();
        if (!n) continue;
        if (m & kPosition) n->setLocalPosition(pose.position[i]);
        if (m & kRotation) n->setLocalRotation(pose.rotation[i]);
        if (m & kScale) n->setLocalScale(pose.scale[i]);
    }
    // Kept so that a blend interrupted later can go on from exactly what was shown.
    last_ = pose;
}

// ---- time and events

void Animator::fireEvents(const AnimationClip& clip, float from, float to, bool includeFrom) {
    // Covers the span after from up to and including to, so frames 0.3 to 0.4 and 0.4 to 0.5 fire
    // an event at 0.4 once. includeFrom adds the start itself for a state that has just begun.
    if (clip.events.empty() || clip.length <= 0 || to < from) return;
    // Names are gathered before any is called, so a receiver that edits the clip's events does not
    // disturb the search.
    std::vector<std::string> calls;
    auto collect = [&](float a, float b, bool withA) {
        for (auto& e : clip.events)
            if ((e.time > a || (withA && e.time == a)) && e.time <= b) calls.push_back(e.functionName);
    };
    if (!clip.isLooping()) {
        // Both ends stop at the length: in a 1 second clip, 0.9 to 1.3 becomes 0.9 to 1, and the
        // next frame is 1 to 1 and fires nothing.
        float a = std::min(from, clip.length), b = std::min(to, clip.length);
        if (b > a || (includeFrom && a == b)) collect(a, b, includeFrom);
    } else {
        // One pass per loop crossed (at most a few for a very long frame); a new loop fires the
        // events at time 0 again.
        const float len = clip.length;
        // With length 1, 0.9 to 2.1 gives loops 0 to 2 and the spans 0.9 to 1, 0 to 1 and 0 to
        // 0.1. The limit of last - 4 means a very long frame fires at most the last five loops.
        const int64_t first = static_cast<int64_t>(std::floor(from / len));
        const int64_t last = static_cast<int64_t>(std::floor(to / len));
        for (int64_t c = std::max(first, last - 4); c <= last; ++c) {
            float a = c == first ? from - static_cast<float>(c) * len : 0.f;
            float b = c == last ? to - static_cast<float>(c) * len : len;
            collect(a, b, c == first ? includeFrom : true);
        }
    }
    if (calls.empty()) return;
    // Held as Refs because a receiver may destroy components; each is tested again before its
    // call.
    std::vector<Ref<Component>> receivers;
    for (auto& c : node().components()) receivers.emplace_back(c.get());
    for (const auto& name : calls) {
        // Every component is offered the event. callBound stands left of the || so that one taker
        // does not keep the rest from being called.
        bool taken = false;
        for (auto& r : receivers)
            if (Component* c = r.get()) taken = c->callBound(name) || taken;
        if (!taken && warned_.insert("event:" + name).second)
            log::warn("animator on '{}': event '{}' of clip '{}' has no receiver", node().name(), name, clip.name);
    }
}

// Time is left unwrapped here: sampling wraps it, and fireEvents needs the raw values to count
// loops. The state's and the animator's speeds multiply, and a negative product counts as 0, so
// time never runs backwards.
void Animator::advance(Playing& playing, float dt, bool fire) {
    const AnimatorState* s = stateAt(playing.state);
    if (!s) return;
    float from = playing.time;
    playing.time += dt * std::max(0.f, s->speed * speed);
    if (fire && s->clip) fireEvents(*s->clip, from, playing.time, includeStartEvents_);
}

// Does nothing during a blend, so only play and cross-fade requests can interrupt one. The first
// transition that fits wins and ends the search.
void Animator::checkTransitions() {
    const AnimatorState* cur = stateAt(current_.state);
    if (!cur || transitioning_) return;
    for (const auto& t : controller->transitions) {
        bool fromAny = t.from == AnimatorController::kAnyState;
        if (!fromAny && t.from != cur->name) continue;
        // Without this, an any-state transition whose bool stays true would restart its own target
        // again and again.
        if (fromAny && t.to == cur->name && !t.canTransitionToSelf) continue;
        if (t.conditions.empty() && !t.hasExitTime) continue;  // would fire every frame
        int target = controller->stateIndex(t.to);
        if (target < 0) continue;
        // On a 2 second state an exit time of 0.9 is reached at 1.8 seconds and, as time is not
        // wrapped, stays reached in later loops.
        if (t.hasExitTime && currentNormalizedTime() < t.exitTime) continue;
        bool ok = true;
        for (auto& c : t.conditions) {
            int p = controller->parameterIndex(c.parameter);
            // A parameter that does not exist reads as false and so satisfies IfNot.
            bool v = p >= 0 && static_cast<size_t>(p) < params_.size() && params_[static_cast<size_t>(p)];
            if (v != (c.mode == AnimatorCondition::Mode::If)) {
                ok = false;
                break;
            }
        }
        // Triggers are cleared only past this point, so a transition that fails one condition
        // leaves them set for another.
        if (!ok) continue;
        for (auto& c : t.conditions) {  // a trigger is used up by the transition it fires
            int p = controller->parameterIndex(c.parameter);
            if (p >= 0 && controller->parameters[static_cast<size_t>(p)].type == AnimatorParameterType::Trigger)
                params_[static_cast<size_t>(p)] = false;
        }
        // A duration of 0.1 from a 2 second state gives 0.2 seconds. From a state without a clip
        // it gives 0 and so a cut, unless the duration is fixed.
        float seconds = t.fixedDuration ? t.duration : t.duration * lengthOf(current_.state);
        if (seconds <= 0)
            beginState(target, t.offset);
        else
            beginTransition(target, seconds, t.offset);
        return;
    }
}

// ---- the frame

void Animator::evaluate(float dt) {
    if (!controller) return;
    if (params_.size() != controller->parameters.size()) params_.resize(controller->parameters.size(), false);
    if (!started_) {
        // Set before the lookup, so a controller with no states is not tried again each frame;
        // after that it takes a request or a reset to start playing.
        started_ = true;
        int d = controller->defaultStateIndex();
        if (d < 0) return;
        beginState(d, 0);
    }
    if (current_.state < 0) return;

    if (fresh_) {
        // The new state starts exactly where it was asked to; what it blends from plays on.
        fresh_ = false;
        if (transitioning_ && !sourceFrozen_) advance(source_, dt, false);
        // No time passes, but events on the start time fire. fresh_ was cleared first, so a
        // receiver that calls play() sets it again for the test further down.
        advance(current_, 0, true);
    } else {
        if (transitioning_) {
            transitionElapsed_ += dt;
            if (!sourceFrozen_) advance(source_, dt, false);
        }
        advance(current_, dt, true);
    }
    includeStartEvents_ = false;
    // Ends the blend before transitions are checked, so a new one can begin in the same frame.
    if (transitioning_ && transitionElapsed_ >= transitionDuration_) transitioning_ = false;
    checkTransitions();
    if (fresh_) {  // a transition with no blend time began: pose its first frame now
        fresh_ = false;
        // Also runs for a blend begun just now: transitionElapsed_ is still 0, so this frame shows
        // the source at full weight.
        advance(current_, 0, true);
        includeStartEvents_ = false;
    }

    sample(current_, poseA_);
    if (!transitioning_) {
        write(poseA_);
        return;
    }
    if (sourceFrozen_) {
        // The snapshot may predate bindings added since; pad it with rest poses.
        const Pose& frozen = frozen_;
        size_t old = frozen.mask.size();
        // Bones missing from the snapshot keep a zero mask and add only their rest values to the
        // blend.
        resetPose(poseB_);
        for (size_t i = 0; i < old && i < poseB_.mask.size(); ++i) {
            poseB_.position[i] = frozen.position[i];
            poseB_.rotation[i] = frozen.rotation[i];
            poseB_.scale[i] = frozen.scale[i];
            poseB_.mask[i] = frozen.mask[i];
        }
    } else {
        // May bind new bones and so make poseB_ longer than poseA_; the loop below indexes both by
        // the same count.
        sample(source_, poseB_);
        if (poseA_.mask.size() != poseB_.mask.size()) sample(current_, poseA_);  // bindings grew
    }
    // The share of the new state: 0.05 seconds into a 0.2 second blend gives 0.25.
    const float w = transitionDuration_ > 0 ? clamp01(transitionElapsed_ / transitionDuration_) : 1.f;
    Pose& out = poseA_;
    for (size_t i = 0; i < out.mask.size(); ++i) {
        out.position[i] = glm::mix(poseB_.position[i], out.position[i], w);
        out.rotation[i] = glm::slerp(poseB_.rotation[i], out.rotation[i], w);
        out.scale[i] = glm::mix(poseB_.scale[i], out.scale[i], w);
        // A channel counts if either clip keys it. When only one does, the other side holds the
        // rest value, so the channel fades to or from rest.
        out.mask[i] |= poseB_.mask[i];
    }
    write(out);
}

}  // namespace engine
