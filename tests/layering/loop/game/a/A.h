#pragma once
// A folder loop for the include-graph check to find: a includes b, b includes a.
#include "game/b/B.h"
