#pragma once
// A hostage prefab (PeopleHelp): the signs over its head.
#include "engine/core/Node.h"

namespace contracts::hostage {

constexpr int kSigns = 2;
// Under the signs: the help sign while the chapter is on, then one of the two thanks signs.
constexpr int kHelpSign = 0;
constexpr int kThanks = 1;

inline engine::Node* signs(engine::Node* hostage) { return engine::childAt(hostage, kSigns); }
inline engine::Node* helpSign(engine::Node* hostage) { return engine::childAt(signs(hostage), kHelpSign); }
inline engine::Node* thanks(engine::Node* hostage) { return engine::childAt(signs(hostage), kThanks); }
// `which` is 0 or 1: the two thanks signs a cleared chapter picks from.
inline engine::Node* thanksSign(engine::Node* hostage, int which) { return engine::childAt(thanks(hostage), which); }

}  // namespace contracts::hostage
