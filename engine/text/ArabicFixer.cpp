#include "engine/text/ArabicFixer.h"

#include <fribidi.h>

#include <vector>

#include "engine/text/Utf8.h"

namespace vimo {

namespace {

bool IsArabicLetter(char32_t c) {
    return (c >= 0x0620 && c <= 0x064A) || (c >= 0x066E && c <= 0x06D3) || c == 0x06D5 ||
           (c >= 0x06EE && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08C9) ||
           (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFC);
}

// One line: fribidi resolves the levels, joins and shapes the Arabic letters into presentation
// forms (with the lam-alef ligatures) and reorders; marks stay after their base letter, which is
// where a left-to-right renderer expects them.
void FixLine(std::vector<char32_t>& line, std::string& out) {
    bool arabic = false;
    for (char32_t c : line) arabic = arabic || IsArabicLetter(c);
    if (!arabic || line.empty()) {
        out += utf8::Encode(line.data(), line.data() + line.size());
        return;
    }
    // An Arabic label is a right-to-left paragraph even when it starts with a Latin word.
    FriBidiParType base = FRIBIDI_PAR_RTL;
    std::vector<FriBidiChar> logical(line.begin(), line.end());
    std::vector<FriBidiChar> visual(logical.size() + 1);
    auto n = static_cast<FriBidiStrIndex>(logical.size());
    if (!fribidi_log2vis(logical.data(), n, &base, visual.data(), nullptr, nullptr, nullptr)) {
        out += utf8::Encode(line.data(), line.data() + line.size());
        return;
    }
    for (FriBidiStrIndex i = 0; i < n; ++i) {
        // A ligature leaves a filler where its second letter was.
        if (visual[i] == FRIBIDI_CHAR_FILL) continue;
        utf8::Append(out, static_cast<char32_t>(visual[i]));
    }
}

}  // namespace

bool ArabicFixer::IsTashkeel(char32_t c) {
    return (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 ||
           (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) || (c >= 0x06E7 && c <= 0x06E8) ||
           (c >= 0x06EA && c <= 0x06ED) || (c >= 0xFE70 && c <= 0xFE7F && c != 0xFE75);
}

bool ArabicFixer::ContainsArabic(std::string_view text) {
    for (char32_t c : utf8::Decode(text).codepoints)
        if (IsArabicLetter(c)) return true;
    return false;
}

std::string ArabicFixer::Fix(std::string_view text, bool showTashkeel, bool useHinduNumbers) {
    auto decoded = utf8::Decode(text);
    std::string out;
    out.reserve(text.size() + 8);
    std::vector<char32_t> line;
    auto flush = [&] {
        FixLine(line, out);
        line.clear();
    };
    for (char32_t c : decoded.codepoints) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            flush();
            out += '\n';
            continue;
        }
        if (!showTashkeel && IsTashkeel(c)) continue;
        if (useHinduNumbers && c >= '0' && c <= '9') c = 0x0660 + (c - '0');
        line.push_back(c);
    }
    flush();
    return out;
}

}  // namespace vimo
