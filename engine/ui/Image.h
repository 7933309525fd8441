#pragma once
// Image: a sprite (or a bare texture, or plain colour when it has neither) drawn over its
// rect. As a Filled image only part of it shows: fillAmount 0..1 of the width or height from
// the fill origin, or of a full turn about the centre (Radial360, like a clock hand sweeping
// from the origin side; the angle follows fillAmount, measured as if the rect were square).
#include <memory>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Graphic {
public:
    ENGINE_COMPONENT(Image)
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // fillOrigin values per method.
    enum class OriginHorizontal { Left, Right };
    enum class OriginVertical { Bottom, Top };
    enum class Origin360 { Bottom, Right, Top, Left };

    void fields(Fields& f) override;
    void draw(UiBatch& batch, const Graphic::DrawContext& ctx) const override;

    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Texture> texture;  // used when there is no sprite
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;  // Radial360 only

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount) { fillAmount_ = clamp01(amount); }
    // Sizes the rect to the sprite's (or texture's) pixel size; nothing without a picture.
    void setNativeSize();

    // The triangles of a filled picture over `rect` showing `uv`.
    static std::vector<UiVertex> fillGeometry(const PixelRect& rect, const PixelRect& uv, const Color& color,
                                              FillMethod method, int origin, float amount, bool clockwise);

private:
    float fillAmount_ = 1.f;
};

// Quiet, like childAt: no node or no Image ignores the write.
inline void setFill(Node* n, float amount) {
    if (Image* image = n ? n->getComponent<Image>() : nullptr) image->setFillAmount(amount);
}

}  // namespace engine
