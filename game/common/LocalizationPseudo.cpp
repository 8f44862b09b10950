/*
 * Rewrites an English text code point by code point: letters are swapped through two tables,
 * placeholders and tags are copied whole, and filler is appended before the closing bracket. The
 * loop counts the code points it converts, line breaks excepted, and that count alone sets the
 * length of the filler.
 */
#include "game/common/LocalizationPseudo.h"

#include <cmath>

#include "engine/text/Utf8.h"

namespace vimo {

namespace {

// Accented forms from Latin-1 and Latin Extended-A only, which every Latin face of the game has.
char32_t Accented(char32_t c) {
    static const char32_t lower[26] = {U'á', U'b', U'ç', U'ď', U'é', U'f', U'ĝ', U'ĥ', U'í',
                                       U'ĵ', U'ķ', U'ļ', U'm', U'ñ', U'ó', U'p', U'q', U'ŕ',
                                       U'š', U'ţ', U'ú', U'v', U'ŵ', U'x', U'ý', U'ž'};
    static const char32_t upper[26] = {U'Á', U'B', U'Ç', U'Ď', U'É', U'F', U'Ĝ', U'Ĥ', U'Í',
                                       U'Ĵ', U'Ķ', U'Ĺ', U'M', U'Ñ', U'Ó', U'P', U'Q', U'Ŕ',
                                       U'Š', U'Ţ', U'Ú', U'V', U'Ŵ', U'X', U'Ý', U'Ž'};
    if (c >= 'a' && c <= 'z') return lower[c - 'a'];
    if (c >= 'A' && c <= 'Z') return upper[c - 'A'];
    return c;
}

}  // namespace

std::string Pseudolocalize(std::string_view english) {
    if (english.empty()) return {};
    auto decoded = utf8::Decode(english);
    const auto& cps = decoded.codepoints;
    std::string out = "[";
    size_t visible = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        char32_t c = cps[i];
        // Placeholders and markup pass through untouched.
        char32_t close = c == '{' ? U'}' : c == '<' ? U'>' : 0;
        if (close) {
            size_t j = i + 1;
            while (j < cps.size() && cps[j] != close) ++j;
            // An opener with no closing character after it is no placeholder: it falls through and
            // counts as ordinary text.
            if (j < cps.size()) {
                out += utf8::Encode(cps.data() + i, cps.data() + j + 1);
                // The loop's own increment then steps past the closing character.
                i = j;
                continue;
            }
        }
        utf8::Append(out, Accented(c));
        if (c != '\n') ++visible;
    }
    // Pad to about 40 % more characters (the brackets count towards it).
    static const std::u32string filler = U" ļóŕéñ íþšúñ ďóļóŕ šíţ áñéţ çóñšéçţéţúŕ";
    // For example, 20 counted characters give 8, less the 2 brackets leaves 6 of filler, the space
    // and the first five letters; 4 characters give 2 and so no filler.
    size_t extra = static_cast<size_t>(std::lround(static_cast<double>(visible) * 0.4));
    extra = extra > 2 ? extra - 2 : 0;
    for (size_t k = 0; k < extra; ++k) utf8::Append(out, filler[k % filler.size()]);
    out += "]";
    return out;
}

}  // namespace vimo
