/*
 * Draws a sprite or plain texture, whole or partly filled. draw() settles colour, texture and uv,
 * then sends a simple image as one quad and a filled one as triangles from fillGeometry(). That
 * function depends on its arguments alone, and cuts position and uv by the same fractions, so a
 * fill uncovers the picture without squeezing it.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Two triangles sharing the diagonal from a to d, counter-clockwise with y up.
void pushQuad(std::vector<UiVertex>& out, const PixelRect& r, const PixelRect& uv, const Color& c) {
    const UiVertex a{{r.x, r.y}, {uv.x, uv.y}, c};
    const UiVertex b{{r.right(), r.y}, {uv.right(), uv.y}, c};
    const UiVertex d{{r.right(), r.top()}, {uv.right(), uv.top()}, c};
    const UiVertex e{{r.x, r.top()}, {uv.x, uv.top()}, c};
    out.insert(out.end(), {a, b, d, a, d, e});
}

// A point on the edge of the square [-1, 1]^2 in direction `degrees` (counter-clockwise from +x).
vec2 squareEdge(float degrees) {
    const float rad = glm::radians(degrees);
    const vec2 d{std::cos(rad), std::sin(rad)};
    // Dividing by the larger component pushes the unit vector out to the square: 45 degrees gives
    // (1, 1), 30 degrees about (1, 0.58). The divisor cannot be zero, since sine and cosine never
    // vanish together.
    return d / std::max(std::abs(d.x), std::abs(d.y));
}

float wrap360(float a) {
    a = std::fmod(a, 360.f);
    // fmod keeps the sign of its input, so -45 must be lifted to 315.
    return a < 0 ? a + 360.f : a;
}

}  // namespace

void Image::fields(Fields& f) {
    Graphic::fields(f);
    f("sprite", sprite);
    f("texture", texture);
    f("type", type);
    f("fillMethod", fillMethod);
    f("fillOrigin", fillOrigin);
    f("fillClockwise", fillClockwise);
    f("fillAmount", fillAmount_);
    // Clamped after the visit, so a value from content outside 0 to 1 does not stay in the member.
    fillAmount_ = clamp01(fillAmount_);
}

void Image::setNativeSize() {
    vec2 size{0.f};
    if (sprite)
        size = sprite->size;
    else if (texture)
        size = {float(texture->width()), float(texture->height())};
    // A sprite takes precedence even when its size is zero; the rect then stays as it was and the
    // texture is not tried.
    if (size.x <= 0 || size.y <= 0) return;
    if (auto* rt = getComponent<RectTransform>()) rt->setSizeDelta(size);
}

std::vector<UiVertex> Image::fillGeometry(const PixelRect& r, const PixelRect& uv, const Color& color,
                                          FillMethod method, int origin, float amount, bool clockwise) {
    std::vector<UiVertex> out;
    amount = clamp01(amount);
    if (amount <= 0 || r.width <= 0 || r.height <= 0) return out;
    // A full fill is the plain quad whatever the method, so the cases below see only amounts
    // strictly between 0 and 1.
    if (amount >= 1) {
        pushQuad(out, r, uv, color);
        return out;
    }
    switch (method) {
        case FillMethod::Horizontal: {
            PixelRect pr = r, pu = uv;
            pr.width *= amount;
            pu.width *= amount;
            // Other origins grow from the left. From the right, a 200 wide rect at 0.25 becomes 50
            // wide and starts 150 in, with uv shifted alike.
            if (origin == int(OriginHorizontal::Right)) {
                pr.x = r.right() - pr.width;
                pu.x = uv.right() - pu.width;
            }
            pushQuad(out, pr, pu, color);
            break;
        }
        case FillMethod::Vertical: {
            PixelRect pr = r, pu = uv;
            pr.height *= amount;
            pu.height *= amount;
            if (origin == int(OriginVertical::Top)) {
                pr.y = r.top() - pr.height;
                pu.y = uv.top() - pu.height;
            }
            pushQuad(out, pr, pu, color);
            break;
        }
        case FillMethod::Radial360: {
            static constexpr float kStart[] = {-90.f, 0.f, 90.f, 180.f};  // Bottom, Right, Top, Left
            const float start = kStart[std::clamp(origin, 0, 3)];
            const float dir = clockwise ? -1.f : 1.f;
            const float sweep = amount * 360.f;
            // The fan runs from the start ray through every corner it passes to the end ray.
            std::vector<float> rels{0.f};
            for (float corner : {45.f, 135.f, 225.f, 315.f}) {
                // Angle travelled from the start ray to this corner in the fill's direction.
                // Clockwise from the bottom at 0.25, the sweep is 90 and only the corner at 225
                // lies inside it, at 45, so the fan has rays 0, 45, 90 and two triangles. Corners
                // lying exactly on the start or end ray are left out, as they would add an empty
                // triangle.
                const float rel = wrap360(dir > 0 ? corner - start : start - corner);
                if (rel > 0 && rel < sweep) rels.push_back(rel);
            }
            std::sort(rels.begin(), rels.end());
            // Added after sorting because it exceeds each corner kept above.
            rels.push_back(sweep);
            const vec2 half{r.width * 0.5f, r.height * 0.5f}, centre{r.x + half.x, r.y + half.y};
            const vec2 uvHalf{uv.width * 0.5f, uv.height * 0.5f}, uvCentre{uv.x + uvHalf.x, uv.y + uvHalf.y};
            // Maps the -1 to 1 square onto the rect and the uv area alike, which stretches the fan
            // to fit a rect that is not square.
            auto vertex = [&](vec2 n) { return UiVertex{centre + n * half, uvCentre + n * uvHalf, color}; };
            const UiVertex c = vertex(vec2(0.f));
            for (size_t i = 0; i + 1 < rels.size(); ++i) {
                UiVertex a = vertex(squareEdge(start + dir * rels[i]));
                UiVertex b = vertex(squareEdge(start + dir * rels[i + 1]));
                // Counter-clockwise triangles whichever way the fill turns.
                const vec2 e1 = a.position - c.position, e2 = b.position - c.position;
                if (e1.x * e2.y - e1.y * e2.x < 0) std::swap(a, b);
                out.insert(out.end(), {c, a, b});
            }
            break;
        }
    }
    return out;
}

void Image::draw(UiBatch& batch, const Graphic::DrawContext& ctx) const {
    const Color c = drawColor(ctx.alpha);
    if (c.a <= 0) return;
    const Texture* tex = sprite ? sprite->texture.get() : texture.get();
    // A sprite brings its own uv area; a bare texture is shown whole.
    const PixelRect uv = sprite ? sprite->uv : PixelRect{0, 0, 1, 1};
    if (type == Type::Simple) {
        batch.drawQuad(ctx.rect, c, tex, uv);
        return;
    }
    const auto verts = fillGeometry(ctx.rect, uv, c, fillMethod, fillOrigin, fillAmount_, fillClockwise);
    batch.drawTriangles(verts, tex);
}

}  // namespace engine
