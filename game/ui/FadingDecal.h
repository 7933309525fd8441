#pragma once
// FadingDecal: a pooled splat that sticks to what it landed on, spreads, then fades and hides
// itself (which hands it back to its pool).
//
// It is not re-parented under what it sticks to: it stays in its pool and follows its target
// every frame, so a map destroyed under it cannot take it along; when the target is gone it
// hides at once. Its renderers get their own material copies, so each splat fades alone.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class FadingDecal : public engine::Component {
public:
    ENGINE_COMPONENT(FadingDecal)

    float lifetime = 6.f;   // seconds shown, the fade included
    float fadeTime = 1.5f;  // the last seconds of it
    float growTime = 0.4f;  // from `startScale` of its size to the full size
    float startScale = 0.3f;
    int cells = 1;  // its texture is an atlas of cells x cells kinds of splat; it shows one

    void fields(engine::Fields& f) override;
    void onEnable() override;
    void lateUpdate() override;

    // Shows the decal at a world pose, `size` across (and `stretch` times that along its own
    // x), moving with `target` (null: stays put), showing the atlas cell `kind` (modulo the
    // cells).
    void place(engine::Node* target, const engine::vec3& position, const engine::quat& rotation, float size,
               int kind = 0, float stretch = 1.f);
    float age() const { return age_; }
    float alpha() const { return alpha_; }

private:
    void applyLook();
    engine::Ref<engine::Node> target_;
    bool followsTarget_ = false;
    engine::vec3 localPos_{0.f};
    engine::quat localRot_{1, 0, 0, 0};
    float size_ = 1.f;
    float stretch_ = 1.f;
    int kind_ = 0;
    float age_ = 0;
    float alpha_ = 1.f;
    float baseAlpha_ = -1.f;  // the material's own alpha, read once
};
