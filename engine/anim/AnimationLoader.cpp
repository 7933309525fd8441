/*
 * Turns clip and controller JSON into objects and back again. The parsers read without exceptions:
 * text that is not a JSON object gives null, while a bad entry inside a good object costs only
 * that entry. A controller is read in a fixed order of parameters, states, then transitions,
 * because transitions are checked against the first two. Reading its states loads their clips
 * through Assets, which leads back to the clip parser registered at the end. The writers leave out
 * most values that the parsers would fill in themselves.
 */
#include "engine/anim/AnimationLoader.h"

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

// A missing key and a value of the wrong type both give the fallback, with no warning: "name": 5
// is read as if it were absent.
std::string str(const json& j, const char* key, std::string fallback = {}) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::move(fallback);
}

// Whole numbers pass too, so 1 and 1.0 read the same.
float num(const json& j, const char* key, float fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

// Only JSON true and false count; a 0 or 1 gives the fallback.
bool flag(const json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// The size must match exactly. This is how the rotation reader tells five-number rows from
// four-number ones, and it makes the fixed indexes used on a row valid.
bool numbers(const json& row, size_t n) {
    if (!row.is_array() || row.size() != n) return false;
    for (auto& v : row)
        if (!v.is_number()) return false;
    return true;
}

// Gives the default name of a clip or controller: "Anim/Enemy/Enemy.controller.json" becomes
// "Enemy.controller.json", then "Enemy".
std::string fileName(std::string_view source) {
    std::string s(source);
    auto slash = s.find_last_of('/');
    if (slash != std::string::npos) s = s.substr(slash + 1);
    // Cuts at the first dot, not the last, so a double ending such as ".controller.json" goes as a
    // whole.
    auto dot = s.find('.');
    return dot == std::string::npos ? s : s.substr(0, dot);
}

// Shared by positions and scales, which differ only in where add puts the key. An absent key is
// normal and stays silent; a bad row is logged with its index and the rows after it are still
// read.
void readVecKeys(const json& track, const char* key, std::string_view source, size_t trackIndex,
                 const std::function<void(float, vec3)>& add) {
    auto it = track.find(key);
    if (it == track.end()) return;
    if (!it->is_array()) {
        log::warn("{}: tracks[{}].{} is not an array; skipped", source, trackIndex, key);
        return;
    }
    for (size_t k = 0; k < it->size(); ++k) {
        const json& row = (*it)[k];
        if (!numbers(row, 4)) {
            log::warn("{}: tracks[{}].{}[{}] should be [time, x, y, z]; skipped", source, trackIndex, key, k);
            continue;
        }
        add(row[0].get<float>(), vec3(row[1].get<float>(), row[2].get<float>(), row[3].get<float>()));
    }
}

}  // namespace

std::shared_ptr<AnimationClip> parseAnimationClip(std::string_view text, std::string_view source) {
    // The null callback and the false turn exceptions off: malformed text gives a discarded value,
    // which the next line tests.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log::error("{}: not a JSON object; the clip is not loaded", source);
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>(str(j, "name", fileName(source)));
    std::string wrap = str(j, "wrapMode", "Once");
    // An unknown name leaves the clip's own default, Once, in place.
    if (auto m = wrapModeFromName(wrap))
        clip->wrapMode = *m;
    else
        log::warn("{}: unknown wrapMode '{}'; using Once", source, wrap);

    if (auto it = j.find("tracks"); it != j.end() && it->is_array()) {
        for (size_t i = 0; i < it->size(); ++i) {
            const json& t = (*it)[i];
            // The order of these tests matters: operator[] on a const json object needs the key to
            // exist, so contains must come first.
            if (!t.is_object() || !t.contains("path") || !t["path"].is_string()) {
                log::warn("{}: tracks[{}] has no text \"path\"; skipped", source, i);
                continue;
            }
            std::string path = t["path"].get<std::string>();
            // Makes the track even when no keys follow, so a bone listed without keys is kept and
            // written out again.
            clip->track(path);
            readVecKeys(t, "position", source, i, [&](float time, vec3 v) { clip->addPositionKey(path, time, v); });
            readVecKeys(t, "scale", source, i, [&](float time, vec3 v) { clip->addScaleKey(path, time, v); });
            if (auto r = t.find("rotation"); r != t.end() && r->is_array()) {
                for (size_t k = 0; k < r->size(); ++k) {
                    const json& row = (*r)[k];
                    // Five numbers are a time and a quaternion: [0.5, 0, 0, 0, 1] is no rotation
                    // at half a second.
                    if (numbers(row, 5)) {
                        // Stored x, y, z, w; GLM's constructor takes w first.
                        clip->addRotationKey(
                            path, row[0].get<float>(),
                            quat(row[4].get<float>(), row[1].get<float>(), row[2].get<float>(), row[3].get<float>()));
                    } else if (numbers(row, 4)) {
                        // Four numbers are a time and Euler degrees: [0.5, -30, 0, 0] turns -30
                        // about x. The clip holds only the quaternion, so writeAnimationClip puts
                        // such a row out in the five-number form.
                        clip->addRotationKey(
                            path, row[0].get<float>(),
                            eulerToQuat(vec3(row[1].get<float>(), row[2].get<float>(), row[3].get<float>())));
                    } else {
                        log::warn("{}: tracks[{}].rotation[{}] should be [time, x, y, z, w]; skipped", source, i, k);
                    }
                }
            }
        }
    } else if (j.contains("tracks")) {
        log::warn("{}: \"tracks\" is not an array; the clip has no tracks", source);
    }

    if (auto it = j.find("events"); it != j.end() && it->is_array()) {
        for (size_t i = 0; i < it->size(); ++i) {
            const json& e = (*it)[i];
            std::string fn = e.is_object() ? str(e, "function") : std::string();
            // An entry that is not an object has already given an empty fn, so the lookups of
            // "time" run only on objects.
            if (fn.empty() || !e.contains("time") || !e["time"].is_number()) {
                log::warn("{}: events[{}] needs \"function\" and \"time\"; skipped", source, i);
                continue;
            }
            clip->addEvent(fn, e["time"].get<float>());
        }
    }
    // The derived length comes first so that it can serve as the fallback. With the last key at
    // 0.8 and an event at 1.2 it is 1.2, unless the file gives a numeric "length", which wins even
    // when it is shorter.
    clip->recalculateLength();
    clip->length = num(j, "length", clip->length);
    // Zero is a length the Animator copes with: normalized time then reads 0 and no events fire.
    if (clip->length < 0) {
        log::warn("{}: negative length; using 0", source);
        clip->length = 0;
    }
    return clip;
}

// Uses ordered_json so that keys come out in the order they are set here; plain json would sort
// them by name. The length is written even when it equals the derived one.
std::string writeAnimationClip(const AnimationClip& clip) {
    ojson j;
    j["name"] = clip.name;
    j["length"] = clip.length;
    j["wrapMode"] = wrapModeName(clip.wrapMode);
    ojson tracks = ojson::array();
    for (auto& t : clip.tracks) {
        ojson tj;
        tj["path"] = t.path;
        // A braced list of plain numbers becomes a JSON array, giving the [time, x, y, z] rows
        // that readVecKeys expects.
        auto vecRows = [](const std::vector<Keyframe<vec3>>& keys) {
            ojson rows = ojson::array();
            for (auto& k : keys) rows.push_back({k.time, k.value.x, k.value.y, k.value.z});
            return rows;
        };
        if (!t.positions.empty()) tj["position"] = vecRows(t.positions);
        if (!t.rotations.empty()) {
            ojson rows = ojson::array();
            // w goes last, matching the order the parser reads, although GLM's constructor takes
            // it first.
            for (auto& k : t.rotations) rows.push_back({k.time, k.value.x, k.value.y, k.value.z, k.value.w});
            tj["rotation"] = rows;
        }
        if (!t.scales.empty()) tj["scale"] = vecRows(t.scales);
        tracks.push_back(tj);
    }
    j["tracks"] = tracks;
    ojson events = ojson::array();
    // Both inner lists are pairs starting with a string, so the library builds an object here and
    // not an array of arrays.
    for (auto& e : clip.events) events.push_back({{"function", e.functionName}, {"time", e.time}});
    j["events"] = events;
    return j.dump(1);
}

// Null comes back only when the text is not a JSON object; a controller whose entries were all
// skipped is still returned, just empty.
std::shared_ptr<AnimatorController> parseAnimatorController(std::string_view text, std::string_view source) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log::error("{}: not a JSON object; the controller is not loaded", source);
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    c->name = str(j, "name", fileName(source));
    c->defaultState = str(j, "defaultState");
    const std::string folder = str(j, "clipFolder");

    if (auto it = j.find("parameters"); it != j.end() && it->is_array()) {
        for (size_t i = 0; i < it->size(); ++i) {
            const json& p = (*it)[i];
            // An entry that is not an object gives empty strings and so fails the name test below.
            std::string name = p.is_object() ? str(p, "name") : std::string();
            std::string type = p.is_object() ? str(p, "type", "Bool") : std::string();
            if (name.empty() || (type != "Bool" && type != "Trigger")) {
                log::warn("{}: parameters[{}] needs a \"name\" and a \"type\" of Bool or Trigger; skipped", source, i);
                continue;
            }
            // "default" is read for triggers as well, but Animator::reset starts every trigger as
            // false and the writer leaves it out for them.
            c->addParameter(name, type == "Bool" ? AnimatorParameterType::Bool : AnimatorParameterType::Trigger,
                            flag(p, "default", false));
        }
    }
    if (auto it = j.find("states"); it != j.end() && it->is_array()) {
        for (size_t i = 0; i < it->size(); ++i) {
            const json& s = (*it)[i];
            std::string name = s.is_object() ? str(s, "name") : std::string();
            if (name.empty()) {
                log::warn("{}: states[{}] has no \"name\"; skipped", source, i);
                continue;
            }
            // The first state of a name wins. Transitions and play requests find states by name,
            // so a second one could not be told apart.
            if (c->stateIndex(name) >= 0) {
                log::warn("{}: states[{}]: a second state '{}'; skipped", source, i, name);
                continue;
            }
            // An explicit "clip" wins; otherwise folder "Anim/Enemy" and state "Walk" give
            // "Anim/Enemy/Walk". With neither, or with "clip" set to an empty string, the state
            // has no clip.
            std::string clipPath = str(s, "clip", folder.empty() ? std::string() : fmt::format("{}/{}", folder, name));
            std::shared_ptr<AnimationClip> clip;
            if (!clipPath.empty()) {
                // A clip that fails to load does not drop the state, so transitions and requests
                // that name it still work; its length counts as 0.
                clip = Assets::load<AnimationClip>(clipPath);
                if (!clip)
                    log::warn("{}: states[{}] '{}': clip '{}' did not load; the state poses nothing", source, i, name,
                              clipPath);
            }
            auto& st = c->addState(name, clip, num(s, "speed", 1.f));
            // Kept even when the load failed, so writing the controller does not lose the
            // reference. The path is already joined with the folder, which is why the writer has
            // no "clipFolder".
            st.clipPath = clipPath;
        }
    }
    // Can only be checked once all states are in.
    if (!c->defaultState.empty() && c->stateIndex(c->defaultState) < 0) {
        log::warn("{}: defaultState '{}' is not a state; using the first", source, c->defaultState);
        c->defaultState.clear();
    }
    if (auto it = j.find("transitions"); it != j.end() && it->is_array()) {
        for (size_t i = 0; i < it->size(); ++i) {
            const json& t = (*it)[i];
            std::string from = t.is_object() ? str(t, "from") : std::string();
            std::string to = t.is_object() ? str(t, "to") : std::string();
            // "from" may be the any-state name, but "to" must be a real state, which also means
            // the states have to be read before this loop.
            if (from.empty() || c->stateIndex(to) < 0 ||
                (from != AnimatorController::kAnyState && c->stateIndex(from) < 0)) {
                log::warn("{}: transitions[{}] needs \"from\" and \"to\" naming states; skipped", source, i);
                continue;
            }
            AnimatorTransition tr;
            tr.from = from;
            tr.to = to;
            // A fraction of the source state's length unless fixedDuration is set: the default 0.1
            // on a 2 second state blends for 0.2 seconds.
            tr.duration = num(t, "duration", 0.1f);
            tr.fixedDuration = flag(t, "fixedDuration", false);
            tr.offset = num(t, "offset", 0.f);
            tr.canTransitionToSelf = flag(t, "canTransitionToSelf", false);
            // The flag is kept apart from the value because an exit time of 0 is a real one and
            // differs from having none.
            if (auto e = t.find("exitTime"); e != t.end() && e->is_number()) {
                tr.hasExitTime = true;
                tr.exitTime = e->get<float>();
            }
            bool bad = false;
            if (auto cs = t.find("conditions"); cs != t.end() && cs->is_array()) {
                for (auto& cj : *cs) {
                    std::string param = cj.is_object() ? str(cj, "parameter") : std::string();
                    std::string mode = cj.is_object() ? str(cj, "mode", "If") : std::string();
                    // One bad condition rejects the whole transition. Dropping just the condition
                    // would let the transition fire in cases the file meant to rule out.
                    if (c->parameterIndex(param) < 0 || (mode != "If" && mode != "IfNot")) {
                        bad = true;
                        break;
                    }
                    tr.conditions.push_back(
                        {param, mode == "If" ? AnimatorCondition::Mode::If : AnimatorCondition::Mode::IfNot});
                }
            }
            // With neither conditions nor an exit time nothing would hold the transition back, and
            // it would fire on every check.
            if (bad || (tr.conditions.empty() && !tr.hasExitTime)) {
                log::warn(
                    "{}: transitions[{}] has a condition on an unknown parameter, or neither conditions nor an exit "
                    "time; skipped",
                    source, i);
                continue;
            }
            // File order is kept and matters: Animator::checkTransitions takes the first
            // transition that fits.
            c->transitions.push_back(std::move(tr));
        }
    }
    return c;
}

// Values equal to the parser's defaults are mostly left out, so those defaults and the tests here
// must change together.
std::string writeAnimatorController(const AnimatorController& c) {
    ojson j;
    j["name"] = c.name;
    if (!c.defaultState.empty()) j["defaultState"] = c.defaultState;
    ojson params = ojson::array();
    for (auto& p : c.parameters) {
        ojson pj{{"name", p.name}, {"type", p.type == AnimatorParameterType::Bool ? "Bool" : "Trigger"}};
        if (p.type == AnimatorParameterType::Bool) pj["default"] = p.defaultValue;
        params.push_back(pj);
    }
    j["parameters"] = params;
    ojson states = ojson::array();
    for (auto& s : c.states) {
        ojson sj{{"name", s.name}};
        if (!s.clipPath.empty()) sj["clip"] = s.clipPath;
        // Matches the fallback of 1 used when states are read.
        if (s.speed != 1) sj["speed"] = s.speed;
        states.push_back(sj);
    }
    j["states"] = states;
    ojson transitions = ojson::array();
    for (auto& t : c.transitions) {
        ojson tj{{"from", t.from}, {"to", t.to}};
        ojson conds = ojson::array();
        for (auto& cd : t.conditions)
            conds.push_back(
                {{"parameter", cd.parameter}, {"mode", cd.mode == AnimatorCondition::Mode::If ? "If" : "IfNot"}});
        tj["conditions"] = conds;
        tj["duration"] = t.duration;
        if (t.fixedDuration) tj["fixedDuration"] = true;
        // Being present is what marks an exit time, so 0 is written too when the flag is set.
        if (t.hasExitTime) tj["exitTime"] = t.exitTime;
        if (t.offset != 0) tj["offset"] = t.offset;
        if (t.canTransitionToSelf) tj["canTransitionToSelf"] = true;
        transitions.push_back(tj);
    }
    j["transitions"] = transitions;
    return j.dump(1);
}

// Both loaders are registered together because parsing a controller loads AnimationClip assets in
// turn.
void registerAnimLoaders() {
    Assets::registerLoader<AnimationClip>([](const std::string& path) -> std::shared_ptr<AnimationClip> {
        // If no text can be read the asset is null. Otherwise the path doubles as the source,
        // which prefixes log messages and supplies the default name.
        auto text = Assets::readText(path);
        return text ? parseAnimationClip(*text, path) : nullptr;
    });
    Assets::registerLoader<AnimatorController>([](const std::string& path) -> std::shared_ptr<AnimatorController> {
        auto text = Assets::readText(path);
        return text ? parseAnimatorController(*text, path) : nullptr;
    });
}

}  // namespace engine
