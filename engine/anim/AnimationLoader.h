#pragma once
// Clip and controller files (JSON under content/, loaded through Assets).
//
// Clip ("Anim/Enemy/Walk.json"):
//   {
//     "name": "Walk",                // default: the file name
//     "length": 1.0,                 // seconds; default: the last key or event
//     "wrapMode": "Loop",            // "Once" (default) | "Loop" | "PingPong" | "ClampForever"
//     "tracks": [
//       {"path": "Hips/LeftUpLeg",   // bone path relative to the animator's node ("" = itself)
//        "position": [[t, x, y, z], ...],
//        "rotation": [[t, x, y, z, w], ...],   // quaternion; [t, x, y, z] is Euler degrees
//        "scale":    [[t, x, y, z], ...]}
//     ],
//     "events": [{"function": "eventCall", "time": 0.4}]
//   }
//
// Controller ("Anim/Enemy/Enemy.controller.json"):
//   {
//     "clipFolder": "Anim/Enemy",    // a state without "clip" plays clipFolder/<state name>
//     "defaultState": "Idle",        // default: the first state
//     "parameters": [{"name": "GetUpFromBack", "type": "Bool", "default": false},
//                    {"name": "Disabled", "type": "Trigger"}],
//     "states": [{"name": "Idle", "clip": "Anim/Enemy/Idle", "speed": 1}, {"name": "Walk"}],
//     "transitions": [
//       {"from": "Idle", "to": "GetUpFromBack",          // "from": "Any" = from every state
//        "conditions": [{"parameter": "GetUpFromBack", "mode": "If"}],   // "If" | "IfNot"
//        "duration": 0.1,                               // of the source state's length ...
//        "fixedDuration": false,                        // ... or seconds when true
//        "exitTime": 0.9,                               // absent: no exit time
//        "offset": 0, "canTransitionToSelf": false}
//     ]
//   }
//
// A broken file logs what is wrong (file and place) and loads as null; a bad entry inside an
// otherwise good file is logged and skipped.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AnimationClip;
class AnimatorController;

std::shared_ptr<AnimationClip> parseAnimationClip(std::string_view json, std::string_view source);
std::string writeAnimationClip(const AnimationClip& clip);

std::shared_ptr<AnimatorController> parseAnimatorController(std::string_view json, std::string_view source);
std::string writeAnimatorController(const AnimatorController& controller);

// Registers the AnimationClip and AnimatorController loaders with Assets.
void registerAnimLoaders();

}  // namespace engine
