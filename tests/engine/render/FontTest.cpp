#include "engine/render/Font.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "RenderTestSupport.h"

using namespace engine;

namespace {
PixelRect extent(const std::vector<GlyphQuad>& quads) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (auto& q : quads) {
        x0 = std::min(x0, q.rect.x);
        y0 = std::min(y0, q.rect.y);
        x1 = std::max(x1, q.rect.right());
        y1 = std::max(y1, q.rect.top());
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

TEST(Font, MetricsAndAtlasAreSane) {
    auto f = Font::get(32);
    ASSERT_TRUE(f->valid());
    EXPECT_EQ(f, Font::get(32));  // cached
    EXPECT_NEAR(f->ascent() + f->descent(), f->lineHeight(), 2.f);
    EXPECT_GT(f->lineHeight(), 32.f);
    const Glyph* m = f->glyph(U'M');
    ASSERT_TRUE(m);
    EXPECT_GT(m->advance, 15.f);
    EXPECT_NEAR(m->box.top(), f->ascent() * 0.9f, f->ascent() * 0.25f);  // a capital reaches near the ascent
    EXPECT_EQ(f->glyph(U'g')->box.y < 0, true);                          // descender below the baseline
    // The glyph's atlas cell is drawn: some texel of it is opaque.
    const Texture& atlas = *f->atlas();
    int opaque = 0;
    for (int y = int((1 - m->uv.top()) * atlas.height()); y < int((1 - m->uv.y) * atlas.height()); ++y)
        for (int x = int(m->uv.x * atlas.width()); x < int(m->uv.right() * atlas.width()); ++x)
            opaque += atlas.pixel(x, y).a > 0.5f;
    EXPECT_GT(opaque, 20);
    EXPECT_GT(Font::get(32, true)->measure("Throwline").x, f->measure("Throwline").x);
}

TEST(Font, UnknownCharactersAndBrokenUtf8DrawAsQuestionMarks) {
    auto f = Font::get(20);
    const Glyph* q = f->glyph(U'?');
    EXPECT_EQ(f->glyph(U'\u4e2d'), q);  // no CJK in DejaVu
    EXPECT_EQ(f->measure("\xff\xfe").x, 2 * q->advance);
    EXPECT_NE(f->glyph(U'\u00e9'), q);  // Latin-1 é is there
    EXPECT_NE(f->glyph(U'\u2026'), q);  // so is the ellipsis
}

TEST(Font, BreaksLines) {
    auto f = Font::get(20);
    const float w = f->measure("aaaa").x;  // room for four letters
    struct Case {
        const char* text;
        float width;
        std::vector<std::u32string> lines;
    } cases[] = {
        {"", w, {}},
        {"aa bb", 0, {U"aa bb"}},
        {"aa bb", w, {U"aa", U"bb"}},
        {"aa\n\nbb", 0, {U"aa", U"", U"bb"}},
        {"aaaaaa", w, {U"aaaa", U"aa"}},  // a word longer than the line breaks inside
        {"a  b   ", w, {U"a  b"}},        // spaces at the end of a line go
        {"aa aaaaaa", w, {U"aa", U"aaaa", U"aa"}},
    };
    for (auto& c : cases) EXPECT_EQ(f->breakLines(c.text, c.width), c.lines) << '"' << c.text << '"';
    const vec2 size = f->measure("aa bb", w);
    EXPECT_FLOAT_EQ(size.y, 2 * f->lineHeight());
    EXPECT_LE(size.x, w);
    EXPECT_EQ(f->measure(""), vec2(0));
}

TEST(Font, LayoutAlignsTheTextBlockInTheBox) {
    auto f = Font::get(24);
    const PixelRect box{100, 200, 400, 300};
    const float slack = 4;
    struct Case {
        TextAlign align;
        int column, row;  // 0 left/upper, 1 centre/middle, 2 right/lower
    } cases[] = {
        {TextAlign::UpperLeft, 0, 0},  {TextAlign::UpperCenter, 1, 0},  {TextAlign::UpperRight, 2, 0},
        {TextAlign::MiddleLeft, 0, 1}, {TextAlign::MiddleCenter, 1, 1}, {TextAlign::MiddleRight, 2, 1},
        {TextAlign::LowerLeft, 0, 2},  {TextAlign::LowerCenter, 1, 2},  {TextAlign::LowerRight, 2, 2},
    };
    for (auto& c : cases) {
        auto quads = f->layout("Hello\nWorld", box, c.align, false);
        ASSERT_EQ(quads.size(), 10u);
        EXPECT_EQ(quads[0].line, 0);
        EXPECT_EQ(quads[9].line, 1);
        EXPECT_GT(quads[0].rect.y, quads[9].rect.y);  // line 0 above line 1 (y up)
        const PixelRect e = extent(quads);
        const float dx[3] = {e.x - box.x, e.x + e.width / 2 - (box.x + box.width / 2), e.right() - box.right()};
        EXPECT_NEAR(dx[c.column], 0.f, slack) << int(c.align);
        const float dy[3] = {e.top() - box.top(), (e.top() + e.y) / 2 - (box.y + box.height / 2), e.y - box.y};
        EXPECT_NEAR(dy[c.row], 0.f, f->lineHeight() * 0.3f) << int(c.align);
    }
    // Wrapping keeps every glyph inside the box width.
    auto wrapped =
        f->layout("the quick brown fox jumps over the lazy dog", {0, 0, 120, 400}, TextAlign::UpperLeft, true);
    EXPECT_GT(wrapped.back().line, 1);
    EXPECT_LE(extent(wrapped).right(), 120 + slack);
    // Spaces take room but draw nothing.
    EXPECT_EQ(f->layout("a b", box, TextAlign::UpperLeft, false).size(), 2u);
}

TEST(Font, GlyphsAreRasterisedWhenLaidOutIntoBoundedPages) {
    auto f = Font::get(300, true);
    f->measure("measuring needs no bitmaps");
    EXPECT_TRUE(f->pages().empty());
    std::string all;
    for (char c = '!'; c <= '~'; ++c) all += c;
    auto quads = f->layout(all, {0, 0, 100000, 400}, TextAlign::UpperLeft, false);
    ASSERT_EQ(quads.size(), all.size());
    const auto pages = f->pages();
    EXPECT_GT(pages.size(), 1u);  // 94 glyphs this big need more than one page
    for (auto& p : pages) EXPECT_LE(p->width(), 1024);
    // Each quad samples the page its glyph is on, and the glyph is drawn there.
    for (const GlyphQuad& q : quads) {
        ASSERT_TRUE(q.texture);
        const Texture& t = *q.texture;
        float alpha = 0;
        for (int y = int((1 - q.uv.top()) * t.height()); y < int((1 - q.uv.y) * t.height()); ++y)
            for (int x = int(q.uv.x * t.width()); x < int(q.uv.right() * t.width()); ++x)
                alpha = std::max(alpha, t.pixel(x, y).a);
        EXPECT_GT(alpha, 0.5f);
    }
    // A glyph is rasterised once: laying the text out again adds nothing.
    f->layout(all, {0, 0, 100000, 400}, TextAlign::UpperLeft, false);
    EXPECT_EQ(f->pages().size(), pages.size());
    // Pages are one-byte masks: a 1024 x 1024 page is a megabyte, not four.
    for (auto& p : pages) EXPECT_EQ(p->pixels().size(), size_t(p->width()) * size_t(p->height()));
}

TEST(Font, WithoutBitmapsLayoutPlacesTheSameQuadsAndRasterisesNothing) {
    auto drawn = Font::get(41)->layout("Play 12", {0, 0, 500, 100}, TextAlign::MiddleCenter, false);
    Font::setBitmaps(false);
    auto f = Font::get(43);
    auto bare = f->layout("Play 12", {0, 0, 500, 100}, TextAlign::MiddleCenter, false);
    Font::setBitmaps(true);
    EXPECT_TRUE(f->pages().empty());
    ASSERT_EQ(bare.size(), drawn.size());
    for (auto& q : bare) EXPECT_EQ(q.texture, nullptr);
}

TEST(Font, MissingFontFileLogsAndDrawsNothing) {
    rendertest::LogCapture log;
    Font::setFontFiles("/nonexistent/regular.ttf", "/nonexistent/bold.ttf");
    auto f = Font::get(57);
    Font::setFontFiles("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                       "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    EXPECT_TRUE(log.contains("/nonexistent/regular.ttf"));
    EXPECT_FALSE(f->valid());
    EXPECT_TRUE(f->layout("Hello", {0, 0, 100, 100}, TextAlign::UpperLeft, false).empty());
    EXPECT_EQ(f->lineHeight(), 57.f);
    EXPECT_TRUE(Font::get(58)->valid());  // later fonts use the restored files
}
