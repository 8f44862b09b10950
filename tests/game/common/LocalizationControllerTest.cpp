/*
 * Checks the way from a language choice to the text on a label. The controller picks a language
 * when it starts, from the command line, the store or the device, loads that language's table and
 * falls back to English when it cannot. Labels then take their text, font and language from it,
 * either at their own start or when they are refreshed. Since the choice is made at the start, a
 * test has to set the device language and the stored entries before it creates the controller.
 * Expected texts mostly come straight from the data files, so rewording a translation does not
 * break these tests.
 */
#include "game/common/LocalizationController.h"

#include <fstream>

#include <gtest/gtest.h>

#include "engine/services/DeviceInfo.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/text/ArabicFixer.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Text.h"
#include "game/board/BoardSceneBuilder.h"
#include "game/board/GameDataController.h"
#include "game/common/FixGUITextCS.h"
#include "game/common/LocalizationData.h"
#include "game/common/LocalizedText.h"
#include "game/shell/GameUIManager.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

// A fresh world whose device speaks `systemLanguage`; Start() adds the controller and runs its start.
struct LocWorld {
    // The runtime gets a pointer to the `device` member, so the object has to stay where it is;
    // every test keeps it as a local.
    explicit LocWorld(std::string systemLanguage = "English") {
        device.systemLanguage = std::move(systemLanguage);
        world.runtime.SetService<DeviceInfo>(&device);
    }
    // The command-line language is set through a static function and would outlast this world.
    // Resetting it in the destructor also covers a test that leaves early through a failed ASSERT.
    ~LocWorld() { LocalizationController::SetCommandLineLanguage(""); }
    // Stored preferences must be written before this call, as the controller chooses its language
    // during the frame run here. The returned reference is valid as long as the world is.
    LocalizationController& Start(std::filesystem::path assets = {}) {
        world.runtime.BeginBuild();
        auto* c = world.runtime.CreateNode("LocalizationController")->AddComponent<LocalizationController>();
        // Set before EndBuild(), so the controller already has its folder when it starts and
        // loads.
        c->assetsRoot = std::move(assets);
        world.runtime.EndBuild();
        world.Frames(1);
        return *c;
    }
    // A folder of data files of our own, for the broken-packaging cases.
    std::filesystem::path Assets(std::initializer_list<std::pair<std::string, std::string>> files) {
        // The folder lies inside this world's own data folder. A language left out of `files` has
        // no file there, which is how the missing-file cases are made. Each stream is a temporary
        // that closes at the end of its statement, so the text is on disk before Start() reads it.
        auto root = world.dataDir / "assets";
        std::filesystem::create_directories(root / "Config" / "languages");
        for (const auto& [id, body] : files)
            std::ofstream(LocalizationController::DataFilePath(id, root)) << body;
        return root;
    }
    // Declared before `world` and therefore destroyed after it, because the runtime still holds
    // the pointer while it shuts down.
    DeviceInfo device;
    World world;
};

// Reads the game's own data file without the controller, so the value is neither shaped nor
// replaced by a fallback. Problems come back as text: "absent" differs from the controller's
// "missingTextString", so a key missing on both sides still fails a comparison.
std::string RawValue(const std::string& id, const std::string& key) {
    std::ifstream in(LocalizationController::DataFilePath(id));
    // The extra parentheses keep the compiler from reading this as a function declaration.
    std::string body((std::istreambuf_iterator<char>(in)), {}), error;
    auto data = LocalizationData::Parse(body, error);
    if (!data) return "unreadable: " + error;
    for (const auto& item : data->items)
        if (item.key == key) return item.value;
    return "absent";
}

TEST(LocalizationController, LoadsTheEnglishTableAtStart) {
    LocWorld w;
    auto& loc = w.Start();
    EXPECT_EQ(loc.language, "en");
    EXPECT_EQ(LocalizationController::instance.get(), &loc);
    EXPECT_EQ(loc.GetLocalizedValue("game_over"), "Game Over");
    // An unknown key gives a visible marker text instead of an error.
    EXPECT_EQ(loc.GetLocalizedValue("no_such_key"), "missingTextString");
    EXPECT_EQ(loc.GetLocalizedValue(""), "missingTextString");
    EXPECT_TRUE(w.world.log.Contains("Config/languages/locdata_en"));
}

// The very first start takes the device's language and stores it; Hindi is only offered in the list.
TEST(LocalizationController, FirstStartChoosesFromTheDeviceLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"Spanish", "es"},
        {"German", "de"},
        {"ChineseSimplified", "zh_CN"},
        {"Arabic", "ar"},
        {"ChineseTraditional", "zh_TW"},
        {"Vietnamese", "vi"},
        {"Hindi", "en"},
        {"Greek", "en"},
        {"Unknown", "en"},
    };
    for (const auto& [device, id] : cases) {
        SCOPED_TRACE(device);
        // A new world for each language, so the choice stored by one case cannot decide the next.
        LocWorld w(device);
        auto& loc = w.Start();
        EXPECT_EQ(loc.language, id);
        // The fallback is stored too: a Greek device leaves "en" behind, just as a Spanish one
        // leaves "es".
        EXPECT_EQ(PlayerPrefs::GetString("language"), id);
    }
}

TEST(LocalizationController, StoredLanguageWinsOverTheDevice) {
    LocWorld w("Spanish");
    // Hindi is never chosen from a device language, so "hi" can have come from the store alone.
    PlayerPrefs::SetString("language", "hi");
    auto& loc = w.Start();
    EXPECT_EQ(loc.language, "hi");
    EXPECT_EQ(PlayerPrefs::GetString("language"), "hi");
    EXPECT_EQ(loc.GetLocalizedValue("game_over"), RawValue("hi", "game_over"));
}

TEST(LocalizationController, StoredValueNamingNoTableReadsAsEnglish) {
    for (const char* stored : {"xx", "qps", ""}) {
        SCOPED_TRACE(stored);
        // The device speaks German, so an answer of "de" would mean the bad entry had been treated
        // as absent. "qps" is a working language, but it is not accepted from the store.
        LocWorld w("German");
        PlayerPrefs::SetString("language", stored);
        EXPECT_EQ(w.Start().language, "en");
    }
}

// Every language's two sentences, exactly; only English names the booster.
TEST(LocalizationController, BuiltSentencesForEveryLanguage) {
    struct Case {
        const char* id;
        const char* watch;  // getWatchVideoText(50)
        const char* reach;  // getReachXLevelText(6, "Swap")
    };
    // The last row uses an id that no language has and expects the English sentences, booster name
    // included. A new language without its own sentence would get the same result.
    const Case cases[] = {
        {"en", "Watch a short video to earn 50 golds!", "Reach Level 6 for Swap!"},
        {"de", "Sehen Sie sich ein kurzes Video an, um 50Gold zu verdienen!", "Erreiche Level 6!"},
        {"fr", "Regardez une courte vidéo pour gagner 50 pièces d'or!", "Atteignez le niveau 6!"},
        {"es", "Mira un video corto para ganar 50 de oro!", "Alcanza el nivel 6!"},
        {"it", "Guarda un breve video per guadagnare 50 monete d'oro!", "Raggiungi il livello 6!"},
        {"pt", "Assista a um pequeno vídeo para ganhar 50  de ouro!", "Alcance o nível 6!"},
        {"ru", "Посмотрите короткое видео и заработайте 50 золотых!", "Достигни 6 уровня!"},
        {"tr", "50 altın kazanmak için kısa bir video izleyin!", "Kullanmak için 6. seviyeye gelin!"},
        {"id", "Tonton video pendek untuk mendapat 50 emas!", "Level 6 diperlukan!"},
        {"pl", "Obejrzyj krótki film i zdobądź 50 złotych!", "Osiągnij poziom 6!"},
        {"ja", "短いビデオを見て、50ゴールドを稼ぎましょう", "レベル6に到達！"},
        {"ko", "짧은 비디오를보고50골드를 벌어 라.", "6 레벨에 도달하십시오!"},
        {"zh_CN", "观看短视频即可获得50 金币！", "达到6级！"},
        {"zh_TW", "觀看短視頻即可獲得50金幣！", "達到6級！"},
        {"ar", " شاهد فيديو قصير لكسب50 ذهبية!", "المستوى 6 مطلوب!"},
        {"th", "ดูวิดีโอสั้น ๆ เพื่อรับ 50 gold!", "ถึงระด 6!"},
        {"hi", "50 सोना कमाने के लिए एक छोटा वीडियो देखें!", "स्त6 तक पहुंचें!"},
        {"vi", "Xem một đoạn video ngắn để kiếm 50 vàng!", "Đạt cấp 6!"},
        {"xx", "Watch a short video to earn 50 golds!", "Reach Level 6 for Swap!"},
    };
    // No world and no table are needed: the sentences depend on `language` alone, so it can be
    // changed without loading anything.
    LocalizationController loc;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        loc.language = c.id;
        EXPECT_EQ(loc.getWatchVideoText(50), c.watch);
        EXPECT_EQ(loc.getReachXLevelText(6, "Swap"), c.reach);
    }
    loc.language = "en";
    // Zero gets no special wording, and a level of two digits goes in whole.
    EXPECT_EQ(loc.getWatchVideoText(0), "Watch a short video to earn 0 golds!");
    EXPECT_EQ(loc.getReachXLevelText(12, "Merge"), "Reach Level 12 for Merge!");
}

// Arabic table texts are shaped once, at load; the built sentences and the mail pattern are not.
TEST(LocalizationController, ArabicIsShapedOnceAtLoad) {
    LocWorld w("Arabic");
    auto& loc = w.Start();
    ASSERT_EQ(loc.language, "ar");
    for (const char* key : {"game_over", "celeb_text_7", "tut_text_1", "booster_return"}) {
        SCOPED_TRACE(key);
        // The raw text is shaped once here for comparison; a controller that returned it unshaped,
        // or shaped it again, would give something else.
        EXPECT_EQ(loc.GetLocalizedValue(key), ArabicFixer::Fix(RawValue("ar", key), true, true));
    }
    // Built sentences come back in reading order, so whoever draws one has to shape it.
    EXPECT_EQ(loc.getWatchVideoText(50), " شاهد فيديو قصير لكسب50 ذهبية!");
    std::string mail = loc.GetLocalizedMailBodyValue();
    // rfind() with position 0 can match at the very beginning only, which makes this a test for a
    // prefix.
    EXPECT_EQ(mail.rfind("الرجاء إدخال رسالتك هنا\n\n\n\n________", 0), 0u);
    EXPECT_NE(mail.find("Application Language: {3}"), std::string::npos);
}

TEST(LocalizationController, ArabicPhraseWithDigitsTakesPresentationForms) {
    LocWorld w("Arabic");
    // A table with a single entry, so the expected characters do not depend on the real
    // translations.
    auto root = w.Assets({{"ar", R"({"items": [{"key": "lvl", "value": "المستوى 12"}]})"}});
    auto& loc = w.Start(root);
    // Compared as code points, since the joined forms look alike on screen and their UTF-8 bytes
    // are hard to read in a failure message.
    auto shown = utf8::Decode(loc.GetLocalizedValue("lvl")).codepoints;
    // Visual order: the number first, then the word's letters right to left in their joined forms
    // (alef maksura isolated, waw final, teh/seen/meem medial, lam initial, alef isolated).
    std::vector<char32_t> expected = {0x0661, 0x0662, 0x20,   0xFEEF, 0xFEEE,
                                      0xFE98, 0xFEB4, 0xFEE4, 0xFEDF, 0xFE8D};
    EXPECT_EQ(shown, expected);
}

TEST(LocalizationController, MailBodyIsTheTablePatternOrMissing) {
    LocWorld w("French");
    auto& loc = w.Start();
    EXPECT_EQ(loc.GetLocalizedMailBodyValue(), RawValue("fr", "settings_email_text"));
    // Taken out of the loaded table, which shows that the text is looked up on each call and has
    // no built-in replacement.
    loc.localizedText.erase("settings_email_text");
    EXPECT_EQ(loc.GetLocalizedMailBodyValue(), "missingTextString");
}

// A broken data file is a packaging error: the log names the file and why, English stands in.
TEST(LocalizationController, BrokenDataFileFallsBackToEnglish) {
    const std::string english = R"({"items": [{"key": "game_over", "value": "Game Over"}]})";
    struct Case {
        const char* name;
        std::string body;  // empty: no file
        const char* why;
    };
    // Item numbers in the messages count from 0. For the repeated key the log points at the second
    // entry, item 1, which is the one to remove.
    const Case cases[] = {
        {"missing", "", "missing or cannot be read"},
        {"not json", R"({"items": [{"key": "game_over", "value": "Spiel)", "not valid JSON"},
        {"no items", R"({"entries": []})", "no \"items\" array"},
        {"value not a string", R"({"items": [{"key": "game_over", "value": 3}]})", "item 0: \"value\""},
        {"repeated key", R"({"items": [{"key": "a", "value": "1"}, {"key": "a", "value": "2"}]})",
         "item 1: key \"a\" appears twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocWorld w("German");
        auto root =
            c.body.empty() ? w.Assets({{"en", english}}) : w.Assets({{"en", english}, {"de", c.body}});
        auto& loc = w.Start(root);
        // The language stays German although English texts are shown, so a broken file does not
        // change the player's choice.
        EXPECT_EQ(loc.language, "de");
        EXPECT_EQ(loc.GetLocalizedValue("game_over"), "Game Over");
        // The path followed by a colon may appear once: one broken file gives one report.
        EXPECT_EQ(w.world.log.Count(LocalizationController::DataFilePath("de", root).string() + ": "), 1);
        EXPECT_TRUE(w.world.log.Contains(c.why)) << w.world.log.Dump();
        EXPECT_TRUE(w.world.log.Contains("showing the English texts"));
    }
}

TEST(LocalizationController, UnknownLanguageNamesNoFile) {
    LocWorld w;
    auto& loc = w.Start();
    // Set directly, past the checks that ChangeLanguage() makes, so loading itself has to turn
    // down an id that is not in the list.
    loc.language = "../../config/settings.json";
    loc.LoadLocalizationData();
    EXPECT_EQ(loc.GetLocalizedValue("game_over"), "Game Over");
    EXPECT_TRUE(w.world.log.Contains("is not a language of the game"));
}

TEST(LocalizationController, BrokenEnglishLeavesEveryTextMissing) {
    LocWorld w("German");
    // The German file is valid JSON without the expected object, and no English file exists, so
    // the fallback fails as well.
    auto root = w.Assets({{"de", "[]"}});
    auto& loc = w.Start(root);
    EXPECT_EQ(loc.GetLocalizedValue("game_over"), "missingTextString");
    EXPECT_TRUE(w.world.log.Contains("every text shows as missing"));
}

// The title rule: Turkish and Vietnamese titles take Roboto, Thai its own face, the rest the
// display face; every label takes the language so the chain picks the script's face.
TEST(LocalizedText, FillsLabelsAndFollowsALanguageChange) {
    LocWorld w;
    auto& loc = w.Start();
    auto* root = w.world.runtime.CreateNode("Panel");
    auto* titleNode = w.world.runtime.CreateNode("Header", root);
    auto* title = titleNode->AddComponent<Text>();
    auto* tag = titleNode->AddComponent<LocalizedText>();
    tag->key = "menu_settings";
    // The tag makes this label follow the title fonts. The body label has none, and its font
    // family stays empty.
    tag->Texttag = "title";
    auto* bodyNode = w.world.runtime.CreateNode("Body", root);
    auto* body = bodyNode->AddComponent<Text>();
    bodyNode->AddComponent<LocalizedText>()->key = "settings_music";
    w.world.Frames(1);
    EXPECT_EQ(title->text, "Settings");
    EXPECT_EQ(title->fontFamily, loc.konTiki);
    EXPECT_EQ(body->text, "Music");
    EXPECT_TRUE(body->fontFamily.empty());

    const std::pair<const char*, std::string> fonts[] = {
        {"tr", loc.RobotoRegular}, {"vi", loc.RobotoRegular}, {"th", loc.thaifont},
        {"ja", loc.konTiki},       {"de", loc.konTiki},
    };
    root->SetActive(false);  // inactive panels change too
    for (const auto& [id, font] : fonts) {
        SCOPED_TRACE(id);
        // The three steps of a language change done by hand: set the id, load its table, then push
        // the texts to the labels. Without the refresh the labels would keep the old language.
        loc.language = id;
        loc.LoadLocalizationData();
        loc.RefreshAllLabels();
        EXPECT_EQ(title->text, RawValue(id, "menu_settings"));
        EXPECT_EQ(title->fontFamily, font);
        EXPECT_EQ(title->language, id);
        EXPECT_EQ(body->text, RawValue(id, "settings_music"));
        EXPECT_EQ(body->language, id);
    }
    // Counted over all the changes above, not per language.
    EXPECT_EQ(w.world.log.Count("font degistirildi"), 1);

    // The settings' list stores the choice and refreshes the labels in one call.
    EXPECT_TRUE(loc.ChangeLanguage("pl"));
    EXPECT_EQ(PlayerPrefs::GetString("language"), "pl");
    EXPECT_EQ(body->text, RawValue("pl", "settings_music"));
    // The pseudo language is refused here as well, and a refused call must leave the current
    // language as it was.
    for (const char* refused : {"qps", "xx", ""}) EXPECT_FALSE(loc.ChangeLanguage(refused)) << refused;
    EXPECT_EQ(loc.language, "pl");
}

// A label placed before the controller in the scene still finds its text when it starts.
TEST(LocalizedText, LabelBeforeTheControllerInTheScene) {
    // Built by hand because LocWorld::Start() creates the controller in a build of its own. Here
    // both nodes belong to one build with the label first, so it cannot count on the table being
    // loaded when its turn comes.
    World world;
    world.runtime.BeginBuild();
    auto* n = world.runtime.CreateNode("Header");
    auto* label = n->AddComponent<Text>();
    n->AddComponent<LocalizedText>()->key = "game_over";
    world.runtime.CreateNode("Loc")->AddComponent<LocalizationController>();
    world.runtime.EndBuild();
    world.Frames(1);
    EXPECT_EQ(label->text, "Game Over");
}

TEST(LocalizationController, LanguageListInSettingsOrder) {
    const auto& list = LocalizationController::Languages();
    std::string ids;
    for (const auto& l : list) ids += std::string(l.id) + " ";
    // The order matters because the checks below pick by position: 1 is German and 14 is Arabic.
    EXPECT_EQ(ids, "en de fr es it pt ru tr id pl ja ko zh_CN zh_TW ar th hi vi ");
    EXPECT_EQ(LocalizationController::ShownForDisplay(list[1]), "Deutsch");
    // A language's own name is shaped like other Arabic text before it is shown; a Latin name such
    // as "Deutsch" stays as it is.
    EXPECT_EQ(LocalizationController::ShownForDisplay(list[14]), ArabicFixer::Fix("العربية", true, true));
}

TEST(FixGUITextCS, ShapesItsTextWithItsOptions) {
    World world;
    auto* n = world.runtime.CreateNode("Label");
    auto* label = n->AddComponent<Text>();
    auto* fix = n->AddComponent<FixGUITextCS>();
    fix->text = "المستوى 12";
    // Switches off the digit conversion, so 12 stays in Western digits. It is set before the first
    // frame, when the component shapes its text.
    fix->hinduNumbers = false;
    world.Frames(1);
    EXPECT_EQ(label->text, ArabicFixer::Fix("المستوى 12", true, false));
    EXPECT_NE(label->text.find("12"), std::string::npos);
}

// The layout QA language: English made longer and accented, for this run only, never listed.
TEST(LocalizationController, PseudoLanguageFromTheCommandLine) {
    // An unknown id is refused, and the call says so through its result.
    EXPECT_FALSE(LocalizationController::SetCommandLineLanguage("klingon"));
    LocWorld w("German");
    // Gives the command line something to override: it has to win over the stored French and leave
    // that entry alone, so a later start without it is French again.
    PlayerPrefs::SetString("language", "fr");
    ASSERT_TRUE(LocalizationController::SetCommandLineLanguage("qps"));
    auto& loc = w.Start();
    EXPECT_EQ(loc.language, "qps");
    EXPECT_EQ(PlayerPrefs::GetString("language"), "fr");
    for (const auto& l : LocalizationController::Languages()) EXPECT_STRNE(l.id, "qps");

    std::string english = RawValue("en", "newgame_question");
    std::string shown = loc.GetLocalizedValue("newgame_question");
    // Counts code points, not bytes: an accented letter takes more than one byte in UTF-8 and
    // would make the text seem longer than it looks.
    auto chars = [](const std::string& s) { return utf8::Decode(s).codepoints.size(); };
    // About 40 percent longer: an English text of 20 characters may become 27 to 29. The cast
    // keeps the division from being done in whole numbers.
    EXPECT_NEAR(static_cast<double>(chars(shown)) / chars(english), 1.4, 0.05);
    EXPECT_NE(shown, english);
    EXPECT_EQ(shown.front(), '[');
    std::string mail = loc.GetLocalizedMailBodyValue();
    // The placeholders must come through the accenting unchanged, or the mail could not be filled
    // in.
    for (const char* p : {"{0}", "{1}", "{2}", "{3}"}) EXPECT_NE(mail.find(p), std::string::npos) << p;
    EXPECT_NE(loc.getWatchVideoText(50).find("50"), std::string::npos);
}

// The locked-booster message is a built sentence: it is drawn in the display form, like the
// table texts, and not as isolated letters left to right.
TEST(LocalizationController, TheLockedBoosterMessageIsDrawnShaped) {
    for (const char* device : {"Arabic", "English"}) {
        SCOPED_TRACE(device);
        LocWorld w(device);
        auto& loc = w.Start();
        BoardSceneBuilder::BuildPersistent(w.world.runtime);
        BoardSceneBuilder::BuildMain(w.world.runtime, w.world.canvas());
        w.world.Frames(2);
        const auto merge = GameDataController::BoosterOf(BoosterButtons::Merge);
        // The new game here starts at level 1, so this makes sure that the booster is still
        // locked.
        ASSERT_GT(merge.unlockLevel, 1);
        // The question has a side effect: a refusal writes the message into the panel's text, so
        // it has to be asked before the text is read below.
        EXPECT_FALSE(GameDataController::instance->IsCreditEnoughForUsingBooster(BoosterButtons::Merge));
        Text* line = GameUIManager::instance->BackBoardPanelButtonDisableText;
        // Built again from the booster's own level and name, so a change to its settings does not
        // break the test.
        const std::string built = loc.getReachXLevelText(merge.unlockLevel, merge.name);
        EXPECT_EQ(line->text, std::string(device) == "Arabic" ? ArabicFixer::Fix(built, true, true) : built);
        // The label also has to carry the language, from which the font for the script is chosen.
        EXPECT_EQ(line->language, loc.language);
    }
}

}  // namespace
}  // namespace vimo
