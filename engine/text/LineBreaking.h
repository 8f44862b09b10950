#pragma once
// Where a paragraph's lines break, apart from any font: the caller measures (the width of the code
// points [begin, end) in pixels) and this decides. A line breaks where Unicode line breaking
// (libunibreak) allows it: after spaces and hyphens, between CJK characters (never before a
// closing mark nor after an opening one), never at a no-break space; Thai, written without
// spaces, breaks between the words libthai's dictionary finds. When a word alone is wider than
// the line, it is cut between clusters (never before a combining mark, nor after a virama).
// Lines are filled greedily from the paragraph's logical start: its left end, or its right end
// for right-to-left text already in visual order (so its first words stay on the first line).
//
//     auto lines = BreakParagraph(cps, 0, n, 600, false, [&](int b, int e) { return Width(b, e); });
//
// Each line comes back without its leading and trailing spaces; an empty paragraph gives one
// empty line, so that the text keeps its height.
#include <functional>
#include <span>
#include <vector>

namespace vimo {

struct LineSpan {
    int begin = 0, end = 0;  // code point indices
    bool operator==(const LineSpan&) const = default;
};

// Spaces trimmed at a line's ends.
bool IsBreakSpace(char32_t c);
// Combining marks and the joiners and selectors that belong to the character before them.
bool IsCombiningMark(char32_t c);

// The lines of cps[paraBegin, paraEnd) no wider than wrapWidth (> 0), in reading order.
std::vector<LineSpan> BreakParagraph(std::span<const char32_t> cps, int paraBegin, int paraEnd, int wrapWidth,
                                     bool rightToLeftVisual, const std::function<int(int, int)>& measure);

}  // namespace vimo
