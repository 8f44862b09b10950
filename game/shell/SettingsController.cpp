/*
 * Carries out the settings panel's actions: a tap or slider move arrives here and changes the
 * sound manager, a stored preference or the language, and the icons follow. Opening the panel
 * copies the current volumes into the sliders, so the controls agree with the sound before the
 * player touches them. The screen manager tracks what the panel covers, with currentScreen as the
 * fallback. The collaborators may be null; the handlers test for them and skip the part that needs
 * them.
 */
#include "game/shell/SettingsController.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Tween.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/UrlOpener.h"
#include "engine/text/ArabicFixer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/common/LocalizationController.h"
#include "game/common/PopupSlide.h"
#include "game/common/SoundManager.h"
#include "game/economy/EconomySettings.h"
#include "game/economy/ShopController.h"
#include "game/shell/GameUIManager.h"
#include "libs/utilities/StaticReset.h"
#include "services/analytics/FirebaseController.h"
#include "services/consent/ConsentSettings.h"
#include "services/notifications/LocalNotificationController.h"

namespace vimo {

namespace {
void Send(const char* name) { FirebaseController::SendFirebaseData(name); }
void Show(Image* img, const Sprite& s) {
    if (img) img->sprite = s;
}
Runtime* s_resetRegistered = nullptr;
}  // namespace

SettingsController::SettingsController() {
    // Both lists are filled in the same pass and must stay parallel: the dropdown reports an
    // index, and langids at that index is the language to load.
    for (const LanguageOption& o : LocalizationController::Languages()) {
        m_DropOptions.emplace_back(o.shown);
        langids.emplace_back(o.id);
    }
}

void SettingsController::Awake() {
    instance = this;
    // A static outlives the runtime, so it is cleared at teardown rather than left for the next
    // runtime to find.
    ResetOnTeardown(s_resetRegistered, [] { instance.reset(); });
    // The other-games page belongs to the cross-promotion, which is not in the game yet.
}

void SettingsController::Start() {
    SetDropDown();
    InitNotificaton();
}

void SettingsController::OnApplicationPause(bool paused) {
    // Set on pausing and on resuming alike: either one during the social link's wait shows that
    // another app came to the front. Resuming also frees the button at once.
    _leftApp = true;
    if (!paused) _bTwitterButtonPressed = false;
}

void SettingsController::OpenSettingsPanel() {
    // Read before OpenPanel is given the new screen; read later, it could name the settings
    // themselves and closing would have nothing to go back to.
    if (ui) currentScreen = ui->ActiveScreen;
    if (auto* s = sound.get()) s->PlaySwipemenu();
    if (ui) ui->OpenPanel(SettingsPanel, Screens::SettingsPanel, [this] { CloseSettingsPanel(); });
    InitSliderSprites();
    PopupSlide::Open(SettingsPanel, false);
    Send("c_settings_open");
}

void SettingsController::CloseSettingsPanel() {
    if (auto* s = sound.get()) s->PlaySwipemenu();
    // When PanelClosed answers false, the manager did not restore a screen, so the one remembered
    // at opening is put back here.
    if (ui && !ui->PanelClosed(SettingsPanel)) ui->ActiveScreen = currentScreen;
    PopupSlide::Close(SettingsPanel);
}

void SettingsController::InitSliderSprites() {
    auto* s = sound.get();
    if (!s) return;
    // Playback is matched to the volume as well as the icon: a volume of 0 stops the music, any
    // other starts it if it is silent.
    if (s->musicVolumeValue != 0) {
        Show(musicHandleImage, MusicOn);
        if (!s->bgmusicAudioSource.isPlaying()) s->PlayBgMusic();
    } else {
        Show(musicHandleImage, MusicOff);
        s->bgmusicAudioSource.Stop();
    }
    Show(soundHandleImage, s->soundVolumeValue == 0 ? SoundOff : SoundOn);
    // Set without notifying, otherwise opening the panel would run the change handlers and report
    // a change the player did not make.
    if (musicSlider) musicSlider->SetValueWithoutNotify(s->musicVolumeValue);
    if (soundSlider) soundSlider->SetValueWithoutNotify(s->soundVolumeValue);
}

void SettingsController::OnMusicSliderChange() {
    auto* s = sound.get();
    if (!s || !musicSlider) return;
    s->musicVolumeValue = musicSlider->value();
    s->setBgMusicVolume();
    if (s->musicVolumeValue == 0) {
        s->bgmusicAudioSource.Stop();
        Show(musicHandleImage, MusicOff);
        Send("c_settings_music_off");
    } else {
        Show(musicHandleImage, MusicOn);
        // The music is restarted and reported only when it was stopped, so dragging from 0.4 to
        // 0.5 sends nothing while it plays, but leaving 0 does.
        if (!s->bgmusicAudioSource.isPlaying()) {
            s->PlayBgMusic();
            Send("c_settings_music_on");
        }
    }
}

void SettingsController::OnSoundSliderChange() {
    auto* s = sound.get();
    if (!s || !soundSlider) return;
    s->soundVolumeValue = soundSlider->value();
    s->setSoundEffectsVolume();
    if (s->soundVolumeValue == 0) {
        Show(soundHandleImage, SoundOff);
        Send("c_settings_sound_off");
    } else {
        Show(soundHandleImage, SoundOn);
        Send("c_settings_sound_on");
    }
}

void SettingsController::InitNotificaton() {
    // The first run stores 1, so notifications start switched on. This also runs from Start, so a
    // stored 0 cancels pending notifications again whenever the controller starts.
    if (!PlayerPrefs::HasKey("AllowNotification")) PlayerPrefs::SetInt("AllowNotification", 1);
    AllowNotification = PlayerPrefs::GetInt("AllowNotification", 1);
    if (AllowNotification == 1) {
        Show(NotificatonImage, NotificationOn);
    } else {
        if (auto* n = notifications.get()) n->CancelAllNotifications();
        Show(NotificatonImage, NotificationOff);
    }
}

void SettingsController::ToggleNotificaton() {
    if (auto* s = sound.get()) s->PlayButtonClick();
    // A stored 0 becomes 1 and anything else becomes 0; with nothing stored the default 1 turns
    // into 0. The new value must be stored before InitNotificaton, which reads it back to choose
    // the icon.
    const int now = PlayerPrefs::GetInt("AllowNotification", 1) == 0 ? 1 : 0;
    PlayerPrefs::SetInt("AllowNotification", now);
    PlayerPrefs::Save();
    InitNotificaton();
    Send(now == 1 ? "c_settings_notification_on" : "c_settings_notification_off");
}

void SettingsController::SetDropDown() {
    if (!DropDown) return;
    DropDown->ClearOptions();
    // The list draws left to right: a name in Arabic letters goes in its display form.
    std::vector<std::string> shown = m_DropOptions;
    // Only the copy is reshaped; its order is unchanged, so indexes still match langids.
    for (auto& name : shown)
        if (ArabicFixer::ContainsArabic(name)) name = ArabicFixer::Fix(name, true, true);
    DropDown->AddOptions(shown);
    LocalizationController* loc = localization.get();
    if (!loc) return;
    // Selecting without notifying keeps this from reloading the language that is already in use.
    for (size_t i = 0; i < langids.size(); ++i)
        if (langids[i] == loc->language) DropDown->SetValueWithoutNotify(static_cast<int>(i));
}

void SettingsController::OnValuChanged() {
    LocalizationController* loc = localization.get();
    if (!loc || !DropDown) return;
    const int i = DropDown->value();
    if (i < 0 || i >= static_cast<int>(langids.size())) return;
    // The order matters: the load follows the new language, and the labels are refreshed once its
    // data is in.
    loc->language = langids[i];
    PlayerPrefs::SetString("language", loc->language);
    loc->LoadLocalizationData();
    loc->RefreshAllLabels();
}

void SettingsController::OpenURL(const std::string& url) {
    if (auto* opener = runtime().GetService<UrlOpener>())
        opener->Open(url);
    else
        Debug::LogError("no URL opener for the settings' links");
}

void SettingsController::OpenTermsAndConditions() {
    OpenURL(ConsentSettings::Current().termsOfUseUrl);
    Send("c_settings_termsofcondtn");
}

void SettingsController::OpenPrivacyPolicy() {
    OpenURL(ConsentSettings::Current().privacyPolicyUrl);
    Send("c_settings_policy");
}

void SettingsController::OnClick_TwitterButton() {
    if (_bTwitterButtonPressed) return;
    _bTwitterButtonPressed = true;
    // Cleared before the link is opened, so a pause left over from earlier is not taken for the
    // app opening.
    _leftApp = false;
    StartCoroutine(InstagramFacebookButtonCoroutine());
    Send("c_settings_twitter");
}

Routine SettingsController::InstagramFacebookButtonCoroutine() {
    OpenURL(EconomySettings::Current().socialAppUrl);
    co_await WaitSeconds(1.f);
    // Still here: no app took the deep link, so the profile opens on the web.
    if (!_leftApp) OpenURL(EconomySettings::Current().socialWebUrl);
    _bTwitterButtonPressed = false;
}

void SettingsController::Tutorial() {
    if (auto* s = sound.get()) s->PlayButtonClick();
    if (ui) ui->ActiveScreen = Screens::Tutorial;
    runtime().LoadScene("Tutorial");
    Send("c_settings_tutorial");
}

void SettingsController::ShopButtonOnSettings() {
    Node* panel = SettingsPanel;
    // The tween ends 0.3 seconds later, when the controller may be gone; the callback tests this
    // Ref before using it.
    Ref<SettingsController> self(this);
    panel->localScale = {1, 1, 1};
    DOScale(panel, 0.f, 0.3f).SetEase(Ease::InBack).OnComplete([panel, self] {
        panel->SetActive(false);
        // The shrink leaves the scale at 0; without this the panel would be invisible when next
        // shown.
        panel->localScale = {1, 1, 1};
        if (!self) return;
        if (GameUIManager* ui = self->ui.get(); ui && !ui->PanelClosed(panel))
            ui->ActiveScreen = self->currentScreen;
        // Opened last, once the settings have given up the front, so the shop does not cover a
        // panel that is already hidden.
        if (ShopController* shop = self->shop.get()) shop->OpenShopPanel();
    });
}

}  // namespace vimo
