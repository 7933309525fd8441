#pragma once
// FadingDecal: a pooled splat that sticks to what it landed on, spreads, then fades and hides
// itself (which hands it back to its pool).
//
// It is not re-parented under what it sticks to: it stays in its pool and follows its target
// every frame, so a map destroyed under it cannot take it along; when the target is gone it
// hides at once, and while it is hidden (a body put away with its level, a wreck the finale
// hides) so does the splat. Its renderers get their own material copies, so each splat fades
// alone.
//
// Two shapes: `flat`, a quad lying on a surface (a pool, a splat on the chest), and `wrapped`,
// a strip of a cylinder about its own y (radius 1, height 1, the arc facing -z) that wraps a
// limb or a head, so a splat on a round arm lies on it instead of standing off it as a card.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class FadingDecal : public engine::Component {
public:
    ENGINE_COMPONENT(FadingDecal)

    float lifetime = 6.f;   // seconds shown, the fade included
    float fadeTime = 1.5f;  // the last seconds of it
    float growTime = 0.4f;  // from `startScale` of its size to the full size
    float startScale = 0.3f;
    int cells = 1;                      // its texture is an atlas of cells x cells kinds of splat; it shows one
    engine::Ref<engine::Node> flat;     // the quad (shown by place)
    engine::Ref<engine::Node> wrapped;  // the strip of cylinder (shown by wrap), when there is one

    void fields(engine::Fields& f) override;
    void onEnable() override;
    void lateUpdate() override;

    // Shows the decal at a world pose, `size` across (and `stretch` times that along its own
    // x), moving with `target` (null: stays put), showing the atlas cell `kind` (modulo the
    // cells).
    void place(engine::Node* target, const engine::vec3& position, const engine::quat& rotation, float size,
               int kind = 0, float stretch = 1.f);
    // Shows the wrapped shape about a limb: `axisPoint` on the limb's axis, `rotation` turning
    // its y along the axis and its -z out toward the hit, `radius` the limb's (world units),
    // `length` along it. Falls back to place() when there is no wrapped shape.
    void wrap(engine::Node* target, const engine::vec3& axisPoint, const engine::quat& rotation, float radius,
              float length, int kind = 0);
    bool isWrapped() const { return wrapped_; }
    float age() const { return age_; }
    float alpha() const { return alpha_; }

private:
    void applyLook();
    engine::Ref<engine::Node> target_;
    bool followsTarget_ = false;
    engine::vec3 localPos_{0.f};
    engine::quat localRot_{1, 0, 0, 0};
    // Takes its place on `target` (followed from then on) and starts growing and fading.
    void settle(engine::Node* target, const engine::vec3& position, const engine::quat& rotation, int kind);
    engine::vec3 full_{1.f};   // its scale once grown
    engine::vec3 grows_{1.f};  // the axes it grows along (1) or keeps from the start (0)
    bool wrapped_ = false;
    int kind_ = 0;
    float age_ = 0;
    float alpha_ = 1.f;
    float baseAlpha_ = -1.f;  // the material's own alpha, read once
};
