#include "engine/text/LineBreaking.h"

#include <fribidi.h>
#include <linebreak.h>
#include <thai/thwbrk.h>

#include <mutex>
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

bool IsThai(char32_t c) { return c >= 0x0E01 && c <= 0x0E5B; }

// Thai is written without spaces between words: libunibreak leaves a Thai run unbroken, and the
// word boundaries come from libthai's dictionary, loaded the first time a Thai run needs them.
class ThaiWords {
  public:
    static ThaiWords& Get() {
        static ThaiWords words;
        return words;
    }
    // Offsets inside run [0, n) before which a word starts (never 0 nor n).
    void Breaks(const char32_t* run, int n, std::vector<int>& out) {
        std::lock_guard lock(mutex_);
        if (!brk_) return;
        text_.assign(run, run + n);
        text_.push_back(0);
        pos_.resize(static_cast<size_t>(n) + 1);
        int found = th_brk_wc_find_breaks(brk_, text_.data(), pos_.data(), pos_.size());
        for (int i = 0; i < found; ++i)
            if (pos_[static_cast<size_t>(i)] > 0 && pos_[static_cast<size_t>(i)] < n)
                out.push_back(pos_[static_cast<size_t>(i)]);
    }

  private:
    ThaiWords() : brk_(th_brk_new(nullptr)) {}
    ~ThaiWords() {
        if (brk_) th_brk_delete(brk_);
    }
    std::mutex mutex_;
    ThBrk* brk_;
    std::vector<thwchar_t> text_;
    std::vector<int> pos_;
};

// allowed[i - begin] is true when a line may break before cps[i], for i in (begin, end), in
// logical order: Unicode line breaking (no break at a no-break space, a break after a hyphen, between
// CJK ideographs but never before a closing mark), Thai word boundaries, and never before a mark.
std::vector<char> BreakOpportunities(const char32_t* cps, int n, bool reversed) {
    static std::once_flag once;
    std::call_once(once, [] { init_linebreak(); });
    std::vector<utf32_t> logical(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) logical[static_cast<size_t>(i)] = cps[reversed ? n - 1 - i : i];
    std::vector<char> brks(static_cast<size_t>(n));
    set_linebreaks_utf32(logical.data(), logical.size(), nullptr, brks.data());
    // before[i]: a break between logical i - 1 and i.
    std::vector<char> before(static_cast<size_t>(n) + 1, 0);
    for (int i = 1; i < n; ++i) {
        char b = brks[static_cast<size_t>(i - 1)];
        before[static_cast<size_t>(i)] = b == LINEBREAK_ALLOWBREAK || b == LINEBREAK_MUSTBREAK;
    }
    std::vector<int> words;
    for (int i = 0; i < n;) {
        if (!IsThai(static_cast<char32_t>(logical[static_cast<size_t>(i)]))) {
            ++i;
            continue;
        }
        int j = i;
        while (j < n && IsThai(static_cast<char32_t>(logical[static_cast<size_t>(j)]))) ++j;
        std::vector<char32_t> run(logical.begin() + i, logical.begin() + j);
        words.clear();
        ThaiWords::Get().Breaks(run.data(), j - i, words);
        for (int w : words) before[static_cast<size_t>(i + w)] = 1;
        i = j;
    }
    for (int i = 1; i < n; ++i) {
        auto c = static_cast<char32_t>(logical[static_cast<size_t>(i)]);
        auto a = static_cast<char32_t>(logical[static_cast<size_t>(i - 1)]);
        if (IsMark(c) || IsVirama(a)) before[static_cast<size_t>(i)] = 0;
    }
    if (!reversed) return before;
    // Visual index v is logical n - 1 - v, so a break before visual v sits before logical n - v.
    std::vector<char> visual(static_cast<size_t>(n) + 1, 0);
    for (int v = 1; v < n; ++v) visual[static_cast<size_t>(v)] = before[static_cast<size_t>(n - v)];
    return visual;
}

}  // namespace

bool IsBreakSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x00A0 || c == 0x3000 || c == 0x200B; }
bool IsCombiningMark(char32_t c) { return IsMark(c); }

std::vector<LineSpan> BreakParagraph(std::span<const char32_t> cps, int paraBegin, int paraEnd, int wrap,
                                     bool rtl, const std::function<int(int, int)>& measure) {
    auto IsSpace = IsBreakSpace;
    std::vector<LineSpan> spans;
    const std::vector<char> allowed = BreakOpportunities(cps.data() + paraBegin, paraEnd - paraBegin, rtl);
    auto canBreakBefore = [&](int i) {
        return i > paraBegin && i < paraEnd && allowed[static_cast<size_t>(i - paraBegin)];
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
