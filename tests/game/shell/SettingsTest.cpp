// The settings panel: volumes stored and applied, the notifications switch, the language list and
// a change of language reaching every label, the tutorial again, and each link opening its address.
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/text/ArabicFixer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/common/LocalizationController.h"
#include "game/common/LocalizedText.h"
#include "game/common/SoundManager.h"
#include "game/economy/EconomyPanels.h"
#include "game/economy/EconomySettings.h"
#include "game/economy/RateController.h"
#include "game/economy/ShopController.h"
#include "game/shell/GameUIManager.h"
#include "game/shell/SettingsController.h"
#include "game/shell/SettingsPanelBuilder.h"
#include "services/analytics/FirebaseController.h"
#include "services/consent/ConsentSettings.h"
#include "services/notifications/LocalNotificationController.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

class SettingsTest : public ::testing::Test {
  protected:
    World world;
    GameUIManager* ui = nullptr;
    SoundManager* sound = nullptr;
    LocalizationController* loc = nullptr;
    LocalNotificationController* notifications = nullptr;
    SettingsController* settings = nullptr;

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
        PlayerPrefs::SetString("language", "en");
        Node* shell = world.runtime.CreateNode("Shell");
        ui = shell->AddComponent<GameUIManager>();
        sound = shell->AddComponent<SoundManager>();
        loc = shell->AddComponent<LocalizationController>();
        notifications = shell->AddComponent<LocalNotificationController>();
        auto* shop = shell->AddComponent<ShopController>();
        shop->ui = ui;  // as the scene's builder hands it
        shop->sound = sound;
        EconomyPanels::BuildRate(world.runtime, world.canvas()->node());
        settings = SettingsPanelBuilder::Build(world.runtime, world.canvas()->node());
        world.Frames(2);
    }
    void Open() {
        settings->OpenSettingsPanel();
        world.Step(0.5f);
    }
};

TEST_F(SettingsTest, VolumesAreAppliedStoredAndRestored) {
    Open();
    EXPECT_EQ(ui->ActiveScreen, Screens::SettingsPanel);
    EXPECT_EQ(settings->musicSlider->value(), 1.f);
    settings->soundSlider->setValue(0.25f);
    EXPECT_EQ(sound->soundVolumeValue, 0.25f);
    EXPECT_EQ(FirebaseController::CountOf("c_settings_sound_on"), 1);
    settings->soundSlider->setValue(0);
    EXPECT_EQ(settings->soundHandleImage->sprite.name, settings->SoundOff.name);
    EXPECT_EQ(FirebaseController::CountOf("c_settings_sound_off"), 1);

    settings->musicSlider->setValue(0);
    EXPECT_FALSE(sound->bgmusicAudioSource.isPlaying());
    EXPECT_EQ(settings->musicHandleImage->sprite.name, settings->MusicOff.name);
    settings->musicSlider->setValue(0.4f);
    settings->musicSlider->setValue(0.6f);
    EXPECT_TRUE(sound->bgmusicAudioSource.isPlaying());
    EXPECT_EQ(FirebaseController::CountOf("c_settings_music_on"), 1) << "once, when the music starts again";

    world.ReopenPrefs();
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("bgMusic"), 0.6f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("soundEffects"), 0.f);
}

TEST_F(SettingsTest, TheNotificationSwitchIsStoredAndCancelsWhatIsScheduled) {
    EXPECT_EQ(PlayerPrefs::GetInt("AllowNotification", -1), 1);
    Open();
    world.Tap("SettingsNotificationButton");
    EXPECT_EQ(PlayerPrefs::GetInt("AllowNotification"), 0);
    EXPECT_EQ(settings->NotificatonImage->sprite.name, settings->NotificationOff.name);
    EXPECT_EQ(std::count(notifications->requests.begin(), notifications->requests.end(), "cancel all"), 1);
    EXPECT_EQ(FirebaseController::CountOf("c_settings_notification_off"), 1);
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
    world.Frames(1);
    hidden->SetActive(false);
    Open();
    settings->DropDown->setValue(10);
    EXPECT_EQ(loc->language, "ja");
    EXPECT_EQ(PlayerPrefs::GetString("language"), "ja");
    EXPECT_EQ(label->text, loc->GetLocalizedValue("settings_title"));
    EXPECT_NE(label->text, "Settings");
}

TEST_F(SettingsTest, EachLinkOpensItsAddress) {
    Open();
    world.Tap("TermsButton");
    world.Tap("PolicyButton");
    world.Tap("SettingsFeedbackButton");
    const auto& opened = world.urls.opened();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], "https://vimo.example/terms.html");
    EXPECT_EQ(opened[1], "https://vimo.example/privacy.html");
    EXPECT_EQ(opened[2].rfind("mailto:support@vimo.example?subject=", 0), 0u);
    EXPECT_EQ(FirebaseController::CountOf("c_settings_termsofcondtn"), 1);
    EXPECT_EQ(FirebaseController::CountOf("c_settings_policy"), 1);

    // The social button: the app's deep link, and after a second the web profile when no app
    // took it. A second tap meanwhile does nothing.
    world.urls.Clear();
    world.Tap("SocialButton");
    world.Tap("SocialButton");
    world.Step(1.1f);
    EXPECT_EQ(world.urls.refused(), std::vector<std::string>{"vimosocial://user?screen_name=vimogame"})
        << "the desktop has no app for the deep link";
    EXPECT_EQ(world.urls.opened(), std::vector<std::string>{"https://social.vimo.example/vimogame"});
    EXPECT_EQ(FirebaseController::CountOf("c_settings_twitter"), 1);
    // When the app goes to the background (an app took the link), the web page is not opened.
    world.urls.Clear();
    world.Tap("SocialButton");
    world.Pause();
    world.Resume();
    world.Step(1.1f);
    EXPECT_TRUE(world.urls.opened().empty());
}

TEST_F(SettingsTest, TutorialAgainAndTheShopFromSettings) {
    bool tutorialLoaded = false;
    world.runtime.RegisterScene("Tutorial", [&](Runtime&) { tutorialLoaded = true; });
    ui->ActiveScreen = Screens::Gameplayscreen;
    Open();
    world.Tap("ShopButton");
    world.Step(0.4f);
    EXPECT_FALSE(settings->SettingsPanel->activeSelf());
    EXPECT_EQ(ui->ActiveScreen, Screens::ShopPanel);
    EXPECT_EQ(ShopController::instance->currentScreen, Screens::Gameplayscreen)
        << "closing the shop returns there";

    Open();
    world.Tap("SettingsTutorialButton");
    world.Frames(2);
    EXPECT_TRUE(tutorialLoaded);
    EXPECT_EQ(FirebaseController::CountOf("c_settings_tutorial"), 1);
}

}  // namespace
}  // namespace vimo
