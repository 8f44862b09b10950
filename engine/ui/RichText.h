#pragma once
// The markup a label understands: <color=#RRGGBB> or <color=#RRGGBBAA> ... </color> and an inline
// picture <sprite=N> (N indexes the label's sprite list; the cost labels put the coin there).
// Anything else that looks like a tag is shown as written. Pure, so the backend and tests share it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace vimo {

struct TextRun {
    std::string text;  // empty for a sprite
    Color color;
    int sprite = -1;  // index into the label's sprites, or -1 for text
    bool operator==(const TextRun&) const = default;
};

// Splits `text` into runs of one colour; adjacent text of the same colour forms one run.
// With richText false the whole text is one run in `base`.
std::vector<TextRun> ParseRichText(std::string_view text, Color base, bool richText = true);

// "#RRGGBB" or "#RRGGBBAA" (the # optional); false when malformed.
bool ParseHexColor(std::string_view hex, Color& out);

}  // namespace vimo
