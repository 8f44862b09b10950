#include "engine/text/ArabicFixer.h"

#include <gtest/gtest.h>

#include "engine/text/Utf8.h"

namespace vimo {
namespace {

std::u32string U32(std::string_view s) {
    auto d = utf8::Decode(s);
    return {d.codepoints.begin(), d.codepoints.end()};
}

bool HasAny(const std::u32string& s, char32_t lo, char32_t hi) {
    for (char32_t c : s)
        if (c >= lo && c <= hi) return true;
    return false;
}

// Digits must come out in reading order wherever the number sits in the sentence.
TEST(ArabicFixer, NumbersKeepTheirOrder) {
    struct Case {
        const char* text;
        bool hindu;
        std::u32string digits;
    };
    const Case cases[] = {
        {"المستوى 123 مطلوب!", false, U"123"},
        {"المستوى 123 مطلوب!", true, U"١٢٣"},
        {"123 نقطة", true, U"١٢٣"},
        {"شاهد فيديو قصير لكسب 2048", false, U"2048"},
        {"شاهد 10 و 250", true, U"١٠"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::u32string out = U32(ArabicFixer::Fix(c.text, true, c.hindu));
        EXPECT_NE(out.find(c.digits), std::u32string::npos) << "digits reversed or lost";
        EXPECT_EQ(HasAny(out, '0', '9'), !c.hindu);
    }
}

TEST(ArabicFixer, RightToLeftSentenceIsReversedForLeftToRightDrawing) {
    // Logical: "level" then the number; drawn left to right the number comes first and the
    // sentence's final "!" sits at the far left.
    std::u32string out = U32(ArabicFixer::Fix("المستوى 5!", true, false));
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), U'!');
    EXPECT_LT(out.find(U'5'), out.find(U' '));
    // The first logical letter (alef) is drawn last, in its isolated presentation form.
    EXPECT_EQ(out.back(), char32_t(0xFE8D));
}

TEST(ArabicFixer, LettersTakeContextualFormsAndLigatures) {
    // beh beh: the first is initial, the second final; visually the final one is on the left.
    EXPECT_EQ(U32(ArabicFixer::Fix("بب", true, false)), (std::u32string{0xFE90, 0xFE91}));
    // lam alef is one ligature glyph and leaves no filler behind.
    std::u32string la = U32(ArabicFixer::Fix("لا", true, false));
    EXPECT_EQ(la, std::u32string{0xFEFB});
    EXPECT_FALSE(HasAny(U32(ArabicFixer::Fix("السلام عليكم", true, false)), 0xFEFF, 0xFEFF));
}

TEST(ArabicFixer, TashkeelIsKeptOrDropped) {
    const char* text = "مَرْحَبًا";  // fatha, sukun, fatha, fathatan
    std::u32string kept = U32(ArabicFixer::Fix(text, true, false));
    std::u32string dropped = U32(ArabicFixer::Fix(text, false, false));
    int marks = 0;
    for (char32_t c : kept) marks += ArabicFixer::IsTashkeel(c);
    EXPECT_EQ(marks, 4);
    EXPECT_FALSE(HasAny(dropped, 0x064B, 0x065F));
    EXPECT_EQ(dropped.size() + 4, kept.size());
    // Each mark is drawn after the letter it belongs to: the first drawn glyph is a letter.
    EXPECT_FALSE(ArabicFixer::IsTashkeel(kept.front()));
    for (size_t i = 1; i < kept.size(); ++i)
        if (ArabicFixer::IsTashkeel(kept[i])) {
            EXPECT_FALSE(ArabicFixer::IsTashkeel(kept[i - 1])) << i;
        }
}

TEST(ArabicFixer, TextWithoutArabicOnlyChangesDigits) {
    EXPECT_EQ(ArabicFixer::Fix("Score 120", true, false), "Score 120");
    EXPECT_EQ(ArabicFixer::Fix("Score 120", true, true), "Score ١٢٠");
    EXPECT_EQ(ArabicFixer::Fix("", true, true), "");
}

TEST(ArabicFixer, LinesAreShapedOneByOneInTheirOrder) {
    std::string out = ArabicFixer::Fix("مرحبا 1\nسلام 2", true, false);
    auto nl = out.find('\n');
    ASSERT_NE(nl, std::string::npos);
    EXPECT_EQ(out.substr(0, nl), ArabicFixer::Fix("مرحبا 1", true, false));
    EXPECT_EQ(out.substr(nl + 1), ArabicFixer::Fix("سلام 2", true, false));
}

TEST(ArabicFixer, MalformedUtf8DoesNotBreakTheRest) {
    std::string bad = "\xD8\xB3\xFF\xD9\x84";  // seen, a stray byte, lam
    std::u32string out = U32(ArabicFixer::Fix(bad, true, false));
    EXPECT_EQ(out.size(), 3u);
    EXPECT_NE(out.find(U'\uFFFD'), std::u32string::npos);
}

}  // namespace
}  // namespace vimo
