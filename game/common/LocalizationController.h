#pragma once
// Every text of the game, looked up by key in the table of the current language, and the two
// sentences with a number in them that are built by code. Callers reach it through `instance`.
//
// When it wakes the language is chosen (the stored "language", or on the very first start the device's
// language, which is then stored) and its table is loaded from
// <assets>/Config/languages/locdata_<id>. Arabic texts are shaped for display once, at load, so a
// label can draw them left to right as they are. A missing or broken file is logged with its path
// and the reason, and the English table stands in for it: a packaging mistake shows English texts
// rather than a screen of "missingTextString".
//
//     auto* loc = LocalizationController::instance.get();
//     label->text = loc->GetLocalizedValue("game_over");
//     loc->getWatchVideoText(50);   // "Watch a short video to earn 50 golds!"
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class Text;

// One entry of the settings' language list.
struct LanguageOption {
    const char* shown;  // the language's own name ("Deutsch")
    const char* id;     // "de"
};

class LocalizationController : public SingletonBehaviour<LocalizationController> {
  public:
    // Not offered to players: English texts with accented letters, about 40 % longer, so labels that
    // would overflow in a long language show it in a screenshot. Reachable through
    // SetCommandLineLanguage or a test setting `language`.
    static constexpr const char* kPseudoLanguage = "qps";

    LocalizationController();

    // Keeps its object across scene loads; setLanguage(), then LoadLocalizationData().
    void Awake() override;

    // Chooses the language: the stored "language" when there is one, otherwise the device's
    // language mapped by DeviceLanguageToId and stored. A command-line language wins for the run
    // without being stored.
    void setLanguage();
    // Rebuilds `localizedText` from the data file of `language`.
    void LoadLocalizationData();

    // The text for `key`, or "missingTextString".
    std::string GetLocalizedValue(const std::string& key) const;
    // The feedback mail's body pattern with {0} model, {1} system, {2} app version, {3} language.
    std::string GetLocalizedMailBodyValue() const;
    std::string getWatchVideoText(int coincount) const;
    std::string getReachXLevelText(int level, const std::string& boostername) const;
    // A built sentence (or any text in reading order) as it is drawn: Arabic comes back in the
    // display form the table texts take at load, with vowel marks and Eastern Arabic digits.
    static std::string Displayed(const std::string& text);
    // The language a label of the current language is drawn in (the pseudo-language draws as English).
    std::string DrawnLanguage() const;

    // The title font of `language` (the "title" tag rule of LocalizedText).
    const std::string& TitleFont() const;
    // Sets a label's font and language for the current language and its text from the table.
    void ApplyTo(Text& label, const std::string& key, const std::string& texttag) const;
    // The settings' language list: stores `id`, loads its table and refreshes every label. An
    // identifier the list does not offer is refused with a log line and false.
    bool ChangeLanguage(const std::string& id);
    // Every LocalizedText of every loaded scene, inactive ones included, fetches its text again
    // (after a change of language).
    void RefreshAllLabels() const;

    // Font family names; every one is installed by scripts/setup.sh.
    std::string konTiki = "Noto Sans Display";  // titles
    std::string RobotoRegular = "Roboto";       // titles in Turkish and Vietnamese
    std::string thaifont = "Noto Sans Thai";    // titles in Thai

    std::string language;  // the current identifier; "en" until setLanguage
    std::unordered_map<std::string, std::string> localizedText;

    // Where the data files are looked for; empty: the game's assets folder.
    std::filesystem::path assetsRoot;

    // The eighteen languages in the order the settings list shows them.
    static const std::vector<LanguageOption>& Languages();
    // A list entry's name ready to draw: "العربية" comes back shaped like the Arabic table texts.
    static std::string ShownForDisplay(const LanguageOption& option);
    // True for the eighteen identifiers and the pseudo language.
    static bool IsKnownLanguage(std::string_view id);
    // The device's language by its English name (DeviceInfo::systemLanguage: "Spanish",
    // "ChineseSimplified", ...) to an identifier; Hindi and any language not offered give "en".
    static std::string DeviceLanguageToId(std::string_view systemLanguage);
    // The data file of `id` under `root` (the game's assets folder when empty).
    static std::filesystem::path DataFilePath(std::string_view id, const std::filesystem::path& root = {});

    // A language for this run only (`--lang`): setLanguage takes it instead of the stored one and
    // does not store it. An unknown identifier is refused with a log line and false. Empty clears.
    static bool SetCommandLineLanguage(std::string_view id);
    static const std::string& CommandLineLanguage();

  private:
    // Reads and parses one data file; false with `why` set when it cannot be used.
    bool ReadTable(std::string_view id, std::unordered_map<std::string, std::string>& out,
                   std::string& why) const;
};

}  // namespace vimo
