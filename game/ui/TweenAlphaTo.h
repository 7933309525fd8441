#pragma once
// TweenAlphaTo: fades every graphic found on the object at creation (UI image, raw image and
// text colours, and the canvas group's alpha) from valueFrom to valueTo. Each graphic keeps
// its red, green and blue.
#include <vector>

#include "engine/core/Object.h"
#include "game/ui/TweenComponent.h"

namespace engine {
class Graphic;
class CanvasGroup;
}  // namespace engine

class TweenAlphaTo : public TweenComponent {
public:
    ENGINE_COMPONENT(TweenAlphaTo)
    float valueFrom = 0;  // "valueFrom"
    float valueTo = 1;    // "valueTo"

    void fields(engine::Fields& f) override;
    void tweenPlay() override;
    void setAlpha(float alpha);

protected:
    void onCreate() override;

private:
    std::vector<engine::Ref<engine::Graphic>> graphics_;
    engine::Ref<engine::CanvasGroup> group_;
};
