/*
 * Picks the language, loads its table of texts by key and answers lookups from it. Waking settles
 * `language` before filling `localizedText`, because the load reads the language to find its file;
 * a later change of language loads again and then refreshes the labels. Table texts are shaped or
 * accented once, at load, while sentences with a number are put together on each call from pieces
 * compiled in here. The command-line choice lives outside the object, so it can be set before a
 * controller exists.
 */
#include "game/common/LocalizationController.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/text/ArabicFixer.h"
#include "engine/ui/Text.h"
#include "game/common/LocalizationData.h"
#include "game/common/LocalizationPseudo.h"
#include "game/common/LocalizedText.h"
#include "libs/storage/Crypto.h"

namespace vimo {

namespace {

constexpr const char* kLanguageKey = "language";
constexpr const char* kMissing = "missingTextString";

// A function-local static is built on first use, so the choice can be stored before any controller
// wakes.
std::string& CommandLineLanguageSlot() {
    static std::string id;
    return id;
}

}  // namespace

LocalizationController::LocalizationController() : language("en") {}

void LocalizationController::Awake() {
    SingletonBehaviour<LocalizationController>::Awake();
    // An instance that its base class has marked for destruction stops here, before it is kept
    // across scenes or reads any file.
    if (destroyRequested()) return;
    runtime().DontDestroyOnLoad(node());
    // Loaded on waking rather than at start: every label of the scene starts after every object
    // has woken, so none of them can ask before the table is there, whatever the scene's order.
    setLanguage();
    LoadLocalizationData();
}

const std::vector<LanguageOption>& LocalizationController::Languages() {
    static const std::vector<LanguageOption> list = {
        {"English", "en"},        {"Deutsch", "de"},        {"français", "fr"}, {"español", "es"},
        {"italiano", "it"},       {"português", "pt"},      {"русский", "ru"},  {"Türkçe", "tr"},
        {"Indonesia", "id"},      {"polski", "pl"},         {"日本語", "ja"},   {"한국어", "ko"},
        {"中文 (简体)", "zh_CN"}, {"中文 (繁體)", "zh_TW"}, {"العربية", "ar"},  {"ไทย", "th"},
        {"हिन्दी", "hi"},          {"Tiếng Việt", "vi"},
    };
    return list;
}

std::string LocalizationController::ShownForDisplay(const LanguageOption& option) {
    return ArabicFixer::ContainsArabic(option.shown) ? ArabicFixer::Fix(option.shown, true, true)
                                                     : option.shown;
}

// The pseudo language counts as known so that the command line and ReadTable accept it;
// setLanguage and ChangeLanguage turn it away with a check of their own.
bool LocalizationController::IsKnownLanguage(std::string_view id) {
    if (id == kPseudoLanguage) return true;
    for (const auto& l : Languages())
        if (id == l.id) return true;
    return false;
}

// The match is exact and case-sensitive: "German" gives "de", while a name without a row, such as
// plain "Chinese", gives "en".
std::string LocalizationController::DeviceLanguageToId(std::string_view systemLanguage) {
    static const std::pair<const char*, const char*> table[] = {
        {"English", "en"},
        {"Russian", "ru"},
        {"Italian", "it"},
        {"German", "de"},
        {"Spanish", "es"},
        {"ChineseSimplified", "zh_CN"},
        {"ChineseTraditional", "zh_TW"},
        {"French", "fr"},
        {"Arabic", "ar"},
        {"Indonesian", "id"},
        {"Portuguese", "pt"},
        {"Turkish", "tr"},
        {"Korean", "ko"},
        {"Japanese", "ja"},
        {"Polish", "pl"},
        {"Thai", "th"},
        {"Vietnamese", "vi"},
    };
    for (const auto& [name, id] : table)
        if (systemLanguage == name) return id;
    return "en";
}

// Only builds the path, without checking `id` or the disk: "de" gives Config/languages/locdata_de,
// with no extension, under the chosen root.
std::filesystem::path LocalizationController::DataFilePath(std::string_view id,
                                                           const std::filesystem::path& root) {
    std::filesystem::path base = root.empty() ? storage_settings::AssetsDirectory() : root;
    return base / "Config" / "languages" / ("locdata_" + std::string(id));
}

// An empty `id` skips the check and clears the choice; a refused one leaves the earlier choice in
// place. The table changes only when setLanguage and a load run afterwards.
bool LocalizationController::SetCommandLineLanguage(std::string_view id) {
    if (!id.empty() && !IsKnownLanguage(id)) {
        Debug::LogWarning("Localization: unknown language \"" + std::string(id) + "\" ignored");
        return false;
    }
    CommandLineLanguageSlot() = std::string(id);
    return true;
}

const std::string& LocalizationController::CommandLineLanguage() { return CommandLineLanguageSlot(); }

void LocalizationController::setLanguage() {
    // Returning here keeps the stored preference from being read or written during a run with a
    // command-line language.
    if (!CommandLineLanguageSlot().empty()) {
        language = CommandLineLanguageSlot();
        return;
    }
    if (!PlayerPrefs::HasKey(kLanguageKey)) {
        // With no device information the name "English" is used, so "en" is stored. On a device
        // reporting "French", "fr" is stored and later starts no longer ask the device.
        const DeviceInfo* device = DeviceInfo::Current();
        PlayerPrefs::SetString(kLanguageKey, DeviceLanguageToId(device ? device->systemLanguage : "English"));
    }
    // The correction to English below changes only the member; the stored value stays as it was.
    language = PlayerPrefs::GetString(kLanguageKey, "en");
    // A value written by hand or by an older build that names no table of ours reads as English.
    if (!IsKnownLanguage(language) || language == kPseudoLanguage) language = "en";
}

// `out` is assigned only after the whole file has parsed, so a failure leaves the caller's table
// untouched and sets `why`.
bool LocalizationController::ReadTable(std::string_view id, std::unordered_map<std::string, std::string>& out,
                                       std::string& why) const {
    std::filesystem::path path = DataFilePath(id, assetsRoot);
    // Only the shipped identifiers name a file: `language` may have come from anywhere.
    if (!IsKnownLanguage(id)) {
        why = "\"" + std::string(id) + "\" is not a language of the game";
        return false;
    }
    Debug::Log("Localization: loading " + path.string());
    // Binary mode hands the parser the file's bytes unchanged, without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "the file is missing or cannot be read";
        return false;
    }
    std::ostringstream body;
    body << in.rdbuf();
    auto data = LocalizationData::Parse(body.str(), why);
    if (!data) return false;
    std::unordered_map<std::string, std::string> table;
    table.reserve(data->items.size());
    // emplace would keep the first of two equal keys, but Parse has already refused a file with
    // duplicates. The strings can be moved out because `data` is local and not used again.
    for (auto& item : data->items) table.emplace(std::move(item.key), std::move(item.value));
    out = std::move(table);
    return true;
}

// `file` is the table really in use and `language` the one asked for, and they can differ. If the
// Arabic file is broken, `file` becomes "en" and no shaping is done, while `language` stays "ar"
// and still decides the title font and the built sentences.
void LocalizationController::LoadLocalizationData() {
    // The pseudo language is made from the English table.
    std::string file = language == kPseudoLanguage ? "en" : language;
    std::unordered_map<std::string, std::string> table;
    std::string why;
    bool ok = ReadTable(file, table, why);
    if (!ok) {
        Debug::LogError("Localization: cannot use " + DataFilePath(file, assetsRoot).string() + ": " + why +
                        (file == "en" ? "; every text shows as missing" : "; showing the English texts"));
        // English is tried only when another file failed, since reading the same broken file twice
        // would gain nothing.
        if (file != "en") {
            ok = ReadTable("en", table, why);
            if (!ok)
                Debug::LogError("Localization: cannot use " + DataFilePath("en", assetsRoot).string() + ": " +
                                why + "; every text shows as missing");
        }
        file = "en";
    }
    // The table was just read from disk, so each text is shaped exactly once, even after several
    // changes of language.
    if (file == "ar") {
        for (auto& [key, value] : table) value = ArabicFixer::Fix(value, true, true);
    } else if (language == kPseudoLanguage && ok) {
        for (auto& [key, value] : table) value = Pseudolocalize(value);
    }
    // The old table is replaced as a whole, even by an empty one when both files failed, so no
    // text of the previous language lingers.
    localizedText = std::move(table);
}

std::string LocalizationController::GetLocalizedValue(const std::string& key) const {
    auto it = localizedText.find(key);
    return it == localizedText.end() ? kMissing : it->second;
}

std::string LocalizationController::GetLocalizedMailBodyValue() const {
    // The key is looked up before the Arabic case, so a table without it gives the missing text in
    // Arabic too.
    auto it = localizedText.find("settings_email_text");
    if (it == localizedText.end()) return kMissing;
    // The table's Arabic is shaped for drawing; the mail app shapes on its own, so it gets the
    // pattern in logical order.
    if (language == "ar")
        return "الرجاء إدخال رسالتك هنا\n\n\n\n________\n\nالرجاء لا تقم بتعديل هذا\n\nModel: {0}\n\nOS: "
               "{1}\n\nApplication Version: {2}\n\nApplication Language: {3}";
    return it->second;
}

namespace {

// Prefix and suffix around the number of each built sentence, exactly as shipped (spaces
// included). English is the row for every language without one of its own.
struct BuiltSentences {
    const char* id;
    const char* watchPrefix;
    const char* watchSuffix;
    const char* reachPrefix;
    const char* reachSuffix;
};

// Kept apart from the array so that getReachXLevelText can recognise it by address. Its last piece
// ends in " for " because the booster's name is appended there.
const BuiltSentences kEnglishSentences = {"en", "Watch a short video to earn ", " golds!", "Reach Level ",
                                          " for "};

// A sentence that opens with its number has an empty prefix, as in Turkish, where the coin count
// comes first.
const BuiltSentences kSentences[] = {
    {"de", "Sehen Sie sich ein kurzes Video an, um ", "Gold zu verdienen!", "Erreiche Level ", "!"},
    {"fr", "Regardez une courte vidéo pour gagner ", " pièces d'or!", "Atteignez le niveau ", "!"},
    {"es", "Mira un video corto para ganar ", " de oro!", "Alcanza el nivel ", "!"},
    {"it", "Guarda un breve video per guadagnare ", " monete d'oro!", "Raggiungi il livello ", "!"},
    {"pt", "Assista a um pequeno vídeo para ganhar ", "  de ouro!", "Alcance o nível ", "!"},
    {"ru", "Посмотрите короткое видео и заработайте ", " золотых!", "Достигни ", " уровня!"},
    {"tr", "", " altın kazanmak için kısa bir video izleyin!", "Kullanmak için ", ". seviyeye gelin!"},
    {"id", "Tonton video pendek untuk mendapat ", " emas!", "Level ", " diperlukan!"},
    {"pl", "Obejrzyj krótki film i zdobądź ", " złotych!", "Osiągnij poziom ", "!"},
    {"ja", "短いビデオを見て、", "ゴールドを稼ぎましょう", "レベル", "に到達！"},
    {"ko", "짧은 비디오를보고", "골드를 벌어 라.", "", " 레벨에 도달하십시오!"},
    {"zh_CN", "观看短视频即可获得", " 金币！", "达到", "级！"},
    {"zh_TW", "觀看短視頻即可獲得", "金幣！", "達到", "級！"},
    {"ar", " شاهد فيديو قصير لكسب", " ذهبية!", "المستوى ", " مطلوب!"},
    {"th", "ดูวิดีโอสั้น ๆ เพื่อรับ ", " gold!", "ถึงระด ", "!"},
    {"hi", "", " सोना कमाने के लिए एक छोटा वीडियो देखें!", "स्त", " तक पहुंचें!"},
    {"vi", "Xem một đoạn video ngắn để kiếm ", " vàng!", "Đạt cấp ", "!"},
};

// Returns a reference to a static row, not a copy, which the address comparison in
// getReachXLevelText relies on. "en" and the pseudo language have no row in the array and get the
// English one.
const BuiltSentences& SentencesFor(std::string_view language) {
    for (const auto& s : kSentences)
        if (language == s.id) return s;
    return kEnglishSentences;
}

}  // namespace

// Built sentences bypass the table, so the pseudo language has to be applied here. Arabic comes
// back in reading order and needs Displayed before it is drawn.
std::string LocalizationController::getWatchVideoText(int coincount) const {
    const BuiltSentences& s = SentencesFor(language);
    std::string text = s.watchPrefix + std::to_string(coincount) + s.watchSuffix;
    return language == kPseudoLanguage ? Pseudolocalize(text) : text;
}

// For level 5 and a booster called "Swap", English gives "Reach Level 5 for Swap!" and German
// "Erreiche Level 5!", where `boostername` is ignored.
std::string LocalizationController::getReachXLevelText(int level, const std::string& boostername) const {
    const BuiltSentences& s = SentencesFor(language);
    std::string text = s.reachPrefix + std::to_string(level) + s.reachSuffix;
    // Only the English sentence names the booster.
    if (&s == &kEnglishSentences) text += boostername + "!";
    return language == kPseudoLanguage ? Pseudolocalize(text) : text;
}

// Meant for text in reading order: the table's Arabic has already been through Fix with these same
// arguments. The test looks at the characters, not at the current language, so other text passes
// unchanged.
std::string LocalizationController::Displayed(const std::string& text) {
    return ArabicFixer::ContainsArabic(text) ? ArabicFixer::Fix(text, true, true) : text;
}

std::string LocalizationController::DrawnLanguage() const {
    return language == kPseudoLanguage ? "en" : language;
}

// The reference points into this controller's own members, so it must not outlive the controller.
const std::string& LocalizationController::TitleFont() const {
    if (language == "th") return thaifont;
    if (language == "tr" || language == "vi") return RobotoRegular;
    return konTiki;
}

// A tag other than "title" leaves the label's font family and role as they are. For titles the
// font is set on every call, so a label that was Thai returns to the common title font after a
// change to German.
void LocalizationController::ApplyTo(Text& label, const std::string& key, const std::string& texttag) const {
    if (texttag == "title") {
        label.fontFamily = TitleFont();
        label.fontRole = FontRole::Title;
        if (language == "th") Debug::Log("font degistirildi");
    }
    // The label's language picks the face where characters alone cannot (Japanese and Chinese
    // share them) and the chain that draws what the title face lacks.
    label.language = language == kPseudoLanguage ? "en" : language;
    label.text = GetLocalizedValue(key);
}

// The order matters: the load reads `language`, and the labels read the table it fills. True means
// the identifier was accepted and stored, even if its file failed and English texts stand in.
bool LocalizationController::ChangeLanguage(const std::string& id) {
    if (!IsKnownLanguage(id) || id == kPseudoLanguage) {
        Debug::LogWarning("Localization: no language \"" + id + "\" to change to");
        return false;
    }
    language = id;
    PlayerPrefs::SetString(kLanguageKey, id);
    LoadLocalizationData();
    RefreshAllLabels();
    return true;
}

void LocalizationController::RefreshAllLabels() const {
    for (auto* label : runtime().FindObjectsOfType<LocalizedText>(/*includeInactive=*/true)) label->Refresh();
}

}  // namespace vimo
