/*
 * Turns quads, triangles and laid-out text into one vertex list plus a list of draw commands that
 * index into it. Text becomes glyph quads, and quads and triangles both reserve their range
 * through commandFor before appending vertices. The clip stack decides what is skipped and where a
 * new command starts. The flush hands the frame to the drawer, if one is set, and keeps it as the
 * last frame.
 */
#include "engine/render/UiBatch.h"

#include <algorithm>

namespace engine {

// Without overlap both sizes become 0, even if only one axis misses, so testing the width alone is
// enough: x spans 0..10 and 20..30 give x 20, width 0, height 0.
PixelRect PixelRect::intersect(const PixelRect& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(right(), o.right()), y1 = std::min(top(), o.top());
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

UiBatch::UiBatch(World& world) : world_(world) {
    flushHandler_ = world.addStageHandler(Stage::Render, stageOrder::kUiFlush, [this] { flush(); });
}

// The handler captures this, so it must be gone before the batch is.
UiBatch::~UiBatch() { world_.removeStageHandler(flushHandler_); }

std::optional<PixelRect> UiBatch::currentClip() const {
    if (clips_.empty()) return std::nullopt;
    return clips_.back();
}

void UiBatch::pushClip(const PixelRect& rect) {
    clips_.push_back(clips_.empty() ? rect : clips_.back().intersect(rect));
}

void UiBatch::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

UiBatch::Command& UiBatch::commandFor(const Texture* texture, uint32_t addVertices) {
    // Consecutive pushes with the same texture and clip share one draw: a panel of plain
    // images is then one call however many widgets it has.
    auto clip = currentClip();
    if (!current_.commands.empty()) {
        Command& last = current_.commands.back();
        // Only the last command is compared, since joining an earlier one would break push order:
        // textures A, B, A make three commands.
        if (last.texture == texture && last.clip == clip) {
            last.vertexCount += addVertices;
            return last;
        }
    }
    Command c;
    c.texture = texture;
    c.clip = clip;
    // The caller has not appended yet, so the current size is where its first vertex lands; it
    // must then append exactly addVertices.
    c.firstVertex = static_cast<uint32_t>(current_.vertices.size());
    c.vertexCount = addVertices;
    current_.commands.push_back(c);
    return current_.commands.back();
}

void UiBatch::drawQuad(const PixelRect& r, const Color& color, const Texture* texture, const PixelRect& uv) {
    if (r.width <= 0 || r.height <= 0 || color.a <= 0) return;
    // A clip that hides the quad completely costs nothing.
    if (auto clip = currentClip(); clip && (clip->width <= 0 || clip->height <= 0 || clip->intersect(r).width <= 0))
        return;
    commandFor(texture, 6);
    const UiVertex a{{r.x, r.y}, {uv.x, uv.y}, color};
    const UiVertex b{{r.right(), r.y}, {uv.right(), uv.y}, color};
    const UiVertex c{{r.right(), r.top()}, {uv.right(), uv.top()}, color};
    const UiVertex d{{r.x, r.top()}, {uv.x, uv.top()}, color};
    current_.vertices.insert(current_.vertices.end(), {a, b, c, a, c, d});
}

void UiBatch::drawTriangles(std::span<const UiVertex> vertices, const Texture* texture) {
    // A trailing partial triangle is dropped: 8 vertices give 6.
    const size_t n = vertices.size() - vertices.size() % 3;
    if (n == 0) return;
    if (auto clip = currentClip(); clip && (clip->width <= 0 || clip->height <= 0)) return;
    commandFor(texture, static_cast<uint32_t>(n));
    current_.vertices.insert(current_.vertices.end(), vertices.begin(), vertices.begin() + n);
}

void UiBatch::drawGlyphs(const Font& font, std::span<const GlyphQuad> quads, const Color& color) {
    const Texture* atlas = font.atlas().get();
    for (const GlyphQuad& q : quads) drawQuad(q.rect, color, q.texture ? q.texture : atlas, q.uv);
}

void UiBatch::drawText(const Font& font, std::string_view utf8, const PixelRect& box, TextAlign align, bool wrap,
                       const Color& color, float lineSpacing) {
    auto quads = font.layout(utf8, box, align, wrap, lineSpacing);
    drawGlyphs(font, quads, color);
}

void UiBatch::flush() {
    if (drawer_ && !current_.commands.empty()) drawer_(current_);
    // Swapping before clearing reuses the older frame's buffers.
    std::swap(last_, current_);
    current_.clear();
    // A clip left pushed does not reach the next frame.
    clips_.clear();
}

}  // namespace engine
