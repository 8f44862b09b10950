#include "engine/text/LineBreaking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/Utf8.h"

namespace vimo {
namespace {

// Every code point 10 pixels wide, so a line of width w holds w / 10 of them.
std::vector<std::u32string> Break(const std::u32string& text, int wrap, bool rtl = false) {
    std::vector<char32_t> cps(text.begin(), text.end());
    auto measure = [](int b, int e) { return 10 * (e - b); };
    std::vector<std::u32string> lines;
    for (LineSpan s : BreakParagraph(cps, 0, static_cast<int>(cps.size()), wrap, rtl, measure))
        lines.push_back(text.substr(static_cast<size_t>(s.begin), static_cast<size_t>(s.end - s.begin)));
    return lines;
}

TEST(LineBreaking, BreaksWhereTheLanguageAllows) {
    struct Case {
        const char* name;
        std::u32string text;
        int wrap;
        bool rtl;
        std::vector<std::u32string> lines;
    };
    const Case cases[] = {
        {"fits whole", U"Reach level 6", 200, false, {U"Reach level 6"}},
        {"at spaces, trimmed", U"Reach  level 6 now", 80, false, {U"Reach", U"level 6", U"now"}},
        {"a word wider than the line is cut", U"Congratulations", 60, false, {U"Congra", U"tulati", U"ons"}},
        {"between CJK characters", U"短いビデオ", 30, false, {U"短いビ", U"デオ"}},
        // 。 may not start a line, 「 may not end one: the break moves to keep them with their word.
        {"closers stay behind", U"見て。金", 20, false, {U"見", U"て。", U"金"}},
        {"openers stay ahead", U"金「見」", 30, false, {U"金", U"「見」"}},
        // A combining mark (the Devanagari vowel sign) never starts a line, even in a cut word.
        {"marks stay with their base",
         U"\u0915\u093E\u0915\u093E\u0915\u093E",
         30,
         false,
         {U"\u0915\u093E", U"\u0915\u093E", U"\u0915\u093E"}},
        // Visual right-to-left: the logical start is the right end; it fills the first line.
        {"right to left fills from the right", U"ccc bbb aaa", 70, true, {U"bbb aaa", U"ccc"}},
        {"only spaces", U"   ", 50, false, {U""}},
        // A no-break space holds "Niveau 12" together; the line breaks at the plain space before.
        {"no break at a no-break space", U"au Niveau\u00A012", 100, false, {U"au", U"Niveau\u00A012"}},
        // A word too long for the line breaks after its hyphen before it is cut.
        {"after a hyphen", U"merge-ready", 80, false, {U"merge-", U"ready"}},
        {"no break before a closing mark", U"ボーナス！", 40, false, {U"ボーナ", U"ス！"}},
        // Visual order, as the Arabic shaper hands it over: the first word read is on the right.
        {"right to left, Arabic words",
         U"\u0628\u0628\u0628 \u0627\u0627\u0627",
         50,
         true,
         {U"\u0627\u0627\u0627", U"\u0628\u0628\u0628"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(Break(k.text, k.wrap, k.rtl), k.lines);
    }
}

// Thai has no spaces between words: the line breaks between the words of the dictionary, never
// inside one ("ภาษาไทย" is "ภาษา" + "ไทย", "ง่ายมาก" is "ง่าย" + "มาก").
TEST(LineBreaking, ThaiBreaksBetweenWords) {
    const std::u32string text =
        U"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22\u0E07\u0E48\u0E32\u0E22\u0E21\u0E32\u0E01";
    auto lines = Break(text, 50);
    ASSERT_GE(lines.size(), 2u);
    std::u32string joined;
    for (const auto& l : lines) joined += l;
    EXPECT_EQ(joined, text);
    EXPECT_EQ(lines[0], U"\u0E20\u0E32\u0E29\u0E32");
    for (const auto& l : lines) {
        SCOPED_TRACE(utf8::Encode(l.data(), l.data() + l.size()));
        // No line starts with a vowel sign or tone mark that belongs to the consonant before it.
        EXPECT_FALSE(IsCombiningMark(l.front()));
    }
}

// Kerning makes a whole line measure wider than the sum of its words: the line gives back a word.
TEST(LineBreaking, AWholeLineWiderThanItsPiecesStepsBack) {
    std::u32string text = U"ab cd ef";
    std::vector<char32_t> cps(text.begin(), text.end());
    auto measure = [](int b, int e) { return 10 * (e - b) + (e - b > 5 ? 15 : 0); };
    auto lines = BreakParagraph(cps, 0, 8, 80, false, measure);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (LineSpan{0, 5}));
    EXPECT_EQ(lines[1], (LineSpan{6, 8}));
}

}  // namespace
}  // namespace vimo
