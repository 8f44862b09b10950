/*
 * Answers three questions through fontconfig: which file holds a named family, which installed
 * face has a given character, and which faces serve a language and role. ChainFor joins the names
 * from FamiliesFor and SharedTail, resolves them with FindFamily and turns to FaceFor only if none
 * is found. Both lookups build their result with Impl::Face, which also records the face's
 * coverage, so Covers can answer only for faces an earlier lookup returned. Misses are cached like
 * hits, so a font installed later goes unnoticed by an instance that has already looked for it.
 */
#include "engine/text/FontLibrary.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/core/Log.h"

namespace vimo {

namespace {

// Folds case byte by byte. The casts matter because std::tolower is undefined for negative char
// values, which UTF-8 bytes can be.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Copies the n-th value out, since the string belongs to the pattern. Empty stands for a missing
// property or an n past the last value, which FindFamily uses to end its loop.
std::string GetString(FcPattern* p, const char* object, int n = 0) {
    FcChar8* v = nullptr;
    if (FcPatternGetString(p, object, n, &v) == FcResultMatch && v) return reinterpret_cast<char*>(v);
    return {};
}

FontFace FaceOf(FcPattern* p, std::string family) {
    FontFace f;
    f.family = std::move(family);
    f.style = GetString(p, FC_STYLE);
    f.file = GetString(p, FC_FILE);
    // These defaults stay when the pattern lacks the property: first face in the file, regular
    // weight.
    int index = 0, weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(p, FC_INDEX, 0, &index);
    FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
    f.index = index;
    // Semibold (180 on fontconfig's scale) does not count as bold; bold (200) and heavier do.
    f.bold = weight >= FC_WEIGHT_BOLD;
    return f;
}

// The families of the scripts the game shows, most wanted first. Every chain ends with them.
const std::vector<std::string>& SharedTail() {
    static const std::vector<std::string> tail = {"Roboto",
                                                  "Noto Sans",
                                                  "DejaVu Sans",
                                                  "Noto Sans Arabic",
                                                  "Noto Sans Thai",
                                                  "Loma",
                                                  "Noto Sans Devanagari",
                                                  "Noto Sans CJK JP",
                                                  "Noto Sans CJK KR",
                                                  "Noto Sans CJK SC",
                                                  "Noto Sans CJK TC",
                                                  "Droid Sans Fallback"};
    return tail;
}

}  // namespace

struct FontLibrary::Impl {
    FcConfig* config = nullptr;
    std::map<std::pair<std::string, int>, FcCharSet*> charsets;  // per face (file, index); owned
    // Keyed by the spelling asked for, so "Roboto" and "roboto" take two entries. A stored nullopt
    // means looked up and not found.
    std::map<std::pair<std::string, bool>, std::optional<FontFace>> families;
    std::map<char32_t, std::optional<FontFace>> byCodepoint;
    std::map<std::tuple<std::string, FontRole, bool>, FontChain> chains;
    bool warnedEmpty = false;

    FontFace Face(FcPattern* p, std::string family) {
        FontFace f = FaceOf(p, std::move(family));
        FcCharSet* cs = nullptr;
        auto key = std::make_pair(f.file, f.index);
        // The pattern owns cs and its callers destroy it soon after, so the map holds its own
        // reference. The count check keeps a repeated face from overwriting, and so leaking, an
        // earlier one.
        if (!charsets.count(key) && FcPatternGetCharSet(p, FC_CHARSET, 0, &cs) == FcResultMatch && cs)
            charsets[key] = FcCharSetCopy(cs);
        return f;
    }
};

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) {
    // This configuration is private to the instance, which must destroy it. When it is null,
    // lookups find nothing and chains come out empty.
    impl_->config = FcInitLoadConfigAndFonts();
    if (!impl_->config)
        Debug::LogError("Fonts: fontconfig could not load its configuration; no text will draw");
}

FontLibrary::~FontLibrary() {
    for (auto& [k, cs] : impl_->charsets) FcCharSetDestroy(cs);
    if (impl_->config) FcConfigDestroy(impl_->config);
}

std::optional<bool> FontLibrary::Covers(const FontFace& face, char32_t codepoint) const {
    auto it = impl_->charsets.find({face.file, face.index});
    if (it == impl_->charsets.end()) return std::nullopt;
    // False means the face is known to lack the character, unlike the nullopt above;
    // TextRasterizer opens the font itself only for nullopt.
    return FcCharSetHasChar(it->second, codepoint) != FcFalse;
}

FontLibrary& FontLibrary::Shared() {
    static FontLibrary library;
    return library;
}

std::optional<FontFace> FontLibrary::FindFamily(std::string_view family, bool bold) {
    auto key = std::make_pair(std::string(family), bold);
    if (auto it = impl_->families.find(key); it != impl_->families.end()) return it->second;
    std::optional<FontFace> found;
    if (impl_->config && !family.empty()) {
        FcPattern* pattern = FcPatternCreate();
        // Uses the key's string because a string_view need not end in a null byte.
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(key.first.c_str()));
        // Weight is only a preference: a family without a bold file can still match, with
        // FontFace::bold false.
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        // FcFontMatch expects both substitutions first: the configuration's rules, then defaults
        // for whatever is still unset.
        FcConfigSubstitute(impl_->config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(impl_->config, pattern, &result);
        if (match) {
            // fontconfig always answers with something; only the family asked for counts.
            for (int n = 0;; ++n) {
                // A font can carry several family names, for instance localized ones, so each is
                // compared.
                std::string name = GetString(match, FC_FAMILY, n);
                if (name.empty()) break;
                if (SameName(name, family)) {
                    found = impl_->Face(match, std::string(family));
                    break;
                }
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    impl_->families[key] = found;
    return found;
}

std::optional<FontFace> FontLibrary::FaceFor(char32_t codepoint) {
    if (auto it = impl_->byCodepoint.find(codepoint); it != impl_->byCodepoint.end()) return it->second;
    std::optional<FontFace> found;
    if (impl_->config) {
        FcPattern* pattern = FcPatternCreate();
        FcCharSet* cs = FcCharSetCreate();
        FcCharSetAddChar(cs, codepoint);
        FcPatternAddCharSet(pattern, FC_CHARSET, cs);
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        FcConfigSubstitute(impl_->config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // Sorted by closeness to the pattern, not filtered by coverage, hence the charset check on
        // each font below. FcFalse keeps the list untrimmed.
        FcFontSet* set = FcFontSort(impl_->config, pattern, FcFalse, nullptr, &result);
        if (set) {
            for (int i = 0; i < set->nfont && !found; ++i) {
                FcCharSet* has = nullptr;
                if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &has) == FcResultMatch &&
                    FcCharSetHasChar(has, codepoint)) {
                    std::string family = GetString(set->fonts[i], FC_FAMILY);
                    if (!GetString(set->fonts[i], FC_FILE).empty())
                        found = impl_->Face(set->fonts[i], family);
                }
            }
            FcFontSetDestroy(set);
        }
        // The pattern holds its own reference to the set, so this one is released separately.
        FcCharSetDestroy(cs);
        FcPatternDestroy(pattern);
    }
    impl_->byCodepoint[codepoint] = found;
    return found;
}

// Identifiers match exactly: "zh" alone gets the Latin families. The script languages return
// before the role is looked at, so Japanese titles and body share a list, while "en" gives Noto
// Sans Display, Roboto for titles and Roboto, Noto Sans for body.
std::vector<std::string> FontLibrary::FamiliesFor(std::string_view language, FontRole role) {
    const bool title = role == FontRole::Title;
    if (language == "ar") return {"Noto Sans Arabic", "DejaVu Sans"};
    if (language == "th") return {"Noto Sans Thai", "Loma"};
    if (language == "hi") return {"Noto Sans Devanagari"};
    if (language == "ja") return {"Noto Sans CJK JP"};
    if (language == "ko") return {"Noto Sans CJK KR"};
    if (language == "zh_CN") return {"Noto Sans CJK SC"};
    if (language == "zh_TW") return {"Noto Sans CJK TC"};
    // The title face of the Latin languages is a display face; Turkish and Vietnamese titles use
    // Roboto, whose accents cover both.
    if (title && (language == "tr" || language == "vi")) return {"Roboto"};
    if (title) return {"Noto Sans Display", "Roboto"};
    return {"Roboto", "Noto Sans"};
}

const FontChain& FontLibrary::ChainFor(std::string_view language, FontRole role, bool bold) {
    // Titles are drawn bold: the title role implies it.
    bool wantBold = bold || role == FontRole::Title;
    // Keyed by wantBold, so a title asked for with or without bold shares one chain.
    auto key = std::make_tuple(std::string(language), role, wantBold);
    if (auto it = impl_->chains.find(key); it != impl_->chains.end()) return it->second;
    FontChain chain;
    auto add = [&](const std::string& family) {
        auto face = FindFamily(family, wantBold);
        // Faces compare by file and index, so a family named in both lists enters once, at its
        // earlier place. With everything installed, "ar" body starts Noto Sans Arabic, DejaVu
        // Sans, Roboto, Noto Sans, then Noto Sans Thai.
        if (face && std::find(chain.faces.begin(), chain.faces.end(), *face) == chain.faces.end())
            chain.faces.push_back(*face);
    };
    for (const auto& f : FamiliesFor(language, role)) add(f);
    for (const auto& f : SharedTail()) add(f);
    if (chain.faces.empty()) {
        // None of the families we know: whatever fontconfig calls sans-serif.
        if (auto f = FaceFor('A')) chain.faces.push_back(*f);
    }
    // Logged once per library, though each new language would come out empty too.
    if (chain.faces.empty() && !impl_->warnedEmpty) {
        impl_->warnedEmpty = true;
        Debug::LogError("Fonts: no font is installed; texts will be empty");
    }
    // Callers keep a reference into the map. std::map does not move its nodes and no chain is
    // erased, so it holds until the library is destroyed.
    return impl_->chains.emplace(key, std::move(chain)).first->second;
}

}  // namespace vimo
