// The settings panel: volumes stored and applied, the notifications switch, the language list and
// a change of language reaching every label, the tutorial again, and each link opening its address.
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/text/ArabicFixer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/Screen.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/common/LocalizationController.h"
#include "game/common/LocalizedText.h"
#include "game/common/SoundManager.h"
#include "game/economy/EconomyPanels.h"
#include "game/economy/EconomySettings.h"
#include "game/economy/RateController.h"
#include "game/economy/ShopController.h"
#include "game/scenes/EconomySceneBuilder.h"
#include "game/shell/GameUIManager.h"
#include "game/shell/SettingsController.h"
#include "game/shell/SettingsPanelBuilder.h"
#include "services/analytics/FirebaseController.h"
#include "services/consent/ConsentSettings.h"
#include "services/notifications/LocalNotificationController.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

// Base for the settings tests. Each test gets its own World with one Shell node carrying the
// game's managers, and the settings panel built on the World's canvas. Tests drive the panel
// through its widgets or by taps, then read the outcome from the managers, PlayerPrefs, the
// recorded analytics events and the World's log of opened addresses.
class SettingsTest : public ::testing::Test {
  protected:
    World world;
    // The pointers from here on are borrowed: SetUp fills them with components attached to nodes
    // of world's runtime, and no test deletes them.
    GameUIManager* ui = nullptr;
    SoundManager* sound = nullptr;
    LocalizationController* loc = nullptr;
    LocalNotificationController* notifications = nullptr;
    SettingsController* settings = nullptr;

    // Order matters here: the addresses and the stored language are set before a component exists,
    // so whatever reads them at start-up finds the test's values. The shop and the rate panel come
    // after ui and sound because they are handed hooks and pointers made from those.
    void SetUp() override {
        EconomySettings e;
        e.timeSourceUrl = "http://127.0.0.1:9/";
        e.supportMail = "support@vimo.example";
        e.storePageUrl = "market://details?id=test";
        e.shareLink = "https://vimo.example/get";
        e.socialAppUrl = "vimosocial://user?screen_name=vimogame";
        e.socialWebUrl = "https://social.vimo.example/vimogame";
        EconomySettings::Set(e);
        ConsentSettings c;
        c.termsOfUseUrl = "https://vimo.example/terms.html";
        c.privacyPolicyUrl = "https://vimo.example/privacy.html";
        ConsentSettings::Set(c);
        FirebaseController::InitFirebase();
        // English is entry 0 of the language list, which is why tests can expect the dropdown to
        // start at value 0.
        PlayerPrefs::SetString("language", "en");
        Node* shell = world.runtime.CreateNode("Shell");
        ui = shell->AddComponent<GameUIManager>();
        sound = shell->AddComponent<SoundManager>();
        loc = shell->AddComponent<LocalizationController>();
        notifications = shell->AddComponent<LocalNotificationController>();
        auto* shop = shell->AddComponent<ShopController>();
        shop->shell = EconomySceneBuilder::Hooks(ui);  // as the scene's builder hands it
        shop->sound = sound;
        // The rate panel gets the same hooks as the shop, so both act on the one GameUIManager.
        EconomyPanels::BuildRate(world.runtime, world.canvas()->node())->shell = shop->shell;
        settings = SettingsPanelBuilder::Build(world.runtime, world.canvas()->node());
        world.Frames(2);
    }
    // Opens the panel by a direct call, whatever screen is active, and lets half a second pass
    // before the caller taps anything in it.
    void Open() {
        settings->OpenSettingsPanel();
        world.Step(0.5f);
    }
};

TEST_F(SettingsTest, VolumesAreAppliedStoredAndRestored) {
    Open();
    EXPECT_EQ(ui->ActiveScreen, Screens::SettingsPanel);
    // SetUp stores no volume, so this is the level the slider starts from when nothing has been
    // saved.
    EXPECT_EQ(settings->musicSlider->value(), 1.f);
    settings->soundSlider->setValue(0.25f);
    EXPECT_EQ(sound->soundVolumeValue, 0.25f);
    EXPECT_EQ(FirebaseController::CountOf("c_settings_sound_on"), 1);
    // Zero is the boundary between on and off: the move to 0.25 counted one sound-on event, while
    // this one must count one sound-off event and swap the handle's picture.
    settings->soundSlider->setValue(0);
    EXPECT_EQ(settings->soundHandleImage->sprite.name, settings->SoundOff.name);
    EXPECT_EQ(FirebaseController::CountOf("c_settings_sound_off"), 1);

    settings->musicSlider->setValue(0);
    EXPECT_FALSE(sound->bgmusicAudioSource.isPlaying());
    EXPECT_EQ(settings->musicHandleImage->sprite.name, settings->MusicOff.name);
    // Two moves above zero are needed to tell an event per start from an event per change. Going
    // from 0 to 0.4 starts the music again and counts once; going from 0.4 to 0.6 only changes the
    // level, so the count stays at 1.
    settings->musicSlider->setValue(0.4f);
    settings->musicSlider->setValue(0.6f);
    EXPECT_TRUE(sound->bgmusicAudioSource.isPlaying());
    EXPECT_EQ(FirebaseController::CountOf("c_settings_music_on"), 1) << "once, when the music starts again";

    // Reopening the store makes the next reads come from what was saved. The last level set is the
    // one expected: 0.6 rather than 0.4 for music, and 0 rather than 0.25 for sound.
    world.ReopenPrefs();
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("bgMusic"), 0.6f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("soundEffects"), 0.f);
}

TEST_F(SettingsTest, TheNotificationSwitchIsStoredAndCancelsWhatIsScheduled) {
    // The fallback of -1 tells a missing key from a stored 0. The value is already 1 here, before
    // the panel has been opened.
    EXPECT_EQ(PlayerPrefs::GetInt("AllowNotification", -1), 1);
    Open();
    world.Tap("SettingsNotificationButton");
    EXPECT_EQ(PlayerPrefs::GetInt("AllowNotification"), 0);
    EXPECT_EQ(settings->NotificatonImage->sprite.name, settings->NotificationOff.name);
    // requests is a list of strings, so an exact count of 1 also catches a switch that cancels
    // twice for one tap.
    EXPECT_EQ(std::count(notifications->requests.begin(), notifications->requests.end(), "cancel all"), 1);
    EXPECT_EQ(FirebaseController::CountOf("c_settings_notification_off"), 1);
    // The second tap comes after the store is reopened, so it has to flip back from the 0 that the
    // first tap saved.
    world.ReopenPrefs();
    world.Tap("SettingsNotificationButton");
    EXPECT_EQ(PlayerPrefs::GetInt("AllowNotification"), 1);
    EXPECT_EQ(FirebaseController::CountOf("c_settings_notification_on"), 1);
}

TEST_F(SettingsTest, TheLanguageListSwitchesEveryLabelAtOnce) {
    const std::vector<std::string> shown = {"English",   "Deutsch", "français",    "español",     "italiano",
                                            "português", "русский", "Türkçe",      "Indonesia",   "polski",
                                            "日本語",    "한국어",  "中文 (简体)", "中文 (繁體)", "العربية",
                                            "ไทย",       "हिन्दी",   "Tiếng Việt"};
    // An assertion rather than an expectation, because the loop below indexes options by the size
    // of shown.
    ASSERT_EQ(settings->DropDown->options.size(), shown.size());
    // The list draws left to right, so the Arabic name stands in its display form.
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(settings->DropDown->options[i].text,
                  shown[i] == "العربية" ? ArabicFixer::Fix(shown[i], true, true) : shown[i])
            << i;
    EXPECT_EQ(settings->DropDown->value(), 0);

    // A label of a panel that is closed changes too.
    Node* hidden = world.runtime.CreateNode("HiddenPanel", world.canvas()->node());
    Node* labelNode = world.runtime.CreateNode("Label", hidden);
    Text* label = labelNode->AddComponent<Text>();
    labelNode->AddComponent<LocalizedText>()->key = "settings_title";
    // This frame runs while the panel is still active, so the label has had its turn to start
    // before it is hidden. The case tested is a label that was once live and is now closed.
    world.Frames(1);
    hidden->SetActive(false);
    Open();
    // Indexes count from 0, so 10 is the eleventh name in shown, 日本語, whose id is ja. No frame is
    // run before the checks: the change must have reached the labels by the time setValue returns.
    settings->DropDown->setValue(10);
    EXPECT_EQ(loc->language, "ja");
    EXPECT_EQ(PlayerPrefs::GetString("language"), "ja");
    EXPECT_EQ(label->text, loc->GetLocalizedValue("settings_title"));
    // Needed beside the check above, which would also hold if both the label and the lookup had
    // stayed in English.
    EXPECT_NE(label->text, "Settings");
}

// On a phone-sized window with the banner drawn over the canvas's bottom band, the language list
// scrolls: every language can be brought into sight clear of the banner and picked, by the wheel,
// by a drag, and by the keys, and no tap on the list reaches the banner.
class PhoneLanguageList : public SettingsTest {
  protected:
    // Counts over the whole test and is not reset between languages, so a single stray tap fails
    // each later check in Picked.
    int bannerTaps = 0;
    void SetUp() override {
        // The window size must be in place before the base SetUp builds the panel and runs its
        // first frames.
        Screen::Metrics(world.runtime) = {540, 960, 210};
        SettingsTest::SetUp();
        // The banner's canvas, over the game's as the ad network's is.
        Canvas* ads = Canvas::Create(world.runtime, "BannerCanvas");
        ads->sortingOrder = 1000;
        Node* banner = world.runtime.CreateNode("Banner", ads->node());
        // The anchors span the full width of the bottom edge, so a sizeDelta x of 0 adds nothing
        // to that width. With the pivot on the lower edge and the position at 0, the banner covers
        // the band from 0 to 170 canvas units.
        banner->anchorMin = {0, 0};
        banner->anchorMax = {1, 0};
        banner->pivot = {0.5f, 0};
        banner->sizeDelta = {0, 170};
        banner->anchoredPosition = {0, 0};
        banner->AddComponent<Image>();
        banner->AddComponent<Button>()->onClick.AddListener([this] { ++bannerTaps; });
        Open();
    }
    // Taps the dropdown only while it is closed, so calling it with the list already open leaves
    // the list alone. Returns the list's Viewport node, or null when no list came up, which
    // callers assert on before using it.
    Node* OpenList() {
        if (!settings->DropDown->IsExpanded()) world.Tap(settings->DropDown->node());
        Node* list = settings->DropDown->listNode();
        return list ? list->Find("Viewport") : nullptr;
    }
    // A tap at the item's centre would pick it: in the window, not under the banner.
    bool Reachable(Node* item) { return world.events().ClickTargetAt(World::ScreenCenter(item)) == item; }
    // Checks a finished pick of entry i: the list has closed, and the dropdown, the live language
    // and the stored one agree. It relies on langids and the dropdown's options sharing one order.
    void Picked(size_t i) {
        EXPECT_FALSE(settings->DropDown->IsExpanded());
        EXPECT_EQ(settings->DropDown->value(), static_cast<int>(i));
        EXPECT_EQ(loc->language, settings->langids[i]);
        EXPECT_EQ(PlayerPrefs::GetString("language"), settings->langids[i]);
        EXPECT_EQ(bannerTaps, 0);
    }
};

TEST_F(PhoneLanguageList, TheWheelBringsEveryLanguageIntoSightToBePicked) {
    ASSERT_EQ(settings->langids.size(), 18u);
    // Counts the languages that were out of reach when their list opened. Were it 0 at the end,
    // the wheel would never have been needed and the test would have shown nothing about
    // scrolling.
    size_t hidden = 0;
    for (size_t i = 0; i < settings->langids.size(); ++i) {
        SCOPED_TRACE(settings->langids[i]);
        Node* view = OpenList();
        ASSERT_NE(view, nullptr);
        Node* item = view->Find("Items")->GetChild(static_cast<int>(i));
        hidden += !Reachable(item);
        // The wheel acts on what lies under the pointer, so the pointer has to be over the list
        // first.
        world.MoveTo(view);
        // Down the list and, past its end, back up: each item comes into sight on the way.
        for (int notch = 0; notch < 40 && !Reachable(item); ++notch) {
            // Notches 0 to 19 scroll down and 20 to 39 scroll back up, which finds items above the
            // opening position as well as below it. The limit of 40 ends the search if an item
            // never shows.
            world.events().QueueScroll({0, notch < 20 ? -1.f : 1.f});
            // A queued scroll takes effect when a frame runs, so each notch gets its own frame
            // before Reachable looks again.
            world.Frames(1);
        }
        ASSERT_TRUE(Reachable(item));
        world.Tap(item);
        Picked(i);
    }
    EXPECT_GT(hidden, 0u) << "the list is taller than the window: some languages start out of sight";
}

TEST_F(PhoneLanguageList, ADragScrollsTheListAndPicksNothing) {
    Node* view = OpenList();
    ASSERT_NE(view, nullptr);
    auto* scroll = view->GetComponent<ScrollRect>();
    // With nothing to scroll, the offset could not grow and the drag would prove nothing, so the
    // test stops here.
    ASSERT_GT(scroll->maxOffset(), 0.f);
    const float before = scroll->offset();
    // Entry 17 is the last of the 18, the furthest from where the list opens.
    Node* vietnamese = view->Find("Items")->GetChild(17);
    const Vec2 from = World::ScreenCenter(view);
    world.Press(from);
    // Ten moves of 40 raise the pointer by 400 in small steps, as a finger would, instead of one
    // jump.
    for (int i = 1; i <= 10; ++i) world.MoveTo(Vec2{from.x, from.y + 40.f * static_cast<float>(i)});
    world.Release();
    EXPECT_GT(scroll->offset(), before) << "pulled up, the list shows what is further down";
    EXPECT_TRUE(settings->DropDown->IsExpanded()) << "the release after a drag picks nothing";
    EXPECT_EQ(settings->DropDown->value(), 0);
    world.Press(from);
    // This pull is 20 times 60, or 1200 in total, three times the first one, meant to run into the
    // end of the list.
    for (int i = 1; i <= 20; ++i) world.MoveTo(Vec2{from.x, from.y + 60.f * static_cast<float>(i)});
    world.Release();
    EXPECT_FLOAT_EQ(scroll->offset(), scroll->maxOffset()) << "never past the end";
    ASSERT_TRUE(Reachable(vietnamese));
    world.Tap(vietnamese);
    Picked(17);
}

TEST_F(PhoneLanguageList, TheKeysWalkThePageAndPickEachLanguage) {
    FocusNavigator& focus = FocusNavigator::Of(world.runtime);
    // Queues a press and its release together, then runs one frame, so focus can be read as soon
    // as the call returns.
    auto key = [this](KeyCode k) {
        world.events().QueueKeyDown(k);
        world.events().QueueKeyUp(k);
        world.Frames(1);
    };
    for (size_t i = 0; i < settings->langids.size(); ++i) {
        SCOPED_TRACE(settings->langids[i]);
        // Each pass must start from the first entry, since Tab lands on the chosen one. Without
        // this reset, pass 3 would begin on entry 2 and its three Down presses would end on 5.
        // Doing it without notification leaves the language from the previous pass untouched.
        settings->DropDown->SetValueWithoutNotify(0);
        Node* view = OpenList();
        ASSERT_NE(view, nullptr);
        key(KeyCode::Tab);  // the ring comes onto the list, on the chosen language
        ASSERT_NE(focus.focused(), nullptr);
        ASSERT_EQ(focus.focused()->node(), view->Find("Items")->GetChild(0));
        for (size_t step = 0; step < i; ++step) key(KeyCode::DownArrow);
        Node* item = view->Find("Items")->GetChild(static_cast<int>(i));
        // The fallback to nullptr turns lost focus into a failed comparison instead of a crash.
        ASSERT_EQ(focus.focused() ? focus.focused()->node() : nullptr, item);
        EXPECT_TRUE(Reachable(item)) << "scrolled into sight";
        key(KeyCode::Return);
        Picked(i);
    }
    // Opened on the last language picked, the ring starts there; a page at a time, Page Up
    // reaches the start of the list and Page Down its end.
    Node* view = OpenList();
    key(KeyCode::Tab);
    EXPECT_EQ(focus.focused() ? focus.focused()->node() : nullptr, view->Find("Items")->GetChild(17));
    // Four presses have to cover the 17 rows between the last entry and the first, so a page must
    // move the ring by more than four rows on average.
    for (int i = 0; i < 4; ++i) key(KeyCode::PageUp);
    EXPECT_EQ(focus.focused() ? focus.focused()->node() : nullptr, view->Find("Items")->GetChild(0));
    for (int i = 0; i < 4; ++i) key(KeyCode::PageDown);
    EXPECT_EQ(focus.focused() ? focus.focused()->node() : nullptr, view->Find("Items")->GetChild(17));
}

TEST_F(SettingsTest, EachLinkOpensItsAddress) {
    Open();
    world.Tap("TermsButton");
    world.Tap("PolicyButton");
    world.Tap("SettingsFeedbackButton");
    const auto& opened = world.urls.opened();
    // Guards the indexing below, and also shows that each of the three taps opened exactly one
    // address.
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], "https://vimo.example/terms.html");
    EXPECT_EQ(opened[1], "https://vimo.example/privacy.html");
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. The text of the subject is left open.
    EXPECT_EQ(opened[2].rfind("mailto:support@vimo.example?subject=", 0), 0u);
    EXPECT_EQ(FirebaseController::CountOf("c_settings_termsofcondtn"), 1);
    EXPECT_EQ(FirebaseController::CountOf("c_settings_policy"), 1);

    // The social button: the app's deep link, and after a second the web profile when no app
    // took it. A second tap meanwhile does nothing.
    world.urls.Clear();
    world.Tap("SocialButton");
    // Follows at once, with the first tap's wait still running. The single refused link, the
    // single opened page and the event count of 1 show that it was ignored.
    world.Tap("SocialButton");
    world.Step(1.1f);
    EXPECT_EQ(world.urls.refused(), std::vector<std::string>{"vimosocial://user?screen_name=vimogame"})
        << "the desktop has no app for the deep link";
    EXPECT_EQ(world.urls.opened(), std::vector<std::string>{"https://social.vimo.example/vimogame"});
    EXPECT_EQ(FirebaseController::CountOf("c_settings_twitter"), 1);
    // When the app goes to the background (an app took the link), the web page is not opened.
    world.urls.Clear();
    world.Tap("SocialButton");
    // Leaves and returns before the second is up. Time then runs past the wait, so a web page that
    // was merely delayed by the pause would still be caught.
    world.Pause();
    world.Resume();
    world.Step(1.1f);
    EXPECT_TRUE(world.urls.opened().empty());
}

TEST_F(SettingsTest, TutorialAgainAndTheShopFromSettings) {
    bool tutorialLoaded = false;
    // Registers a Tutorial scene that only raises a flag, so the test sees the load without
    // building the real tutorial.
    world.runtime.RegisterScene("Tutorial", [&](Runtime&) { tutorialLoaded = true; });
    // Set before the panel opens, because the settings panel has to remember the screen it came
    // from. Opening the shop from settings must pass on Gameplayscreen, not SettingsPanel.
    ui->ActiveScreen = Screens::Gameplayscreen;
    Open();
    world.Tap("ShopButton");
    // Gives the settings panel time to close, since the next check expects its node to be
    // inactive.
    world.Step(0.4f);
    EXPECT_FALSE(settings->SettingsPanel->activeSelf());
    EXPECT_EQ(ui->ActiveScreen, Screens::ShopPanel);
    EXPECT_EQ(ShopController::instance->currentScreen, Screens::Gameplayscreen)
        << "closing the shop returns there";

    Open();
    world.Tap("SettingsTutorialButton");
    // The scene is given two frames to load after the tap before the flag is read.
    world.Frames(2);
    EXPECT_TRUE(tutorialLoaded);
    EXPECT_EQ(FirebaseController::CountOf("c_settings_tutorial"), 1);
}

}  // namespace
}  // namespace vimo
