/*
 * Exercises UTF-8 decoding, glyph measuring, quad layout, line breaking and font loading failures
 * of the text atlas. The decoding test needs no font, while the layout tests fetch a shared atlas
 * at size 32 through one helper and stop when it is null. Widths are compared with the atlas's own
 * Measure results, so its methods are checked against one another. The failure test builds atlases
 * directly and looks for the reason in the engine log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backend/gl/TextAtlas.h"
#include "engine/base/Log.h"

namespace {

using engine::TextAtlas;

// ADD_FAILURE records the failure without leaving the function, so null still reaches the caller,
// which must assert on the pointer before using it.
TextAtlas* Font() {
    TextAtlas* a = TextAtlas::Shared(engine::kDefaultFontPath, 32.0f);
    if (!a) ADD_FAILURE() << "DejaVuSans did not load";
    return a;
}

TEST(TextAtlas, DecodesUtf8AndReplacesMalformedBytesOneAtATime) {
    struct Case {
        std::string text;
        std::vector<char32_t> expected;
    };
    const std::vector<Case> cases = {
        {"A\xC3\xA9", {'A', 0xE9}},                  // e acute
        {"\xE2\x80\xA6!", {0x2026, '!'}},            // ellipsis
        {"\xF0\x9F\x98\x80", {0x1F600}},             // four bytes
        {"\xC3", {0xFFFD}},                          // cut short at the end
        {"\xC3(", {0xFFFD, '('}},                    // bad continuation keeps the next byte
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},              // overlong
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // surrogate
        {"\xFF", {0xFFFD}},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> got;
        // The loop header has no step because NextCodepoint advances i itself. It must move by at
        // least one byte, even on bad input, or the loop would not end. For "\xC3(" it yields
        // 0xFFFD and moves i from 0 to 1, so '(' is decoded next.
        for (std::size_t i = 0; i < c.text.size();) got.push_back(engine::NextCodepoint(c.text, i));
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

TEST(TextAtlas, BuildsGlyphsAndMeasuresLinesConsistentlyWithLayout) {
    TextAtlas* a = Font();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->HasGlyph('A'));
    EXPECT_TRUE(a->HasGlyph(0xE9));
    EXPECT_GT(a->ascent(), 0.0f);
    EXPECT_LT(a->descent(), 0.0f);
    // The bitmap holds ink.
    int inked = 0;
    for (auto p : a->pixels()) inked += p > 128 ? 1 : 0;
    EXPECT_GT(inked, 1000);

    const engine::Vec2 one = a->Measure("Marrow");
    const engine::Vec2 two = a->Measure("Marrow\nMarrow");
    const engine::Vec2 scaled = a->Measure("Marrow", 2.0f);
    EXPECT_GT(one.x, 0.0f);
    // A block is as wide as its widest line, so a second equal line adds one line height and no
    // width.
    EXPECT_FLOAT_EQ(two.x, one.x);
    EXPECT_NEAR(two.y - one.y, a->lineHeight(), 1e-3f);
    EXPECT_NEAR(scaled.x, 2.0f * one.x, 1e-3f);

    // Quads: one per visible glyph, inside the measured box, left to right, all on the atlas.
    std::vector<engine::GlyphQuad> quads;
    a->Layout("Ma rrow", {.x = 10.0f, .y = 100.0f}, quads);
    // byteIndex refers to the source string, not to the quad list: the first 'r' is quad 2 but
    // byte 3.
    ASSERT_EQ(quads.size(), 6u);
    EXPECT_EQ(quads[2].byteIndex, 3u);  // the space left no quad
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const auto& q = quads[i];
        EXPECT_LT(q.x0, q.x1);
        EXPECT_LT(q.y0, q.y1);
        // y grows downward, and the text has no letter with a descender, so no quad may reach
        // further than half a unit below the given y.
        EXPECT_LE(q.y1, 100.0f + 0.5f);
        EXPECT_GE(q.x0, 10.0f - 2.0f);
        EXPECT_LE(q.x1, 10.0f + a->Measure("Ma rrow").x + 2.0f);
        EXPECT_TRUE(q.u0 >= 0 && q.u1 <= 1 && q.v0 >= 0 && q.v1 <= 1 && q.u0 < q.u1);
        if (i > 0) {
            EXPECT_GT(q.x0, quads[i - 1].x0);
        }
    }
}

TEST(TextAtlas, AlignsAndWrapsLines) {
    TextAtlas* a = Font();
    ASSERT_NE(a, nullptr);
    const float w = a->Measure("abc").x;
    // Centred around x and right-aligned in a box.
    std::vector<engine::GlyphQuad> centred, right;
    a->Layout("abc", {.x = 0.0f, .align = 0.5f}, centred);
    a->Layout("abc", {.x = 0.0f, .align = 1.0f, .boxWidth = 200.0f}, right);
    ASSERT_EQ(centred.size(), 3u);
    // The tolerance is needed because a quad's edge need not lie exactly on the edge of the
    // measured box.
    EXPECT_NEAR(centred.front().x0, -w / 2, 3.0f);
    EXPECT_NEAR(right.back().x1, 200.0f, 3.0f);

    // Wrapping happens at spaces; a word wider than the limit stays whole.
    const float word = a->Measure("word").x;
    // A limit of 2.2 words fits two words and a space but not three. The first line covers bytes 0
    // to 9 with the end excluded, the space at byte 9 belongs to neither line, and the second
    // starts at 10.
    const auto lines = a->BreakLines("word word word", 1.0f, word * 2.2f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].begin, 0u);
    EXPECT_EQ(lines[0].end, 9u);
    EXPECT_EQ(lines[1].begin, 10u);
    EXPECT_NEAR(lines[1].width, word, 1e-3f);
    EXPECT_EQ(a->BreakLines("extraordinary", 1.0f, 5.0f).size(), 1u);
    // Two newlines in a row produce an empty line between "a" and "b".
    EXPECT_EQ(a->BreakLines("a\n\nb").size(), 3u);
}

TEST(TextAtlas, ReportsMissingOrBrokenFontFiles) {
    engine::Log::Clear();
    TextAtlas::Settings missing;
    missing.fontPath = "/nonexistent/font.ttf";
    EXPECT_EQ(TextAtlas::Build(missing), nullptr);
    EXPECT_TRUE(engine::Log::Contains("/nonexistent/font.ttf", engine::LogLevel::Error));

    const auto junk = std::filesystem::temp_directory_path() / "marrow_not_a_font.ttf";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Build opens it.
    std::ofstream(junk) << "this is not a font file at all";
    TextAtlas::Settings broken;
    broken.fontPath = junk.string();
    EXPECT_EQ(TextAtlas::Build(broken), nullptr);
    EXPECT_TRUE(engine::Log::Contains("not a TrueType font", engine::LogLevel::Error));
    std::filesystem::remove(junk);
}

}  // namespace
