#include "engine/text/LineBreaking.h"

#include <fribidi.h>

#include <string>

namespace vimo {

namespace {

bool IsMark(char32_t c) {
    if (c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F)) return true;  // joiners, selectors
    // Spacing vowel signs of Devanagari are not NSM in the bidi tables but belong to their consonant.
    if ((c >= 0x0900 && c <= 0x0903) || (c >= 0x093A && c <= 0x094F) || (c >= 0x0955 && c <= 0x0957) ||
        c == 0x0962 || c == 0x0963)
        return true;
    return fribidi_get_bidi_type(c) == FRIBIDI_TYPE_NSM;
}

bool IsVirama(char32_t c) { return c == 0x094D; }

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// No line may start with these, nor end with the openers.
bool IsCloser(char32_t c) {
    static const std::u32string closers = U"、。，．！？：；」』）】〕〉》・ー…,.!?:;)]}%";
    return closers.find(c) != std::u32string::npos || (c >= 0x3041 && c <= 0x3049 && c % 2 == 1);
}
bool IsOpener(char32_t c) {
    static const std::u32string openers = U"「『（【〔〈《([{";
    return openers.find(c) != std::u32string::npos;
}

}  // namespace

bool IsBreakSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x00A0 || c == 0x3000 || c == 0x200B; }
bool IsCombiningMark(char32_t c) { return IsMark(c); }

std::vector<LineSpan> BreakParagraph(std::span<const char32_t> cps, int paraBegin, int paraEnd, int wrap,
                                     bool rtl, const std::function<int(int, int)>& measure) {
    auto IsSpace = IsBreakSpace;
    std::vector<LineSpan> spans;
    auto canBreakBefore = [&](int i) {
        if (i <= paraBegin || i >= paraEnd) return false;
        char32_t a = cps[i - 1], c = cps[i];
        if (IsMark(c) || IsVirama(a)) return false;
        if (IsSpace(a) && !IsSpace(c)) return true;
        if (IsSpace(c)) return false;
        if ((IsCjk(a) || IsCjk(c)) && !IsCloser(c) && !IsOpener(a)) return true;
        return false;
    };
    auto trim = [&](int& b, int& e) {
        while (b < e && IsSpace(cps[b])) ++b;
        while (e > b && IsSpace(cps[e - 1])) --e;
    };
    auto clusterBoundary = [&](int i) { return !IsMark(cps[i]) && !IsVirama(cps[i - 1]); };

    // Greedy fill from `anchor`, the fixed end of a line, over candidate breaks nearest first.
    // Widths are summed piece by piece (one shaping call per word); kerning across pieces can
    // add a pixel, so the winner is measured whole and stepped back if it overflows.
    auto fill = [&](int anchor, const std::vector<int>& cands, bool forward) {
        int acc = 0, prev = anchor, chosen = -1;
        for (size_t i = 0; i < cands.size(); ++i) {
            int lo = forward ? prev : cands[i], hi = forward ? cands[i] : prev;
            int tlo = lo, thi = hi;
            if (forward) {
                while (thi > tlo && IsSpace(cps[thi - 1])) --thi;
            } else {
                while (tlo < thi && IsSpace(cps[tlo])) ++tlo;
            }
            int piece = measure(tlo, thi);
            if (acc + piece > wrap) break;
            chosen = static_cast<int>(i);
            acc += (tlo == lo && thi == hi) ? piece : measure(lo, hi);
            prev = cands[i];
        }
        for (; chosen > 0; --chosen) {
            int lo = forward ? anchor : cands[chosen], hi = forward ? cands[chosen] : anchor;
            trim(lo, hi);
            if (measure(lo, hi) <= wrap) break;
        }
        return chosen < 0 ? -1 : cands[chosen];
    };

    if (!rtl) {
        int start = paraBegin;
        while (start < paraEnd) {
            while (start < paraEnd && IsSpace(cps[start])) ++start;
            if (start >= paraEnd) break;
            std::vector<int> cands;
            for (int b = start + 1; b <= paraEnd; ++b)
                if (b == paraEnd || canBreakBefore(b)) cands.push_back(b);
            int best = fill(start, cands, true);
            if (best < 0) {
                // One word wider than the line: cut it between clusters.
                cands.clear();
                for (int b = start + 1; b <= paraEnd; ++b)
                    if (b == paraEnd || clusterBoundary(b)) cands.push_back(b);
                best = fill(start, cands, true);
                if (best < 0) best = cands.front();
            }
            spans.push_back({start, best});
            start = best;
        }
    } else {
        // Visual right-to-left: the logical start is the right end, so fill from there.
        int end = paraEnd;
        while (end > paraBegin) {
            while (end > paraBegin && IsSpace(cps[end - 1])) --end;
            if (end <= paraBegin) break;
            std::vector<int> cands;
            for (int b = end - 1; b >= paraBegin; --b)
                if (b == paraBegin || canBreakBefore(b)) cands.push_back(b);
            int best = fill(end, cands, false);
            if (best < 0) {
                cands.clear();
                for (int b = end - 1; b >= paraBegin; --b)
                    if (b == paraBegin || clusterBoundary(b)) cands.push_back(b);
                best = fill(end, cands, false);
                if (best < 0) best = cands.front();
            }
            spans.push_back({best, end});
            end = best;
        }
    }
    for (auto& [b, e] : spans) trim(b, e);
    if (spans.empty()) spans.push_back({paraBegin, paraBegin});
    return spans;
}

}  // namespace vimo
