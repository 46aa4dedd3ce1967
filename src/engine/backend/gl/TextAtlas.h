#pragma once
// A glyph atlas rasterised with stb_truetype from a TTF file, and the layout of strings in it.
// Shared by the world-space texts of the renderer and the UI: build one atlas per font and pixel
// size, lay strings out into glyph quads, draw them with the atlas texture.
//
// Layout coordinates are pixels of the atlas size times `scale`, with Y up (as the screen):
// a layout starts at the top of its first line and lines go downwards. Texture coordinates have
// their origin at the top-left texel of the atlas (row 0 of pixels()).
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kIconFontPath =
    "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";

// Decodes the code point that starts at `i` and moves `i` past it. Malformed bytes decode as
// U+FFFD one byte at a time, so any byte string lays out without loss of position.
char32_t NextCodepoint(std::string_view text, std::size_t& i);

struct CodepointRange {
    char32_t first;
    char32_t last;  // inclusive
};

struct GlyphQuad {
    float x0, y0, x1, y1;   // bottom-left and top-right corner, Y up
    float u0, v0, u1, v1;   // texture coordinates of (x0, y1) top-left and (x1, y0) bottom-right
    std::size_t byteIndex;  // where the glyph's code point starts in the laid-out string
};

// One laid-out line: the byte range of the source (without the line break) and its width.
struct TextLine {
    std::size_t begin = 0;
    std::size_t end = 0;
    float width = 0.0f;
};

struct TextLayoutSettings {
    float x = 0.0f;         // left edge of the box (or the anchor point when boxWidth is 0)
    float y = 0.0f;         // top of the first line
    float scale = 1.0f;     // 1 = the atlas pixel size
    float align = 0.0f;     // 0 left, 0.5 centre, 1 right
    float boxWidth = 0.0f;  // lines are aligned inside [x, x + boxWidth]; 0 aligns around x
    float maxWidth = 0.0f;  // wrap at spaces beyond this width (scaled units); 0 never wraps
    float lineSpacing = 1.0f;
};

class TextAtlas {
  public:
    struct Settings {
        std::string fontPath = kDefaultFontPath;
        float pixelHeight = 48.0f;  // em height in atlas pixels
        std::vector<CodepointRange> ranges = DefaultRanges();
        int padding = 2;
    };
    // Printable ASCII, Latin-1 and a few typographic signs (dashes, quotes, bullet, ellipsis).
    static std::vector<CodepointRange> DefaultRanges();

    // Rasterises the font; nullptr with a logged error when the file cannot be read or is not
    // a font. Cost: tens of milliseconds, do it once at start-up.
    static std::unique_ptr<TextAtlas> Build(const Settings& settings);
    // The process-wide atlas of this font at this size, built on first use (nullptr on failure,
    // retried on the next call). The icon font gets the icon code points U+F000..U+F2FF.
    // The pointer stays valid for the life of the process.
    static TextAtlas* Shared(const std::string& fontPath = kDefaultFontPath,
                             float pixelHeight = 48.0f);
    // Drops the GL textures of the shared atlases (before their GL context goes away); they
    // are uploaded again on the next Texture() call.
    static void ReleaseSharedTextures();

    ~TextAtlas();
    TextAtlas(const TextAtlas&) = delete;
    TextAtlas& operator=(const TextAtlas&) = delete;

    float pixelHeight() const { return pixelHeight_; }
    float ascent() const { return ascent_; }    // above the baseline, positive
    float descent() const { return descent_; }  // below the baseline, negative
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }

    // Coverage bitmap, one byte a texel, row 0 at the top.
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    bool HasGlyph(char32_t cp) const { return glyphs_.count(cp) != 0; }
    // Horizontal advance of a code point at scale 1 (missing glyphs use the fallback's).
    float Advance(char32_t cp) const;

    // Splits at '\n' and, with maxWidth > 0, wraps at spaces (a word longer than maxWidth
    // stays whole on its own line). Widths are scaled.
    std::vector<TextLine> BreakLines(std::string_view text, float scale = 1.0f,
                                     float maxWidth = 0.0f) const;
    // Width of the widest line and height of all lines, scaled.
    Vec2 Measure(std::string_view text, float scale = 1.0f, float maxWidth = 0.0f,
                 float lineSpacing = 1.0f) const;
    // Appends one quad per visible glyph (spaces and line breaks add none).
    void Layout(std::string_view text, const TextLayoutSettings& settings,
                std::vector<GlyphQuad>& out) const;

    // GL name of the atlas texture (single channel, coverage in .r), uploaded on first call.
    // Needs a current GL context; 0 if none could be made.
    unsigned Texture();
    void ReleaseTexture();

  private:
    struct Glyph {
        float x0, y0, x1, y1;  // box relative to the pen on the baseline, Y down as in stb
        float u0, v0, u1, v1;
        float advance;
    };
    TextAtlas() = default;
    const Glyph& GlyphOf(char32_t cp) const;

    float pixelHeight_ = 0.0f;
    float ascent_ = 0.0f;
    float descent_ = 0.0f;
    float lineGap_ = 0.0f;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    Glyph fallback_{};
    unsigned texture_ = 0;

    static std::map<std::pair<std::string, int>, std::unique_ptr<TextAtlas>>& SharedMap();
};

}  // namespace engine
