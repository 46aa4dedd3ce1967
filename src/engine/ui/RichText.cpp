/*
 * Turns a tagged string into coloured runs in three steps: Tokenize splits it into literals and
 * tags, DemoteUnmatched turns tags without a partner back into literals, and ParseRichText walks
 * the result with a stack of colours. The middle step has to come before the walk, which relies on
 * balanced tags when it pops. Tokens are views into the caller's text, and only the finished runs
 * own their characters.
 */
#include "engine/ui/RichText.h"

#include <optional>

namespace engine::ui {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Six digits leave alpha at 1. Example: ff8000 gives 1, 128/255 (about 0.5) and 0. One bad digit
// rejects the whole colour, and the tag then stays as text.
std::optional<Color> ParseHexColor(std::string_view hex) {
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    float channel[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = HexDigit(hex[i]);
        const int lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channel[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{channel[0], channel[1], channel[2], channel[3]};
}

struct Token {
    enum Kind { Literal, Open, Close } kind;
    std::string_view text;  // the source characters (for literals, and for unmatched tags)
    Color color{};
};

// literalStart marks the first character not yet emitted, so plain text and rejected tags gather
// into one literal until a real tag or the end flushes them.
std::vector<Token> Tokenize(std::string_view s) {
    std::vector<Token> out;
    std::size_t literalStart = 0;
    auto flush = [&](std::size_t end) {
        if (end > literalStart)
            out.push_back({Token::Literal, s.substr(literalStart, end - literalStart)});
    };
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '<') {
            ++i;
            continue;
        }
        const std::size_t close = s.find('>', i + 1);
        // Without a '>' ahead no further tag can be complete, so the rest goes out as a literal.
        if (close == std::string_view::npos) break;
        const std::string_view tag = s.substr(i, close - i + 1);
        const std::string_view body = tag.substr(1, tag.size() - 2);
        std::optional<Token> tok;
        if (body == "/color") {
            tok = Token{Token::Close, tag};
        } else if (body.starts_with("color=#")) {
            // 7 is the length of "color=#"; what remains must be just the digits.
            if (auto c = ParseHexColor(body.substr(7))) tok = Token{Token::Open, tag, *c};
        }
        if (!tok) {
            // Not one of ours: the '<' is a plain character; look for a tag after it.
            ++i;
            continue;
        }
        flush(i);
        out.push_back(*tok);
        i = close + 1;
        literalStart = i;
    }
    flush(s.size());
    return out;
}

// Marks tags without a partner as literal text, pairing like brackets.
void DemoteUnmatched(std::vector<Token>& toks) {
    // Holds the indices of tags still waiting for a close. A close pairs with the latest one, so
    // with two opens and one close the inner open is matched and the outer becomes text.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < toks.size(); ++i) {
        if (toks[i].kind == Token::Open) {
            open.push_back(i);
        } else if (toks[i].kind == Token::Close) {
            if (open.empty()) {
                toks[i].kind = Token::Literal;
            } else {
                open.pop_back();
            }
        }
    }
    for (std::size_t i : open) toks[i].kind = Token::Literal;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor) {
    std::vector<Token> toks = Tokenize(text);
    DemoteUnmatched(toks);
    std::vector<TextRun> runs;
    // The base colour sits at the bottom and is never popped, because each close left after
    // demotion has its own open before it.
    std::vector<Color> stack{baseColor};
    for (const Token& t : toks) {
        switch (t.kind) {
            case Token::Open:
                // The tag's alpha scales the text's own, so fading a text fades its coloured runs.
                stack.push_back(Color{t.color.r, t.color.g, t.color.b, t.color.a * baseColor.a});
                break;
            case Token::Close:
                stack.pop_back();
                break;
            case Token::Literal:
                if (t.text.empty()) break;
                // Demoted tags are separate tokens, so they are joined here with the text around
                // them when the colour is the same.
                if (!runs.empty() && runs.back().color == stack.back()) {
                    runs.back().text.append(t.text);
                } else {
                    runs.push_back({std::string(t.text), stack.back()});
                }
                break;
        }
    }
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    // The colour passed in does not matter, as only the text of the runs is used.
    for (const TextRun& r : ParseRichText(text, Color::White())) out += r.text;
    return out;
}

}  // namespace engine::ui
