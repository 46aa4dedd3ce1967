/*
 * Turns a font file into a single-channel bitmap with a table of glyph boxes, and turns UTF-8
 * strings into textured quads. Build packs the glyphs and fills the table; BreakLines splits a
 * string into byte ranges, and both Measure and Layout go through it, so a measured size agrees
 * with the quads. Shared keeps built atlases in a process-wide map. The GL texture is separate
 * from the bitmap: it is made on demand by Texture and can be dropped and made again, because
 * pixels_ stays in memory.
 */
#include "engine/backend/gl/TextAtlas.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"

// The stb implementations live in this one file of the desktop library.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine {

// The lead byte tells how many continuation bytes follow, and each of those adds six bits. The
// caller must pass i below text.size(), since the first byte is read unchecked. Each failure moves
// i by one byte only, so decoding resumes at the very next byte and a valid character after a
// broken one is not swallowed.
char32_t NextCodepoint(std::string_view text, std::size_t& i) {
    constexpr char32_t kBad = 0xFFFD;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    int extra = 0;
    char32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1Fu;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0Fu;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07u;
    } else {
        ++i;
        return kBad;
    }
    // The sequence would run past the end of the text, so its tail must not be read.
    if (i + static_cast<std::size_t>(extra) >= text.size()) {
        ++i;
        return kBad;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kBad;
        }
        // For the bytes C3 A9, cp starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (b & 0x3Fu);
    }
    // Overlong forms and surrogates are malformed too.
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    // kMin is indexed by the number of continuation bytes: C0 80 decodes to 0, which is below
    // kMin[1] = 0x80, and is refused.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kBad;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

std::vector<CodepointRange> TextAtlas::DefaultRanges() {
    return {{0x20, 0x7E},     {0xA0, 0xFF},     {0x2013, 0x2014},
            {0x2018, 0x201D}, {0x2022, 0x2022}, {0x2026, 0x2026},
            {0x2190, 0x2193}, {0x00D7, 0x00D7}, {0xFFFD, 0xFFFD}};
}

std::unique_ptr<TextAtlas> TextAtlas::Build(const Settings& settings) {
    std::ifstream in(settings.fontPath, std::ios::binary);
    if (!in) {
        Log::Error("text atlas: cannot open font file " + settings.fontPath);
        return nullptr;
    }
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // stb_truetype reads the header without knowing the length of the data, so very short files
    // are turned away before it is called.
    if (data.size() < 12 || stbtt_GetFontOffsetForIndex(data.data(), 0) < 0 ||
        !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        Log::Error("text atlas: not a TrueType font: " + settings.fontPath);
        return nullptr;
    }
    if (!(settings.pixelHeight >= 4.0f && settings.pixelHeight <= 512.0f)) {
        Log::Error("text atlas: pixel height out of range (4..512) for " + settings.fontPath);
        return nullptr;
    }

    auto atlas = std::unique_ptr<TextAtlas>(new TextAtlas());
    atlas->pixelHeight_ = settings.pixelHeight;
    // The em-based scale matches STBTT_POINT_SIZE below, so the line metrics and the packed glyphs
    // are in the same pixels.
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, settings.pixelHeight);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    atlas->ascent_ = static_cast<float>(ascent) * scale;
    atlas->descent_ = static_cast<float>(descent) * scale;
    atlas->lineGap_ = static_cast<float>(gap) * scale;

    // Only code points the font has: missing ones would take space as empty boxes.
    std::vector<std::vector<int>> codepoints;
    for (const CodepointRange& r : settings.ranges) {
        std::vector<int> cps;
        for (char32_t c = r.first; c <= r.last && c >= r.first; ++c) {
            // Glyph index 0 means the font lacks the character. The space is kept regardless,
            // because layout needs an entry for its advance.
            if (stbtt_FindGlyphIndex(&info, static_cast<int>(c)) != 0 || c == 0x20)
                cps.push_back(static_cast<int>(c));
        }
        if (!cps.empty()) codepoints.push_back(std::move(cps));
    }
    // The pack ranges hold raw pointers into codepoints and packed, so neither may be resized
    // between this setup and the last packing attempt.
    std::vector<std::vector<stbtt_packedchar>> packed(codepoints.size());
    std::vector<stbtt_pack_range> ranges(codepoints.size());
    for (std::size_t k = 0; k < codepoints.size(); ++k) {
        packed[k].resize(codepoints[k].size());
        ranges[k] = {};
        ranges[k].font_size = STBTT_POINT_SIZE(settings.pixelHeight);
        ranges[k].array_of_unicode_codepoints = codepoints[k].data();
        ranges[k].num_chars = static_cast<int>(codepoints[k].size());
        ranges[k].chardata_for_range = packed[k].data();
    }

    // Grow the square until everything fits.
    bool ok = false;
    for (int size = 256; size <= 4096 && !ok; size *= 2) {
        atlas->width_ = size;
        atlas->height_ = size;
        // Each attempt, from 256 doubling up to 4096, starts on a cleared bitmap, so nothing of a
        // failed smaller attempt remains.
        atlas->pixels_.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, atlas->pixels_.data(), size, size, 0, settings.padding, nullptr))
            break;
        ok = stbtt_PackFontRanges(&pc, data.data(), 0, ranges.data(),
                                  static_cast<int>(ranges.size())) != 0;
        stbtt_PackEnd(&pc);
    }
    if (!ok) {
        Log::Error("text atlas: glyphs do not fit a 4096 atlas for " + settings.fontPath);
        return nullptr;
    }

    const float iw = 1.0f / static_cast<float>(atlas->width_);
    const float ih = 1.0f / static_cast<float>(atlas->height_);
    for (std::size_t k = 0; k < codepoints.size(); ++k) {
        for (std::size_t j = 0; j < codepoints[k].size(); ++j) {
            const stbtt_packedchar& p = packed[k][j];
            Glyph g{};
            g.x0 = p.xoff;
            g.y0 = p.yoff;
            g.x1 = p.xoff2;
            g.y1 = p.yoff2;
            // Texel positions become fractions of the atlas: x0 = 64 in a 256 atlas gives u0 =
            // 0.25.
            g.u0 = static_cast<float>(p.x0) * iw;
            g.v0 = static_cast<float>(p.y0) * ih;
            g.u1 = static_cast<float>(p.x1) * iw;
            g.v1 = static_cast<float>(p.y1) * ih;
            g.advance = p.xadvance;
            atlas->glyphs_[static_cast<char32_t>(codepoints[k][j])] = g;
        }
    }
    // The first of these that the atlas holds stands in for missing characters. If it has none of
    // them, fallback_ stays zeroed and a missing character takes no room and draws nothing.
    for (char32_t fb : {char32_t{0xFFFD}, char32_t{'?'}, char32_t{' '}}) {
        auto it = atlas->glyphs_.find(fb);
        if (it != atlas->glyphs_.end()) {
            atlas->fallback_ = it->second;
            break;
        }
    }
    return atlas;
}

std::map<std::pair<std::string, int>, std::unique_ptr<TextAtlas>>& TextAtlas::SharedMap() {
    static std::map<std::pair<std::string, int>, std::unique_ptr<TextAtlas>> map;
    return map;
}

TextAtlas* TextAtlas::Shared(const std::string& fontPath, float pixelHeight) {
    // Sizes are keyed in quarter pixels, so 48.0 and 48.1 both give 192 and share one atlas, built
    // at whichever size was asked for first.
    const auto key = std::make_pair(fontPath, static_cast<int>(std::lround(pixelHeight * 4.0f)));
    auto& map = SharedMap();
    auto it = map.find(key);
    if (it != map.end()) return it->second.get();
    Settings s;
    s.fontPath = fontPath;
    s.pixelHeight = pixelHeight;
    if (fontPath == kIconFontPath) s.ranges = {{0xF000, 0xF2FF}, {0x20, 0x20}};
    auto atlas = Build(s);
    if (!atlas) return nullptr;
    // The map owns the atlas and no entry is erased, so the raw pointer outlives later insertions.
    TextAtlas* raw = atlas.get();
    map.emplace(key, std::move(atlas));
    return raw;
}

void TextAtlas::ReleaseSharedTextures() {
    for (auto& [key, atlas] : SharedMap()) atlas->ReleaseTexture();
}

TextAtlas::~TextAtlas() {
    ReleaseTexture();
}

const TextAtlas::Glyph& TextAtlas::GlyphOf(char32_t cp) const {
    auto it = glyphs_.find(cp);
    return it == glyphs_.end() ? fallback_ : it->second;
}

float TextAtlas::Advance(char32_t cp) const {
    return GlyphOf(cp).advance;
}

std::vector<TextLine> TextAtlas::BreakLines(std::string_view text, float scale,
                                            float maxWidth) const {
    std::vector<TextLine> lines;
    TextLine cur;
    // The last space of the current line, to wrap at, and the width up to it.
    std::size_t breakAt = std::string_view::npos;
    float widthAtBreak = 0.0f;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t at = i;
        const char32_t cp = NextCodepoint(text, i);
        // The line ends before the break character and the next one starts after it, so a text
        // ending in a line break yields an empty last line.
        if (cp == '\n') {
            cur.end = at;
            lines.push_back(cur);
            cur = TextLine{i, i, 0.0f};
            breakAt = std::string_view::npos;
            continue;
        }
        if (cp == '\r') continue;
        const float adv = Advance(cp) * scale;
        // With advances of 10 and maxWidth 35, "ab cd" reaches 30 after the space; "c" would make
        // 40, so the line closes as bytes 0 to 2 with width 20 and the next starts at byte 3. A
        // space itself never triggers a wrap, so trailing spaces may hang over the limit.
        if (maxWidth > 0.0f && cp != ' ' && cur.width + adv > maxWidth &&
            breakAt != std::string_view::npos) {
            // Wrap at the last space; the space itself is dropped.
            TextLine done{cur.begin, breakAt, widthAtBreak};
            lines.push_back(done);
            const std::size_t restBegin = breakAt + 1;
            float rest = 0.0f;
            // The part of the word already passed moves to the new line, so its width is summed
            // again from its first byte.
            for (std::size_t k = restBegin; k < at;)
                rest += Advance(NextCodepoint(text, k)) * scale;
            cur = TextLine{restBegin, at, rest};
            breakAt = std::string_view::npos;
        }
        if (cp == ' ') {
            // widthAtBreak is taken before the space's advance is added, so a wrapped line is
            // aligned without its trailing space.
            breakAt = at;
            widthAtBreak = cur.width;
        }
        cur.width += adv;
        cur.end = i;
    }
    // The last line is pushed even for empty text, so the result holds at least one line and
    // Measure can subtract 1 from its size.
    cur.end = text.size();
    lines.push_back(cur);
    return lines;
}

Vec2 TextAtlas::Measure(std::string_view text, float scale, float maxWidth,
                        float lineSpacing) const {
    const auto lines = BreakLines(text, scale, maxWidth);
    float w = 0.0f;
    for (const TextLine& l : lines) w = std::max(w, l.width);
    // The first line counts from ascent to descent, and each further one adds a full line step.
    // With ascent 45, descent -11 and no gap, two lines at scale 1 take 56 + 56 = 112.
    const float h = (ascent_ - descent_) * scale +
                    static_cast<float>(lines.size() - 1) * lineHeight() * scale * lineSpacing;
    return {w, h};
}

void TextAtlas::Layout(std::string_view text, const TextLayoutSettings& s,
                       std::vector<GlyphQuad>& out) const {
    const auto lines = BreakLines(text, s.scale, s.maxWidth);
    float baseline = s.y - ascent_ * s.scale;
    for (const TextLine& line : lines) {
        float pen = s.boxWidth > 0.0f ? s.x + (s.boxWidth - line.width) * s.align
                                      : s.x - line.width * s.align;
        for (std::size_t i = line.begin; i < line.end;) {
            const std::size_t at = i;
            const char32_t cp = NextCodepoint(text, i);
            if (cp == '\r') continue;
            const Glyph& g = GlyphOf(cp);
            if (g.x1 > g.x0 && g.y1 > g.y0) {
                GlyphQuad q;
                q.x0 = pen + g.x0 * s.scale;
                q.x1 = pen + g.x1 * s.scale;
                // Glyph boxes have Y down and quads have Y up, so the box's lower edge y1 becomes
                // the quad's bottom y0.
                q.y0 = baseline - g.y1 * s.scale;
                q.y1 = baseline - g.y0 * s.scale;
                q.u0 = g.u0;
                q.v0 = g.v0;
                q.u1 = g.u1;
                q.v1 = g.v1;
                q.byteIndex = at;
                out.push_back(q);
            }
            // The pen moves by the same advances that BreakLines summed, also for glyphs without a
            // quad.
            pen += g.advance * s.scale;
        }
        baseline -= lineHeight() * s.scale * s.lineSpacing;
    }
}

unsigned TextAtlas::Texture() {
    if (texture_ != 0) return texture_;
    GLuint tex = 0;
    glGenTextures(1, &tex);
    if (tex == 0) return 0;
    glBindTexture(GL_TEXTURE_2D, tex);
    // The bitmap rows are tightly packed bytes. The GL default of 4 is put back after the upload
    // so that other uploads are not affected.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width_, height_, 0, GL_RED, GL_UNSIGNED_BYTE,
                 pixels_.data());
    // The minifying filter reads the smaller levels, so the texture needs them before it can be
    // sampled.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    texture_ = tex;
    return texture_;
}

void TextAtlas::ReleaseTexture() {
    // Without a current context the texture went with it; GL calls would be invalid.
    if (texture_ != 0 && SDL_GL_GetCurrentContext() != nullptr) {
        const GLuint tex = texture_;
        glDeleteTextures(1, &tex);
    }
    texture_ = 0;
}

}  // namespace engine
