#pragma once
// Arabic text for a renderer that draws glyphs left to right without shaping of its own:
//
//     std::string shown = ArabicFixer::Fix("المستوى 12", /*showTashkeel=*/true, /*useHinduNumbers=*/true);
//
// The result holds Arabic presentation forms (initial, medial, final and isolated letter shapes,
// lam-alef ligatures) in visual order: right-to-left runs are reversed so that drawing the string
// from left to right shows it correctly, while numbers and Latin words inside keep their own
// left-to-right order ("123" still reads 1, 2, 3). Lines separated by '\n' are shaped one by one
// and keep their order. Vowel marks (tashkeel) are kept or dropped; digits 0-9 can become Eastern
// Arabic digits (U+0660..U+0669). Text without Arabic comes back unchanged apart from the digits.
//
// Draw the result with a face that has the presentation forms (Noto Sans Arabic, DejaVu Sans) and
// with HarfBuzz held to left-to-right, or it is reordered a second time (TextRasterizer does this).
#include <string>
#include <string_view>

namespace vimo {

class ArabicFixer {
  public:
    static std::string Fix(std::string_view text, bool showTashkeel = true, bool useHinduNumbers = true);

    // True for the Arabic vowel marks dropped when showTashkeel is false.
    static bool IsTashkeel(char32_t c);
    // True when the text holds any Arabic letter (base or presentation form).
    static bool ContainsArabic(std::string_view text);
};

}  // namespace vimo
