#pragma once
// Font: DejaVu Sans (regular or bold) at one pixel size, rasterised with stb_truetype.
// Fonts are CPU objects: layout and measuring work in headless runs too.
//
// Glyphs are rasterised when first laid out (measuring needs no bitmaps), into atlas pages
// of at most 1024 x 1024; a text draws from whichever pages hold its glyphs
// (GlyphQuad::texture). So a UI with many text sizes costs only the glyphs it shows.
//
// Units are pixels. Layout boxes use the UI's screen space: bottom-left origin, y up.
// Every character of the font file can be drawn; one it lacks (or broken UTF-8) is '?'.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// A rectangle in pixels; (x, y) is its bottom-left corner.
struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
    float right() const { return x + width; }
    float top() const { return y + height; }
    vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool contains(vec2 p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < top(); }
    // The overlap of two rectangles (zero-sized when they do not meet).
    PixelRect intersect(const PixelRect& o) const;
    bool operator==(const PixelRect&) const = default;
};

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct Glyph {
    char32_t codepoint = 0;
    float advance = 0;  // pen move after this glyph
    PixelRect box;      // relative to the pen on the baseline, y up (may be empty: space)
    PixelRect uv;       // in its atlas page, 0..1 (valid once page >= 0)
    int page = -1;      // atlas page; -1 until rasterised, or nothing to draw
};

// One glyph placed by layout(): where to draw it, from which atlas page and part of it.
struct GlyphQuad {
    PixelRect rect;
    PixelRect uv;
    int line = 0;
    const Texture* texture = nullptr;  // the atlas page (lives as long as the font)
};

class Font {
public:
    // Cached per (size, bold) for the whole run; never null. A missing font file logs once and
    // gives a font without glyphs (text measures as empty, lineHeight() is still the size).
    static std::shared_ptr<Font> get(int pixelSize, bool bold = false);
    // Where the .ttf files are (defaults: /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf and
    // DejaVuSans-Bold.ttf). Only fonts made after the call use the new files.
    static void setFontFiles(std::string regular, std::string bold);
    // Whether glyphs get bitmaps (on by default). A run without a renderer turns them off:
    // layout and measuring still work, quads just carry no atlas page.
    static void setBitmaps(bool on);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int size() const { return size_; }
    bool bold() const { return bold_; }
    bool valid() const { return impl_ != nullptr; }
    float ascent() const { return ascent_; }          // above the baseline, > 0
    float descent() const { return descent_; }        // below the baseline, > 0
    float lineHeight() const { return lineHeight_; }  // baseline to baseline
    // The glyph for a character, rasterised ('?' for a missing one; null only for an invalid
    // font).
    const Glyph* glyph(char32_t c) const;
    float kerning(char32_t left, char32_t right) const;
    // Atlas page 0 (white 1 x 1 before any glyph is drawn), and every page.
    const std::shared_ptr<Texture>& atlas() const;
    std::vector<std::shared_ptr<Texture>> pages() const;

    // Width of the widest line and height of all lines (lineHeight() each). maxWidth > 0 wraps
    // at word boundaries the way layout() does. '\n' always breaks a line.
    vec2 measure(std::string_view utf8, float maxWidth = 0) const;
    // Glyph quads for text in `box`, aligned as asked; with `wrap` lines break at spaces to fit
    // the box width (a word longer than the box breaks between characters). Text that does
    // not fit vertically overflows the box; clip it when that matters. lineSpacing scales
    // lineHeight().
    std::vector<GlyphQuad> layout(std::string_view utf8, const PixelRect& box, TextAlign align, bool wrap,
                                  float lineSpacing = 1.f) const;

    // The text split into lines the way layout() breaks them (for tests and best fit).
    std::vector<std::u32string> breakLines(std::string_view utf8, float maxWidth) const;

private:
    Font() = default;
    float lineWidth(const std::u32string& line) const;
    struct Impl;
    int size_ = 0;
    bool bold_ = false;
    float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
