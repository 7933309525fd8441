/*
 * Loads TrueType files, measures and places text, and packs glyph bitmaps into atlas textures.
 * Text is decoded from UTF-8 and split by breakLines using metrics alone; layout then aligns those
 * lines and fetches each glyph, which gets its bitmap on first use. measure stops after the widths
 * and never touches an atlas. Files, fonts, glyphs and kerning pairs are cached without a lock,
 * and const methods fill those caches too, so calls must not overlap between threads.
 */
#include "engine/render/Font.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Read on every glyph() and layout() call, so a change also affects fonts that already exist.
bool gBitmaps = true;
std::string gRegularFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
std::string gBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Reads one character and moves i past it. The first byte gives the number of continuation bytes,
// and each of those adds six bits: E2 82 AC has extra = 2 and starts with c = 2, which becomes
// 0x82 and then 0x20AC. At least one byte is consumed per call, which is what ends the loop in
// decodeUtf8. Requires i < s.size().
char32_t decodeOne(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    // Broken sequences show as '?', the same as a character the font lacks.
    int extra = (b0 >= 0xF8) ? -1 : (b0 >= 0xF0) ? 3 : (b0 >= 0xE0) ? 2 : (b0 >= 0xC0) ? 1 : -1;
    if (extra < 0) return U'?';
    char32_t c = b0 & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed, so decoding resumes at it: C3 41 gives
        // '?' and then 'A'.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return U'?';
        c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return c;
}

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) out.push_back(decodeOne(s, i));
    return out;
}

}  // namespace

// One copy of each font file, shared by every size made from it.
static std::shared_ptr<const std::vector<unsigned char>> fontFile(const std::string& file) {
    static std::map<std::string, std::shared_ptr<const std::vector<unsigned char>>> files;
    // On failure the slot stays in the map but empty, so the next call reads the file again.
    auto& slot = files[file];
    if (!slot) {
        auto bytes = Assets::readBytes(file);
        if (!bytes || bytes->empty()) return nullptr;  // not cached: the file may appear later
        slot = std::make_shared<const std::vector<unsigned char>>(std::move(*bytes));
    }
    return slot;
}

struct Font::Impl {
    // stbtt_fontinfo points into these bytes instead of copying them, so they must live as long as
    // info.
    std::shared_ptr<const std::vector<unsigned char>> ttf;
    stbtt_fontinfo info{};
    float scale = 1;
    int pageSide = 256;
    // Callers receive pointers to these entries; an unordered_map keeps them valid when it grows.
    std::unordered_map<char32_t, Glyph> glyphs;  // metrics of every glyph asked for
    // Pairs asked for so far: stb searches the kerning table on every call, and texts are laid
    // out again each frame.
    std::unordered_map<uint64_t, float> kerns;
    struct Page {
        std::shared_ptr<Texture> texture;  // an alpha mask, written in place: the only copy
        int x = 1, y = 1, rowHeight = 0;   // shelf packing cursor; 1 texel of border
    };
    std::vector<Page> pages;

    // Metrics only: no bitmap, so measuring at any size is cheap.
    Glyph* metrics(char32_t c) {
        if (auto it = glyphs.find(c); it != glyphs.end()) return &it->second;
        // A missing character shares the entry of '?'. Testing for '?' itself ends the recursion
        // when the font lacks that too, and the result is then null. Space skips the lookup, so it
        // gets an entry either way.
        if (c != U' ' && stbtt_FindGlyphIndex(&info, int(c)) == 0) return c == U'?' ? nullptr : metrics(U'?');
        int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointHMetrics(&info, int(c), &advance, &lsb);
        stbtt_GetCodepointBitmapBox(&info, int(c), scale, scale, &x0, &y0, &x1, &y1);
        Glyph g;
        g.codepoint = c;
        g.advance = float(advance) * scale;
        // stb measures y downwards from the baseline, so the lower edge is y1 and changes sign: y0
        // = -12, y1 = 3 gives y = -3 and height 15.
        g.box = {float(x0), float(-y1), float(x1 - x0), float(y1 - y0)};
        return &glyphs.emplace(c, g).first->second;
    }

    // Metrics and a place in an atlas page (pages are committed to their textures later).
    Glyph* rasterised(char32_t c, const std::string& fontName) {
        Glyph* g = metrics(c);
        // Already placed, or nothing to draw, such as a space, which keeps page -1.
        if (!g || g->page >= 0 || g->box.width <= 0 || g->box.height <= 0) return g;
        const int w = int(g->box.width), h = int(g->box.height);
        if (w + 2 > pageSide || h + 2 > pageSide) return g;  // cannot happen at sizes <= 512
        if (pages.empty() || !fits(pages.back(), w, h)) newPage(fontName);
        Page& p = pages.back();
        // Starts a new shelf when the glyph and its 1 texel gap would cross the right edge. On a
        // 256 page a glyph 10 wide still fits at x = 245. fits() makes the same choice beforehand,
        // so the two must change together.
        if (p.x + w + 1 > pageSide) {
            p.x = 1;
            p.y += p.rowHeight + 1;
            p.rowHeight = 0;
        }
        auto& alpha = p.texture->editPixels();
        stbtt_MakeCodepointBitmap(&info, &alpha[size_t(p.y) * size_t(pageSide) + size_t(p.x)], w, h, pageSide, scale,
                                  scale, int(c));
        const float inv = 1.f / float(pageSide);
        // The bitmap's rows run from the top down while v runs up, so uv.y is the glyph's lower
        // edge: on a 256 page, p.y = 1 and h = 15 give 1 - 16/256 = 0.9375.
        g->uv = {float(p.x) * inv, 1.f - float(p.y + h) * inv, float(w) * inv, float(h) * inv};
        g->page = int(pages.size()) - 1;
        p.x += w + 1;
        p.rowHeight = std::max(p.rowHeight, h);
        return g;
    }

    // Only the last page is tried, so space left on earlier pages is not used again. The second
    // case tests the shelf that rasterised() would open next.
    bool fits(const Page& p, int w, int h) const {
        if (p.x + w + 1 <= pageSide) return p.y + h + 1 <= pageSide;
        return p.y + p.rowHeight + 1 + h + 1 <= pageSide;
    }

    void newPage(const std::string& fontName) {
        Page p;
        p.texture = Texture::fromAlpha(pageSide, pageSide, {}, fmt::format("{} page {}", fontName, pages.size()));
        pages.push_back(std::move(p));
    }
};

Font::~Font() = default;

void Font::setBitmaps(bool on) { gBitmaps = on; }

void Font::setFontFiles(std::string regular, std::string bold) {
    gRegularFile = std::move(regular);
    gBoldFile = std::move(bold);
}

std::shared_ptr<Font> Font::get(int pixelSize, bool bold) {
    static std::map<std::pair<int, bool>, std::shared_ptr<Font>> cache;
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto& slot = cache[{pixelSize, bold}];
    if (slot) return slot;

    // The constructor is private, so make_shared cannot reach it.
    std::shared_ptr<Font> f(new Font());
    // Cached before loading, so a failed font is kept as well: later calls for this size and
    // weight return it without trying the file again or logging twice.
    slot = f;
    f->size_ = pixelSize;
    f->bold_ = bold;
    f->lineHeight_ = float(pixelSize);
    f->ascent_ = pixelSize * 0.8f;
    f->descent_ = pixelSize * 0.2f;

    auto impl = std::make_unique<Impl>();
    const std::string& file = bold ? gBoldFile : gRegularFile;
    impl->ttf = fontFile(file);
    if (!impl->ttf ||
        !stbtt_InitFont(&impl->info, impl->ttf->data(), stbtt_GetFontOffsetForIndex(impl->ttf->data(), 0))) {
        log::error("Font: cannot read '{}'; text of size {} will not show", file, pixelSize);
        return f;
    }
    impl->scale = stbtt_ScaleForMappingEmToPixels(&impl->info, float(pixelSize));
    // Pages sized so even the biggest glyphs fit a good number to a page.
    impl->pageSide = pixelSize <= 24 ? 256 : pixelSize <= 64 ? 512 : 1024;
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl->info, &asc, &desc, &gap);
    f->ascent_ = asc * impl->scale;
    // stb gives descent as a negative number, hence the sign. With asc 1600, desc -400, gap 100
    // and scale 0.01 the ascent is 16, the descent 4 and the line height 21.
    f->descent_ = -desc * impl->scale;
    f->lineHeight_ = (asc - desc + gap) * impl->scale;
    // Set last: valid() tests this pointer, so it turns true only for a font that loaded fully.
    f->impl_ = std::move(impl);
    return f;
}

const Glyph* Font::glyph(char32_t c) const {
    if (!impl_) return nullptr;
    if (!gBitmaps) return impl_->metrics(c);
    return impl_->rasterised(c, fmt::format("font {}{}", size_, bold_ ? " bold" : ""));
}

const std::shared_ptr<Texture>& Font::atlas() const {
    if (impl_ && !impl_->pages.empty()) return impl_->pages.front().texture;
    return Texture::white();
}

std::vector<std::shared_ptr<Texture>> Font::pages() const {
    std::vector<std::shared_ptr<Texture>> out;
    if (impl_)
        for (auto& p : impl_->pages) out.push_back(p.texture);
    return out;
}

float Font::kerning(char32_t left, char32_t right) const {
    if (!impl_) return 0;
    // Left character in the high half, right in the low half, so AV and VA are separate entries.
    const uint64_t pair = (uint64_t(left) << 32) | uint64_t(right);
    auto [it, isNew] = impl_->kerns.try_emplace(pair, 0.f);
    if (isNew) it->second = stbtt_GetCodepointKernAdvance(&impl_->info, int(left), int(right)) * impl_->scale;
    return it->second;
}

namespace {
bool isBreakSpace(char32_t c) { return c == U' ' || c == U'\t'; }
}  // namespace

// Empty text gives no lines, but "a\n" gives two, the second one empty. A maxWidth of 0 or less
// splits at newlines only. Only metrics are used, so no glyph is rasterised.
std::vector<std::u32string> Font::breakLines(std::string_view utf8, float maxWidth) const {
    std::vector<std::u32string> lines;
    if (utf8.empty()) return lines;
    const std::u32string text = decodeUtf8(utf8);

    // A prev of 0 means there is no left neighbour, so no kerning is added.
    auto advanceOf = [this](char32_t prev, char32_t c) {
        const Glyph* g = impl_ ? impl_->metrics(c) : nullptr;
        return (g ? g->advance : 0.f) + (prev ? kerning(prev, c) : 0.f);
    };

    size_t start = 0;
    while (true) {
        size_t end = text.find(U'\n', start);
        std::u32string para = text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        if (maxWidth <= 0) {
            lines.push_back(std::move(para));
        } else {
            // Greedy: take words while they fit; a word wider than the line is cut where it
            // overflows so nothing ever runs past the box sideways.
            std::u32string line;
            float width = 0;
            size_t i = 0;
            while (i < para.size()) {
                size_t j = i;
                while (j < para.size() && !isBreakSpace(para[j])) ++j;
                std::u32string word = para.substr(i, j - i);
                float ww = 0;
                char32_t prev = line.empty() ? 0 : line.back();
                for (char32_t c : word) ww += advanceOf(prev, c), prev = c;
                // The small slack keeps float rounding from breaking a line that fits exactly.
                if (!line.empty() && width + ww > maxWidth + 0.01f) {
                    while (!line.empty() && isBreakSpace(line.back())) line.pop_back();
                    lines.push_back(std::move(line));
                    // A moved-from string has no guaranteed content, so it is cleared before
                    // reuse.
                    line.clear();
                    width = 0;
                }
                for (char32_t c : word) {
                    float a = advanceOf(line.empty() ? 0 : line.back(), c);
                    // Cuts only a line made of this word alone; a line with a space in it has
                    // already passed the whole-word test above. With characters 10 wide and
                    // maxWidth 35, "abcdefgh" becomes "abc", "def", "gh".
                    if (!line.empty() && width + a > maxWidth + 0.01f && width > 0 &&
                        std::all_of(line.begin(), line.end(), [](char32_t x) { return !isBreakSpace(x); })) {
                        lines.push_back(std::move(line));
                        line.clear();
                        width = 0;
                        a = advanceOf(0, c);
                    }
                    line.push_back(c);
                    width += a;
                }
                // The spaces after the word stay on this line (dropped if the line breaks).
                while (j < para.size() && isBreakSpace(para[j])) {
                    width += advanceOf(line.empty() ? 0 : line.back(), para[j]);
                    line.push_back(para[j++]);
                }
                i = j;
            }
            while (!line.empty() && isBreakSpace(line.back())) line.pop_back();
            // Added even when empty, so a blank paragraph keeps its height.
            lines.push_back(std::move(line));
        }
        if (end == std::u32string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Must add advances and kerning the way layout() moves its pen, or centred and right-aligned lines
// would shift.
float Font::lineWidth(const std::u32string& line) const {
    float w = 0;
    char32_t prev = 0;
    for (char32_t c : line) {
        const Glyph* g = impl_ ? impl_->metrics(c) : nullptr;
        w += (g ? g->advance : 0.f) + (prev ? kerning(prev, c) : 0.f);
        prev = c;
    }
    return w;
}

// Height assumes a line spacing of 1; layout() with another lineSpacing takes a different height.
vec2 Font::measure(std::string_view utf8, float maxWidth) const {
    auto lines = breakLines(utf8, maxWidth);
    float w = 0;
    for (auto& l : lines) w = std::max(w, lineWidth(l));
    return {w, float(lines.size()) * lineHeight_};
}

std::vector<GlyphQuad> Font::layout(std::string_view utf8, const PixelRect& box, TextAlign align, bool wrap,
                                    float lineSpacing) const {
    std::vector<GlyphQuad> out;
    if (!valid()) return out;
    auto lines = breakLines(utf8, wrap ? box.width : 0.f);
    if (lines.empty()) return out;

    const std::string fontName = fmt::format("font {}{}", size_, bold_ ? " bold" : "");
    const int a = static_cast<int>(align);
    // Relies on the order of TextAlign, three columns to a row: MiddleRight is 5, so column 2 and
    // row 1.
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    const float step = lineHeight_ * lineSpacing;
    // Spacing counts between lines only, not after the last. Three lines of height 20 at spacing
    // 1.5 give a step of 30 and a block of 80.
    const float blockHeight = step * float(lines.size() - 1) + lineHeight_;
    float top = box.top();
    if (row == 1)
        top = box.y + (box.height + blockHeight) * 0.5f;
    else if (row == 2)
        top = box.y + blockHeight;
    // Extra leading (line gap) sits half above and half below the glyphs.
    const float firstBaseline = top - (lineHeight_ - ascent_ - descent_) * 0.5f - ascent_;

    for (size_t li = 0; li < lines.size(); ++li) {
        const std::u32string& line = lines[li];
        const float w = lineWidth(line);
        float x = box.x;
        if (column == 1)
            x = box.x + (box.width - w) * 0.5f;
        else if (column == 2)
            x = box.right() - w;
        // Whole pixels keep 1:1 glyphs crisp.
        x = std::round(x);
        // Each baseline is rounded from the exact position, so rounding errors do not add up over
        // many lines.
        const float baseline = std::round(firstBaseline - step * float(li));
        char32_t prev = 0;
        for (char32_t c : line) {
            const Glyph* g = gBitmaps ? impl_->rasterised(c, fontName) : impl_->metrics(c);
            // Null only when the font lacks both the character and '?'; the pen then stays put.
            if (!g) continue;
            if (prev) x += kerning(prev, c);
            // Without bitmaps a glyph still takes its place, only with no page to sample.
            if (g->page >= 0 || (!gBitmaps && g->box.width > 0 && g->box.height > 0))
                out.push_back({{x + g->box.x, baseline + g->box.y, g->box.width, g->box.height},
                               g->uv,
                               int(li),
                               g->page >= 0 ? impl_->pages[size_t(g->page)].texture.get() : nullptr});
            // Runs for spaces too: they add no quad but still move the pen.
            x += g->advance;
            prev = c;
        }
    }
    return out;
}

}  // namespace engine
