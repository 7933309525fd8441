#include "engine/render/Font.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::string gRegularFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
std::string gBoldFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Range {
    char32_t first, last;
};
// What the game's texts use, and a little more; each glyph costs atlas space at every size.
constexpr Range kRanges[] = {
    {0x20, 0x7E},     {0xA0, 0xFF},     {0x2010, 0x2027}, {0x20AC, 0x20AC},
    {0x2190, 0x2193}, {0x2605, 0x2606}, {0x2665, 0x2665}, {0x2713, 0x2717},
};

char32_t decodeOne(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    int extra = (b0 >= 0xF0) ? 3 : (b0 >= 0xE0) ? 2 : (b0 >= 0xC0) ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    char32_t c = b0 & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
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

bool readFile(const std::string& file, std::vector<unsigned char>& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

}  // namespace

struct Font::Impl {
    std::vector<unsigned char> ttf;
    stbtt_fontinfo info{};
    float scale = 1;
};

Font::~Font() = default;

void Font::setFontFiles(std::string regular, std::string bold) {
    gRegularFile = std::move(regular);
    gBoldFile = std::move(bold);
}

std::shared_ptr<Font> Font::get(int pixelSize, bool bold) {
    static std::map<std::pair<int, bool>, std::shared_ptr<Font>> cache;
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto& slot = cache[{pixelSize, bold}];
    if (slot) return slot;

    std::shared_ptr<Font> f(new Font());
    slot = f;
    f->size_ = pixelSize;
    f->bold_ = bold;
    f->lineHeight_ = float(pixelSize);
    f->ascent_ = pixelSize * 0.8f;
    f->descent_ = pixelSize * 0.2f;
    f->atlas_ = Texture::white();

    auto impl = std::make_unique<Impl>();
    const std::string& file = bold ? gBoldFile : gRegularFile;
    if (!readFile(file, impl->ttf) ||
        !stbtt_InitFont(&impl->info, impl->ttf.data(), stbtt_GetFontOffsetForIndex(impl->ttf.data(), 0))) {
        log::error("Font: cannot read '{}'; text of size {} will not show", file, pixelSize);
        return f;
    }
    impl->scale = stbtt_ScaleForMappingEmToPixels(&impl->info, float(pixelSize));
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl->info, &asc, &desc, &gap);
    f->ascent_ = asc * impl->scale;
    f->descent_ = -desc * impl->scale;
    f->lineHeight_ = (asc - desc + gap) * impl->scale;

    std::vector<int> codepoints;
    for (const Range& r : kRanges)
        for (char32_t c = r.first; c <= r.last; ++c)
            if (stbtt_FindGlyphIndex(&impl->info, int(c)) != 0 || c == ' ') codepoints.push_back(int(c));
    std::vector<stbtt_packedchar> packed(codepoints.size());

    // Smallest square atlas that holds every glyph at this size.
    std::vector<unsigned char> alpha;
    int side = 128;
    for (; side <= 4096; side *= 2) {
        alpha.assign(size_t(side) * size_t(side), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, alpha.data(), side, side, 0, 1, nullptr)) break;
        stbtt_pack_range range{};
        range.font_size = STBTT_POINT_SIZE(float(pixelSize));
        range.array_of_unicode_codepoints = codepoints.data();
        range.num_chars = int(codepoints.size());
        range.chardata_for_range = packed.data();
        const int ok = stbtt_PackFontRanges(&pc, impl->ttf.data(), 0, &range, 1);
        stbtt_PackEnd(&pc);
        if (ok) break;
    }
    if (side > 4096) {
        log::error("Font: size {} does not fit a 4096 x 4096 atlas", pixelSize);
        return f;
    }

    std::vector<uint8_t> rgba(alpha.size() * 4);
    for (size_t i = 0; i < alpha.size(); ++i) {
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = alpha[i];
    }
    f->atlas_ = Texture::fromPixels(side, side, std::move(rgba),
                                    fmt::format("font {}{}", pixelSize, bold ? " bold" : ""));

    const float inv = 1.f / float(side);
    f->glyphs_.reserve(codepoints.size());
    for (size_t i = 0; i < codepoints.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        Glyph g;
        g.codepoint = char32_t(codepoints[i]);
        g.advance = p.xadvance;
        g.box = {p.xoff, -p.yoff2, p.xoff2 - p.xoff, p.yoff2 - p.yoff};
        g.uv = {p.x0 * inv, 1.f - p.y1 * inv, (p.x1 - p.x0) * inv, (p.y1 - p.y0) * inv};
        f->glyphs_.push_back(g);
    }
    std::sort(f->glyphs_.begin(), f->glyphs_.end(),
              [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
    f->impl_ = std::move(impl);
    return f;
}

const Glyph* Font::glyph(char32_t c) const {
    auto find = [this](char32_t cp) -> const Glyph* {
        auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), cp,
                                   [](const Glyph& g, char32_t v) { return g.codepoint < v; });
        return it != glyphs_.end() && it->codepoint == cp ? &*it : nullptr;
    };
    if (const Glyph* g = find(c)) return g;
    return find(U'?');
}

float Font::kerning(char32_t left, char32_t right) const {
    if (!impl_) return 0;
    return stbtt_GetCodepointKernAdvance(&impl_->info, int(left), int(right)) * impl_->scale;
}

namespace {
bool isBreakSpace(char32_t c) { return c == U' ' || c == U'\t'; }
}  // namespace

std::vector<std::u32string> Font::breakLines(std::string_view utf8, float maxWidth) const {
    std::vector<std::u32string> lines;
    if (utf8.empty()) return lines;
    const std::u32string text = decodeUtf8(utf8);

    auto advanceOf = [this](char32_t prev, char32_t c) {
        const Glyph* g = glyph(c);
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
                if (!line.empty() && width + ww > maxWidth + 0.01f) {
                    while (!line.empty() && isBreakSpace(line.back())) line.pop_back();
                    lines.push_back(std::move(line));
                    line.clear();
                    width = 0;
                }
                for (char32_t c : word) {
                    float a = advanceOf(line.empty() ? 0 : line.back(), c);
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
            lines.push_back(std::move(line));
        }
        if (end == std::u32string::npos) break;
        start = end + 1;
    }
    return lines;
}

namespace {
float lineWidth(const Font& f, const std::u32string& line) {
    float w = 0;
    char32_t prev = 0;
    for (char32_t c : line) {
        const Glyph* g = f.glyph(c);
        w += (g ? g->advance : 0.f) + (prev ? f.kerning(prev, c) : 0.f);
        prev = c;
    }
    return w;
}
}  // namespace

vec2 Font::measure(std::string_view utf8, float maxWidth) const {
    auto lines = breakLines(utf8, maxWidth);
    float w = 0;
    for (auto& l : lines) w = std::max(w, lineWidth(*this, l));
    return {w, float(lines.size()) * lineHeight_};
}

std::vector<GlyphQuad> Font::layout(std::string_view utf8, const PixelRect& box, TextAlign align, bool wrap,
                                    float lineSpacing) const {
    std::vector<GlyphQuad> out;
    if (!valid()) return out;
    auto lines = breakLines(utf8, wrap ? box.width : 0.f);
    if (lines.empty()) return out;

    const int a = static_cast<int>(align);
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    const float step = lineHeight_ * lineSpacing;
    const float blockHeight = step * float(lines.size() - 1) + lineHeight_;
    float top = box.top();
    if (row == 1) top = box.y + (box.height + blockHeight) * 0.5f;
    else if (row == 2) top = box.y + blockHeight;
    // Extra leading (line gap) sits half above and half below the glyphs.
    const float firstBaseline = top - (lineHeight_ - ascent_ - descent_) * 0.5f - ascent_;

    for (size_t li = 0; li < lines.size(); ++li) {
        const std::u32string& line = lines[li];
        const float w = lineWidth(*this, line);
        float x = box.x;
        if (column == 1) x = box.x + (box.width - w) * 0.5f;
        else if (column == 2) x = box.right() - w;
        // Whole pixels keep 1:1 glyphs crisp.
        x = std::round(x);
        const float baseline = std::round(firstBaseline - step * float(li));
        char32_t prev = 0;
        for (char32_t c : line) {
            const Glyph* g = glyph(c);
            if (!g) continue;
            if (prev) x += kerning(prev, c);
            if (g->box.width > 0 && g->box.height > 0)
                out.push_back({{x + g->box.x, baseline + g->box.y, g->box.width, g->box.height}, g->uv, int(li)});
            x += g->advance;
            prev = c;
        }
    }
    return out;
}

}  // namespace engine
