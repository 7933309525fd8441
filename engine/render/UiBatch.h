#pragma once
// UiBatch: the 2D layer drawn on top of every 3D camera. UI components push textured quads
// and triangles in screen pixels (bottom-left origin, y up, the drawable's pixel size) during
// Stage::Render, at an order between stageOrder::kCameras and kUiFlush; at kUiFlush the
// renderer draws everything in push order (later pushes on top) and the batch starts over.
//
// In headless runs nothing is drawn, but the batch still collects and keeps the last flushed
// frame (lastFrame()), so tests can check what the UI would have drawn.
//
// Textures are raw pointers: whoever pushes keeps the texture alive until the flush of that
// frame (a component holding its shared_ptr does). A null texture draws plain colour.
//
// Create the service before the first frame (the Renderer does, in its constructor), because
// its flush is a stage handler registered when it is made.
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"

namespace engine {

struct UiVertex {
    vec2 position;  // pixels, y up
    vec2 uv;        // 0..1, (0, 0) the texture's bottom-left
    Color color;    // multiplies the texture (straight alpha)
};

class UiBatch : public Service {
public:
    // One draw: a run of triangles with one texture and one clip rect.
    struct Command {
        const Texture* texture = nullptr;  // null: white
        std::optional<PixelRect> clip;     // pixels, y up; none: whole screen
        uint32_t firstVertex = 0;
        uint32_t vertexCount = 0;  // a multiple of 3
    };
    struct Frame {
        std::vector<UiVertex> vertices;  // triangle list
        std::vector<Command> commands;
        void clear() {
            vertices.clear();
            commands.clear();
        }
    };

    explicit UiBatch(World& world);
    ~UiBatch() override;

    // A quad covering `rect`, showing `uv` of the texture (whole texture by default).
    void drawQuad(const PixelRect& rect, const Color& color, const Texture* texture = nullptr,
                  const PixelRect& uv = {0, 0, 1, 1});
    // Any triangles (a triangle list: 3 vertices each, so radial fills and rounded shapes work).
    void drawTriangles(std::span<const UiVertex> vertices, const Texture* texture = nullptr);
    // Text laid out by font.layout(...) in one colour.
    void drawGlyphs(const Font& font, std::span<const GlyphQuad> quads, const Color& color);
    void drawText(const Font& font, std::string_view utf8, const PixelRect& box, TextAlign align, bool wrap,
                  const Color& color, float lineSpacing = 1.f);

    // Clip rects nest: each push intersects with the current one; everything pushed while a
    // clip is on is cut to it (masks, scroll views). Pops beyond the pushes are ignored.
    void pushClip(const PixelRect& rect);
    void popClip();
    std::optional<PixelRect> currentClip() const;

    // Screen size in pixels the UI lays out for (the renderer sets it each frame from the
    // drawable; headless it is whatever Input was told, 540 x 960 by default).
    vec2 screenSize() const { return screenSize_; }
    void setScreenSize(vec2 size) { screenSize_ = size; }

    const Frame& pending() const { return current_; }  // pushed so far this frame
    const Frame& lastFrame() const { return last_; }   // what the last flush drew

    // The renderer installs the drawing; without one a flush only moves pending to lastFrame.
    using Drawer = std::function<void(const Frame&)>;
    void setDrawer(Drawer drawer) { drawer_ = std::move(drawer); }
    void flush();

private:
    Command& commandFor(const Texture* texture, uint32_t addVertices);
    Frame current_, last_;
    std::vector<PixelRect> clips_;
    vec2 screenSize_{540, 960};
    Drawer drawer_;
    World& world_;
    StageHandlerId flushHandler_;
};

}  // namespace engine
