/*
 * Runs a table of tagged strings through ParseRichText and compares the whole list of runs, so a
 * wrong split, colour or sprite index fails the case.
 */
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"

using namespace vimo;

TEST(RichText, SplitsColourAndSpriteTags) {
    const Color base = Color::white();
    const Color red = Color::FromRGBA8(255, 0, 0);
    // Alpha 128 is the hex 80 ending #00FF0080; in the nested case closing red must return to this
    // colour, not to base.
    const Color seeThrough = Color::FromRGBA8(0, 255, 0, 128);
    struct Case {
        const char* text;
        // Sprite index -1 marks a text run; a sprite run has empty text.
        std::vector<TextRun> runs;
    };
    const Case cases[] = {
        {"75 <sprite=0>", {{"75 ", base, -1}, {"", base, 0}}},
        {"<color=#FF0000>x</color>y", {{"x", red, -1}, {"y", base, -1}}},
        {"a<color=#00FF0080>b<color=\"#ff0000\">c</color>d</color>e",
         {{"a", base, -1}, {"b", seeThrough, -1}, {"c", red, -1}, {"d", seeThrough, -1}, {"e", base, -1}}},
        // Not ours: shown as written.
        {"<b>bold</b>", {{"<b>bold</b>", base, -1}}},
        {"<color=#GG0000>x", {{"<color=#GG0000>x", base, -1}}},
        {"<sprite=a> 2 < 3", {{"<sprite=a> 2 < 3", base, -1}}},
        {"</color>stray", {{"stray", base, -1}}},
        {"", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(ParseRichText(k.text, base), k.runs);
    }
    EXPECT_EQ(ParseRichText("<sprite=0>", base, /*richText=*/false),
              (std::vector<TextRun>{{"<sprite=0>", base, -1}}));
}
