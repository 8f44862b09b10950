#pragma once
// Finds the fonts installed on this machine through fontconfig and groups them into chains: for a
// language and a role (body or title) an ordered list of faces, the first one that has a glyph for
// a character draws it. The chain for "ar" starts with an Arabic face, "th" with a Thai face, and
// every chain ends with faces for the other scripts the game shows (Latin, Arabic, Thai,
// Devanagari, CJK), so a player name in another script still draws. A character no chain face
// covers is looked up once more with fontconfig by its code point (FaceFor).
//
//     FontLibrary& fonts = FontLibrary::Shared();
//     const FontChain& chain = fonts.ChainFor("ja", FontRole::Body);
//     chain.faces[0].file;   // ".../NotoSansCJK-Regular.ttc", index 0
//
// Everything is resolved once and kept; the library is main-thread only. It never opens a font
// file: fontconfig's cache knows each face's family, style and character coverage.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/text/FontRole.h"

namespace vimo {

// One face of one font file (a .ttc holds several; `index` picks one).
struct FontFace {
    std::string family;  // the family name as fontconfig reports it
    std::string style;   // "Regular", "Bold", ...
    std::string file;
    int index = 0;
    bool bold = false;  // the file itself is bold (no synthetic emboldening needed)
    bool operator==(const FontFace& o) const { return file == o.file && index == o.index; }
};

struct FontChain {
    std::vector<FontFace> faces;  // first match wins; never empty when any font is installed
};

class FontLibrary {
  public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The process-wide library (fontconfig's scan is costly; do it once).
    static FontLibrary& Shared();

    // The face of exactly this family (case-insensitive), or nothing when it is not installed:
    // fontconfig's nearest substitute does not count.
    std::optional<FontFace> FindFamily(std::string_view family, bool bold = false);

    // Some installed face that has a glyph for `codepoint`, or nothing. Cached per code point.
    std::optional<FontFace> FaceFor(char32_t codepoint);

    // Whether a face this library found has a glyph for `codepoint`, from fontconfig's record of
    // its character map (the font file itself is not read). Nothing for a face it does not know.
    std::optional<bool> Covers(const FontFace& face, char32_t codepoint) const;

    // The chain of a language identifier as the game spells it ("en", "zh_CN", "ar", "th", "hi", ...);
    // unknown identifiers get the Latin chain. Bold asks for bold files where the family has them.
    const FontChain& ChainFor(std::string_view language, FontRole role, bool bold = false);

    // The family names tried for a language and role, most wanted first (before the shared tail).
    static std::vector<std::string> FamiliesFor(std::string_view language, FontRole role);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vimo
