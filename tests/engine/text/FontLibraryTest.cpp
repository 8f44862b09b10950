/*
 * Checks the shared FontLibrary against the fonts really installed on the machine, so a missing
 * font package fails these tests just as a wrong lookup does. They go from language and role to an
 * ordered chain of faces, then from a family name and from a single character to one face. A chain
 * is read front to back: its first face sets the look, later ones fill in other scripts.
 */
#include "engine/text/FontLibrary.h"

#include <gtest/gtest.h>

namespace vimo {
namespace {

// The machines we build on install these families (scripts/setup.sh); a chain that starts with
// anything else means fontconfig matching went wrong.
TEST(FontLibrary, EachLanguageChainStartsWithItsScriptFace) {
    struct Case {
        const char* language;
        FontRole role;
        const char* family;
    };
    // The "xx" row is an unknown language and must fall back to the plain Latin chain. Title rows
    // show that the role can change the family (English) or keep it (Thai).
    const Case cases[] = {
        {"en", FontRole::Body, "Roboto"},
        {"de", FontRole::Body, "Roboto"},
        {"ar", FontRole::Body, "Noto Sans Arabic"},
        {"th", FontRole::Body, "Noto Sans Thai"},
        {"hi", FontRole::Body, "Noto Sans Devanagari"},
        {"ja", FontRole::Body, "Noto Sans CJK JP"},
        {"ko", FontRole::Body, "Noto Sans CJK KR"},
        {"zh_CN", FontRole::Body, "Noto Sans CJK SC"},
        {"zh_TW", FontRole::Body, "Noto Sans CJK TC"},
        {"xx", FontRole::Body, "Roboto"},
        {"en", FontRole::Title, "Noto Sans Display"},
        {"tr", FontRole::Title, "Roboto"},
        {"th", FontRole::Title, "Noto Sans Thai"},
    };
    auto& fonts = FontLibrary::Shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.role == FontRole::Title ? " title" : " body"));
        const FontChain& chain = fonts.ChainFor(c.language, c.role);
        // Stops the test before faces[0] is read from an empty chain.
        ASSERT_FALSE(chain.faces.empty());
        EXPECT_EQ(chain.faces[0].family, c.family);
        EXPECT_FALSE(chain.faces[0].file.empty());
        if (c.role == FontRole::Title) {
            EXPECT_TRUE(chain.faces[0].bold) << chain.faces[0].file;
        }
    }
}

TEST(FontLibrary, EveryChainReachesTheOtherScripts) {
    // A Latin chain must still hold an Arabic and a CJK face for names typed in those scripts.
    const FontChain& latin = FontLibrary::Shared().ChainFor("en", FontRole::Body);
    bool arabic = false, cjk = false;
    for (const auto& f : latin.faces) {
        arabic = arabic || f.family == "Noto Sans Arabic";
        // Matches on a part of the name because the CJK families differ by a regional ending such
        // as JP or KR, and any of them will do here.
        cjk = cjk || f.family.find("CJK") != std::string::npos;
    }
    EXPECT_TRUE(arabic);
    EXPECT_TRUE(cjk);
}

TEST(FontLibrary, UnknownFamilyIsNotSubstituted) {
    // Fontconfig's own matching offers the nearest font for an unknown name, so an empty result
    // means the answer was compared with the question.
    EXPECT_FALSE(FontLibrary::Shared().FindFamily("No Such Family Anywhere").has_value());
    // The lower-case spelling must still find the family; the file name then proves which font
    // came back.
    auto dejavu = FontLibrary::Shared().FindFamily("dejavu sans");
    ASSERT_TRUE(dejavu.has_value());
    EXPECT_NE(dejavu->file.find("DejaVuSans"), std::string::npos);
}

TEST(FontLibrary, FindsAFaceForASingleCharacter) {
    auto face = FontLibrary::Shared().FaceFor(U'ก');  // Thai ko kai
    ASSERT_TRUE(face.has_value());
    EXPECT_FALSE(face->file.empty());
    // A private-use code point that no installed font is expected to cover, so the lookup must
    // come back empty.
    EXPECT_FALSE(FontLibrary::Shared().FaceFor(0x10FFFD).has_value());
}

}  // namespace
}  // namespace vimo
