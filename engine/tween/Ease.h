#pragma once
// Easing curves: the usual Penner set. Every curve maps 0 -> 0 and 1 -> 1; Back and Elastic
// overshoot in between. Content names them by the text of easeName ("OutBack", "InOutQuad").
#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Count
};

// The eased fraction for t in [0, 1] (t outside is clamped).
float evaluateEase(Ease ease, float t);
const char* easeName(Ease ease);
std::optional<Ease> easeFromName(std::string_view name);

}  // namespace engine
