#pragma once
// The settings panel: music and effects sliders, the notifications switch, the language list,
// the tutorial again, the privacy options, terms, privacy policy, the social profile, feedback,
// sharing, the shop and the other-games page.
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/ui/Sprite.h"
#include "game/common/Screens.h"
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class Button;
class LocalNotificationController;
class RateController;
class GameUIManager;
class LocalizationController;
class ShopController;
class SoundManager;
class Dropdown;
class Image;
class Node;
class Slider;

class SettingsController : public Cloneable<SettingsController> {
  public:
    static inline Ref<SettingsController> instance;  // the last one woken

    // Handed in by the panel's builder: the screen manager that stacks the panel, the sounds, the
    // languages the list switches, and the shop its button opens.
    Ref<GameUIManager> ui;
    Ref<SoundManager> sound;
    Ref<LocalizationController> localization;
    Ref<ShopController> shop;
    Ref<RateController> rate;  // writes the feedback mail and shares the game
    // The process's notifications, cancelled when the player has turned them off.
    Ref<LocalNotificationController> notifications;

    Node* SettingsPanel = nullptr;
    Slider* musicSlider = nullptr;
    Slider* soundSlider = nullptr;
    Sprite SoundOff = Sprite::File("icons/sound_off.svg"), SoundOn = Sprite::File("icons/sound_on.svg"),
           MusicOff = Sprite::File("icons/music_off.svg"), MusicOn = Sprite::File("icons/music_on.svg");
    Image* musicHandleImage = nullptr;
    Image* soundHandleImage = nullptr;
    Screens currentScreen = Screens::WelcomeScreen;
    // The other-games page is not in the game yet: the button stays without an action.
    Button* otherGamesButton = nullptr;
    int AllowNotification = 1;
    Sprite NotificationOn = Sprite::File("icons/bell_on.svg"),
           NotificationOff = Sprite::File("icons/bell_off.svg");
    Image* NotificatonImage = nullptr;
    Dropdown* DropDown = nullptr;
    std::vector<std::string> m_DropOptions;
    std::vector<std::string> langids;
    bool _bTwitterButtonPressed = false;
    bool _leftApp = false;

    SettingsController();

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    void OpenSettingsPanel();
    void CloseSettingsPanel();
    void OnMusicSliderChange();
    void OnSoundSliderChange();
    void ToggleNotificaton();
    void InitNotificaton();
    void InitSliderSprites();
    void SetDropDown();
    void OnValuChanged();
    void OpenURL(const std::string& url);
    void OpenTermsAndConditions();
    void OpenPrivacyPolicy();
    void OnClick_TwitterButton();
    Routine InstagramFacebookButtonCoroutine();
    void Tutorial();
    void ShopButtonOnSettings();
};

}  // namespace vimo
