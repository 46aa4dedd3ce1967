#pragma once
// The colour tags a UI text may carry: <color=#rrggbb>...</color> (also #rrggbbaa), nested.
// Anything else that looks like a tag, a malformed colour or a tag without its partner stays in
// the text as written, so a stray '<' in a name never swallows the rest of the line.
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

namespace engine::ui {

struct TextRun {
    std::string text;
    Color color;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Runs in reading order; neighbours of the same colour are merged and empty runs dropped.
std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor);

// The text with its colour tags taken out (what a reader sees).
std::string StripRichText(std::string_view text);

}  // namespace engine::ui
