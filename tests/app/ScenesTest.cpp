// The game's scenes built headless: the objects other components find by name, the shipped theme,
// and the way from the start scene through the tutorial's skip button to the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "app/MainMenuBuilder.h"
#include "app/Scenes.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/core/Node.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/LevelManager.h"
#include "game/common/SoundManager.h"
#include "game/common/Theme.h"
#include "game/crosspromo/CrossPromoScript.h"
#include "game/economy/EconomySettings.h"
#include "game/shell/GameUIManager.h"
#include "game/shell/ThemeManager.h"
#include "libs/ads/AdManager.h"
#include "libs/ads/MyAdManager.h"
#include "libs/utilities/ThreadDispatcher.h"
#include "platform/ads_admob/FakeMobileAds.h"
#include "platform/ads_max/FakeMaxSdk.h"
#include "platform/consent/FakeConsentPlatform.h"
#include "services/consent/CustomGdpr.h"
#include "services/consent/PeltaGdprManager.h"
#include "services/consent/PeltaGdprUtilities.h"
#include "tests/support/Contrast.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

std::filesystem::path Assets() {
    const char* env = std::getenv("VIMO_ASSETS");
    return env ? env : VIMO_SOURCE_ASSETS_DIR;
}

Theme ShippedTheme() {
    std::string error;
    auto t = Theme::Load(Assets() / "themes" / "default.json", error);
    EXPECT_TRUE(t) << error;
    return t.value_or(Theme{});
}

TEST(ThemeFile, TheShippedThemeHasEveryFieldAndABackgroundThatExists) {
    Theme t = ShippedTheme();
    EXPECT_TRUE(std::filesystem::exists(Assets() / t.Background)) << t.Background;
    const std::vector<Color> balls = t.Balls();
    ASSERT_EQ(balls.size(), 13u);
    EXPECT_EQ(balls[0], t.Ball_2);
    EXPECT_EQ(balls[9], t.Ball_1K);
    EXPECT_EQ(balls[12], t.Ball_8K);
}

TEST(ThemeFile, AWrongFieldIsNamedWithItsFile) {
    std::string good;
    {
        std::ifstream in(Assets() / "themes" / "default.json");
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        std::string json, message;
    };
    for (const Case& c :
         {Case{"[1, 2]", "t.json: not a JSON object"}, Case{"{", "t.json: not a JSON object"},
          Case{replace("\"Ball_16\": \"#FFB547\"", "\"Ball_16\": \"orange\""), "\"Ball_16\""},
          Case{replace("\"MainMenu4\": \"#7C83FD\",", ""), "\"MainMenu4\""},
          Case{replace("\"Ball_2\": \"#3DBBF0\"", "\"Ball_2\": \"#3DBBF0F\""), "\"Ball_2\""},
          Case{replace("\"Background\": \"themes/daylight.svg\"", "\"Background\": 3"), "\"Background\""}}) {
        SCOPED_TRACE(c.message);
        std::string error;
        EXPECT_FALSE(Theme::Parse(c.json, "t.json", error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(error.rfind("t.json", 0), 0u) << error;
    }
    EXPECT_EQ(Theme::ParseColor("#11223344"), Color::FromRGBA8(0x11, 0x22, 0x33, 0x44));
    EXPECT_EQ(Theme::ParseColor("#abcdef"), Color::FromRGBA8(0xab, 0xcd, 0xef));
    EXPECT_FALSE(Theme::ParseColor("#abcdeg"));
}

struct Scenes : ::testing::Test {
    World world;
    Theme theme = ShippedTheme();
    RecordingAudioDevice audio{Assets()};
    Scenes() {
        audio.Attach(world.runtime);
        RegisterGameScenes(world.runtime, theme);
    }
    // The first object of that name that is active in the tree, popped in or not: these tests look at what
    // the scenes carry, while a script's tap also needs it drawn at a size.
    Node* Active(const char* name) {
        for (Node* r : world.runtime.roots())
            if (Node* hit = ActiveIn(r, name)) return hit;
        return nullptr;
    }
    static Node* ActiveIn(Node* n, std::string_view name) {
        if (!n->activeInHierarchy()) return nullptr;
        if (n->name() == name) return n;
        for (Node* c : n->children())
            if (Node* hit = ActiveIn(c, name)) return hit;
        return nullptr;
    }
};

TEST_F(Scenes, TheMainMenuCarriesEveryPieceUnderItsFieldName) {
    world.runtime.LoadSceneNow("Main");
    world.Frames(2);
    for (const char* name : {"MainMenuPlayButton", "MainMenuSettingsButton", "MainMenuShopButton",
                             "MainMenuLeaderboardButton", "MainMenuThemeButton", "MainMenuLogo", "MainMenu2",
                             "MainMenu4", "MainMenu8", "MainMenuDefalutThemeBg", "_4X4Button", "_5X5Button",
                             "MainMenuBoardSize", "Background", "SoundManager"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(Active(name), nullptr);
    }
    Node* logo = Active("MainMenuLogo");
    ASSERT_NE(logo, nullptr);
    for (const char* piece : kLogoPieces) {
        SCOPED_TRACE(piece);
        bool found = false;
        for (Node* c : logo->children())
            if (c->name() == piece) {
                found = true;
                EXPECT_EQ(c->GetComponent<Image>()->type, Image::Type::Filled)
                    << "its fill amount is animated";
            }
        EXPECT_TRUE(found);
    }
    // The board-size buttons share the selector that is scaled in and out.
    EXPECT_EQ(Active("_4X4Button")->parent(), Active("_5X5Button")->parent());
    EXPECT_EQ(Active("MainMenuBoardSize")->GetComponent<Text>()->text, "5x5");
    // The cross-promotion tile exists but waits hidden; the gameplay screen is there at scale 0.
    Node* promo = world.runtime.FindDeep("CrossPromoOnMainScreen");
    ASSERT_NE(promo, nullptr);
    EXPECT_FALSE(promo->activeSelf());
    Node* gameplay = world.runtime.FindDeep("GamePlayPanel");
    ASSERT_NE(gameplay, nullptr);
    EXPECT_EQ(gameplay->localScale.x, 0);
    // A traced path hides the new-game button and shows its value in the button's place, so nothing
    // leaves a hole in the top row.
    Node* preview = world.runtime.FindDeep("CollectedBoardItem");
    Node* newGame = world.runtime.FindDeep("NewGameButton");
    ASSERT_TRUE(preview && newGame);
    EXPECT_EQ(preview->parent(), newGame->parent());
    EXPECT_EQ(preview->anchoredPosition, newGame->anchoredPosition);
    // The title balls wear the theme's colours.
    EXPECT_EQ(Active("MainMenu8")->GetComponent<Image>()->color, theme.MainMenu8);
}

// Every theme, the dark one above all, keeps the texts of the coin pill and the board-size pill readable,
// and the menu's title follows the theme.
// Every element a theme recolours is handed to the theme manager by the builder that makes it: one
// forgotten would keep the colours it was built in until a theme change showed it.
TEST_F(Scenes, TheThemesReachEveryElementOfTheMainScene) {
    world.runtime.LoadSceneNow("Main");
    world.Frames(2);
    EXPECT_FALSE(world.log.Contains("the themes reach no element")) << world.log.Dump();
}

TEST_F(Scenes, EveryThemeKeepsThePillTextsReadable) {
    world.runtime.LoadSceneNow("Main");
    world.Frames(2);
    ThemeManager* themes = ThemeManager::instance.get();
    ASSERT_NE(themes, nullptr);
    auto colorOf = [&](const char* name) {
        Node* n = world.runtime.FindDeep(name);
        EXPECT_NE(n, nullptr) << name;
        return n ? n->GetComponent<Graphic>()->color : Color{};
    };
    for (int i = 0; i < static_cast<int>(themes->themes.size()); ++i) {
        const Theme& t = themes->themes[i];
        SCOPED_TRACE(t.name);
        themes->ChangeTheme(i);
        world.Frames(1);
        EXPECT_EQ(colorOf("ShopButton"), t.PillBackground);
        EXPECT_EQ(colorOf("BoardSizeSelector"), t.PillBackground);
        EXPECT_EQ(colorOf("Title"), t.MainMenuBoardSizeText);
        EXPECT_GE(Contrast(colorOf("CreditText"), colorOf("ShopButton")), 4.5);
        EXPECT_GE(Contrast(colorOf("MainMenuBoardSize"), colorOf("BoardSizeSelector")), 4.5);
    }
}

// The main scene is built in the theme the player chose: the exit confirmation's light card keeps
// its question readable in every theme, the dark ones included.
TEST(ScenesInATheme, TheExitQuestionIsReadableOnItsCardInEveryTheme) {
    const Theme shipped = ShippedTheme();
    for (int index = 0; index < 8; ++index) {
        SCOPED_TRACE("theme " + std::to_string(index));
        World world;
        PlayerPrefs::SetInt("Theme", index);
        RegisterGameScenes(world.runtime, shipped);
        world.runtime.LoadSceneNow("Main");
        world.Frames(2);
        ASSERT_NE(ThemeManager::instance.get(), nullptr);
        ASSERT_EQ(ThemeManager::instance->theme, &ThemeManager::instance->themes[index]);
        Node* popup = world.runtime.FindDeep("exitConfirmPopUp");
        ASSERT_NE(popup, nullptr);
        const Color card = popup->Find("BG")->GetComponent<Graphic>()->color;
        const Color ink = popup->FindDeep("ExitQuestion")->GetComponent<Graphic>()->color;
        EXPECT_GE(Contrast(ink, card), 4.5);
    }
}

// The main menu and the level-finished panel each carry the promotional feed's element, whatever
// the other-games list holds (that page opens from the settings).
TEST_F(Scenes, BothCrossPromotionElementsAreTheFeedsElement) {
    const EconomySettings shipped = EconomySettings::Current();
    for (bool anything : {true, false}) {
        SCOPED_TRACE(anything ? "with other games" : "with none");
        EconomySettings s = shipped;
        if (!anything) s.otherGames.clear();
        EconomySettings::Set(s);
        world.runtime.LoadSceneNow("Main");
        world.Frames(2);
        GameUIManager* ui = GameUIManager::instance.get();
        LevelManager* levels = LevelManager::instance.get();
        ASSERT_TRUE(ui && levels);
        for (Node* element : {ui->CrossPromoOnMainScreen, levels->CrossPromoOnFinishScreen}) {
            ASSERT_NE(element, nullptr);
            SCOPED_TRACE(element->name());
            auto* script = element->GetComponent<CrossPromoScript>();
            ASSERT_NE(script, nullptr);
            // Nothing is shown of it before a video is ready, so it never slides in empty.
            ASSERT_NE(script->bg, nullptr);
            EXPECT_FALSE(script->bg->activeSelf());
        }
    }
    EconomySettings::Set(shipped);
}

TEST_F(Scenes, TheSizeArrowOfTheBoardInUseIsRingedBeforeAndAfterEachToggle) {
    PlayerPrefs::SetInt("boardSize", 4);
    world.runtime.LoadSceneNow("Main");
    world.Step(2.f);
    auto ringed = [&](const char* arrow) {
        Node* ring = Active(arrow)->Find("SelectedRing");
        return ring && ring->activeInHierarchy();
    };
    EXPECT_TRUE(ringed("_4X4Button"));
    EXPECT_FALSE(ringed("_5X5Button"));
    for (bool four : {false, true}) {
        SCOPED_TRACE(four ? "back to 4x4" : "to 5x5");
        world.Tap(four ? "_4X4Button" : "_5X5Button");
        world.Step(0.5f);
        EXPECT_EQ(ringed("_4X4Button"), four);
        EXPECT_EQ(ringed("_5X5Button"), !four);
    }
}

TEST_F(Scenes, TheMenuButtonsAnswerWithTheClick) {
    world.runtime.LoadSceneNow("Main");
    world.Step(2.f);  // the entrance pops the buttons in
    // Play goes last: it leaves the menu. The size buttons also toggle the size, which clicks too.
    for (const char* name : {"MainMenuThemeButton", "MainMenuShopButton", "MainMenuLeaderboardButton",
                             "MainMenuSettingsButton", "_4X4Button", "_5X5Button", "MainMenuPlayButton"}) {
        SCOPED_TRACE(name);
        audio.ClearEvents();
        world.Tap(name);
        EXPECT_GE(audio.Find(AudioEvent::Start, "Sounds/buttonClick").size(), 1u);
        // The theme, shop and settings buttons open their panels: Back closes each before the next.
        world.Step(0.5f);
        for (int i = 0; i < 3 && GameUIManager::instance->ActiveScreen != Screens::WelcomeScreen &&
                        std::string(name) != "MainMenuPlayButton";
             ++i) {
            world.Back();
            world.Step(1);
        }
    }
}

// The menu's theme, shop and settings buttons open their panels in the app's Main scene, the
// settings reach the other-games page, and Back closes what is in front, one at a time.
TEST_F(Scenes, TheMenuButtonsOpenTheirPanelsAndBackClosesEach) {
    world.runtime.LoadSceneNow("Main");
    world.Step(3);
    struct Case {
        const char* button;
        const char* panel;
        Screens screen;
    };
    for (Case c : {Case{"MainMenuThemeButton", "ThemePanel", Screens::ThemePanel},
                   Case{"MainMenuShopButton", "ShopPanel", Screens::ShopPanel},
                   Case{"MainMenuSettingsButton", "SettingsPanel", Screens::SettingsPanel}}) {
        SCOPED_TRACE(c.button);
        world.Tap(c.button);
        world.Step(0.6f);
        EXPECT_NE(Active(c.panel), nullptr);
        EXPECT_EQ(GameUIManager::instance->ActiveScreen, c.screen);
        if (c.screen == Screens::SettingsPanel) {
            world.Tap("OtherGamesButton");
            EXPECT_NE(Active("OtherGamesPanel"), nullptr);
            world.Back();
            world.Frames(1);
            EXPECT_EQ(Active("OtherGamesPanel"), nullptr);
            EXPECT_NE(Active(c.panel), nullptr);
        }
        world.Back();
        world.Step(1);
        EXPECT_EQ(Active(c.panel), nullptr);
        EXPECT_EQ(GameUIManager::instance->ActiveScreen, Screens::WelcomeScreen);
    }
    // The gameplay screen carries the watch-video button, out of sight until it is offered.
    Node* watch = world.runtime.FindDeep("GamePlayVideoButton");
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(watch->localScale.x, 0);
}

TEST_F(Scenes, StartTutorialSkipAndMainKeepOneSoundManagerAndItsMusic) {
    world.runtime.LoadSceneNow(kStartScene);
    world.Frames(3);
    EXPECT_EQ(world.runtime.activeScene(), "Tutorial");
    ASSERT_NE(Active("SkipButton"), nullptr);
    world.Tap("SkipButton");
    world.Step(0.9f);
    EXPECT_EQ(world.runtime.activeScene(), "Tutorial")
        << "the skip waits a second, as the tutorial's end does";
    world.Step(0.3f);
    EXPECT_EQ(world.runtime.activeScene(), "Main");
    EXPECT_NE(Active("MainMenuPlayButton"), nullptr);
    EXPECT_EQ(audio.Find(AudioEvent::Music).size(), 1u);
    int managers = 0;
    for (Node* r : world.runtime.roots()) managers += r->GetComponent<SoundManager>() != nullptr;
    EXPECT_EQ(managers, 1);

    world.runtime.LoadSceneNow(kStartScene);
    world.Frames(3);
    EXPECT_EQ(world.runtime.activeScene(), "Main");
}

// The Main scene with the ad networks and the consent platform of the tests behind it.
struct ScenesWithAds : Scenes {
    std::unique_ptr<platform::FakeMaxSdk> max;
    std::unique_ptr<platform::FakeMobileAds> mob;
    std::unique_ptr<platform::FakeConsentPlatform> consent;
    ScenesWithAds() {
        ThreadDispatcher::Init();
        max = std::make_unique<platform::FakeMaxSdk>(world.runtime);
        mob = std::make_unique<platform::FakeMobileAds>(world.runtime);
        consent = std::make_unique<platform::FakeConsentPlatform>(world.runtime);
    }
    ~ScenesWithAds() override {
        AdManager::AnalyticsEventLogger = nullptr;
        consent->Drain();
        mob->Drain();
        consent.reset();
        mob.reset();
        max.reset();
    }
    void Settle(int rounds = 8) {
        for (int i = 0; i < rounds; ++i) {
            consent->Drain();
            mob->Drain();
            world.Frames(1);
        }
    }
    template <class T>
    int Count() {
        return static_cast<int>(world.runtime.FindObjectsOfType<T>(true).size());
    }
};

// How to Play in the settings leaves Main for the tutorial, which comes back to a new Main: the
// consent manager and the ads started with the first one go on, once, with the new scene's dialog.
TEST_F(ScenesWithAds, BuildingMainAgainStartsNeitherConsentNorTheAdsASecondTime) {
    PlayerPrefs::SetInt(PeltaGdprUtilities::IsCustomGdprRegionKey, 1);
    consent->status = platform::ConsentStatus::NotRequired;
    world.runtime.LoadSceneNow("Main");
    Settle();
    ASSERT_NE(AdManager::InstanceOrNull(), nullptr);
    for (const char* scene : {"Tutorial", "Main"}) {
        world.runtime.LoadSceneNow(scene);
        Settle();
    }
    ASSERT_EQ(world.runtime.activeScene(), "Main");
    EXPECT_EQ(world.log.Count("MyAdManager Started..."), 1);
    EXPECT_EQ(consent->Count("Update"), 1) << "the consent flow ran once";
    EXPECT_EQ(Count<MyAdManager>(), 1);
    EXPECT_EQ(Count<PeltaGdprManager>(), 1);
    EXPECT_EQ(Count<AdManager>(), 1);

    int impressions = 0;
    AdManager::AnalyticsEventLogger = [&](const std::string& name, const auto&) {
        impressions += name == "ad_impression";
    };
    MyAdManager::ShowRewardedAd();
    Settle();
    EXPECT_EQ(impressions, 1) << "one revenue report per impression";

    PeltaGdprManager::OpenCustomGdpr();
    CustomGdpr* dialog = PeltaGdprManager::Instance()->customGdpr.get();
    ASSERT_NE(dialog, nullptr) << "the consent manager holds the new scene's dialog";
    EXPECT_TRUE(dialog->node()->activeInHierarchy()) << "the privacy choices open";
}

// While a full-screen ad is on screen the music pauses and Back stays with the ad; once it has
// closed, the music plays again and Back works on the menu as before.
TEST_F(ScenesWithAds, AFullScreenAdPausesTheMusicAndKeepsBackFromTheScreenBeneath) {
    world.runtime.LoadSceneNow("Main");
    Settle();
    world.Step(3);
    ASSERT_EQ(GameUIManager::instance->ActiveScreen, Screens::WelcomeScreen);
    ASSERT_TRUE(MyAdManager::IsRewardedAdReady());
    const size_t pausesBefore = audio.Find(AudioEvent::MusicPause).size();
    max->holdFullScreenAds = true;
    MyAdManager::ShowRewardedAd();
    world.Frames(2);
    EXPECT_TRUE(MyAdManager::IsFullScreenAdShowing());
    world.Back();
    world.Step(0.5f);
    EXPECT_EQ(GameUIManager::instance->ActiveScreen, Screens::WelcomeScreen) << "Back did not reach the menu";

    // The rewarded video mutes on display, the interstitial at its show: both through the same hook.
    max->holdFullScreenAds = false;
    max->CloseFullScreenAds();
    Settle();
    EXPECT_FALSE(MyAdManager::IsFullScreenAdShowing());
    EXPECT_EQ(audio.Find(AudioEvent::MusicPause).size(), pausesBefore + 1);
    EXPECT_TRUE(audio.IsMusicPlaying()) << "the music plays again after the ad";
    world.Back();
    world.Step(0.5f);
    EXPECT_EQ(GameUIManager::instance->ActiveScreen, Screens::ExitConfirmPopUp);
}

}  // namespace
}  // namespace vimo
