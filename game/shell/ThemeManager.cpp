/*
 * Holds the theme list and repaints the scene's elements in the colours of the chosen theme.
 * Start, IterateTheme and the theme buttons all go through ChangeTheme, which stores the index,
 * points the current theme at its list entry, and writes colours into whichever elements are
 * bound. The game data gets its own copy of the ball colours in the same pass. The list and the
 * element fields therefore have to be filled before a change, since an element bound later keeps
 * its old colour until the next one.
 */
#include "game/shell/ThemeManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "game/board/GameDataController.h"
#include "game/common/PopupSlide.h"
#include "game/common/SoundManager.h"
#include "game/shell/GameUIManager.h"
#include "game/shell/ThemeButton.h"
#include "libs/storage/Crypto.h"
#include "services/analytics/FirebaseController.h"

namespace vimo {

namespace {
// An unbound element is skipped, so a scene may leave out what it does not show.
void Paint(Graphic* g, Color c) {
    if (g) g->color = c;
}
void Paint(std::initializer_list<Graphic*> list, Color c) {
    for (Graphic* g : list) Paint(g, c);
}
}  // namespace

// Pairs each field's name with its member pointer, so that UnboundElements can walk the fields in
// a loop. The macro makes both from one token, which keeps name and field from drifting apart. A
// new Graphic field is checked only once it is listed here; Pills and MainMenuTitle are not listed
// and so are not reported.
const std::vector<ThemeManager::Slot>& ThemeManager::Slots() {
#define S(n) \
    { #n, &ThemeManager::n }
    static const std::vector<Slot> slots = {
        S(MainMenuPlayButtonBackground),
        S(MainMenuPlayButtonIcon),
        S(MainMenuShopButtonBackground),
        S(MainMenuShopButtonIcon),
        S(MainMenuLeaderboardButtonBackground),
        S(MainMenuLeaderboardButtonIcon),
        S(MainMenuThemeButtonBackground),
        S(MainMenuThemeButtonIcon),
        S(MainMenuSetttingsButtonBackground),
        S(MainMenuSettingsButtonIcon),
        S(MainMenu2),
        S(MainMenu4),
        S(MainMenu8),
        S(MainMenuPreButton),
        S(MainMenuNextButton),
        S(MainMenuBoardSize),
        S(MainMenuLogoTopRight),
        S(MainMenuLogoTopLeft),
        S(MainMenuLogoBottomRight),
        S(MainMenuLogoBottomLeft),
        S(MainMenuLogoTop),
        S(MainMenuLogoLeft),
        S(MainMenuLogoBottom),
        S(ShuffleButton),
        S(ShuffleButtonIcon),
        S(ShuffleButtonCostText),
        S(SwapButton),
        S(SwapButtonIcon),
        S(SwapButtonCostText),
        S(PauseMenuSwapButton),
        S(PauseMenuSwapButtonIcon),
        S(DeleteButton),
        S(DeleteButtonIcon),
        S(DeleteButtonCostText),
        S(PauseMenuDeleteButton),
        S(PauseMenuDeleteButtonIcon),
        S(MergeButton),
        S(MergeButtonImage),
        S(MergeButtonCostText),
        S(GamePlayShopButtonIcon),
        S(GamePlayVideoButtonBackground),
        S(GamePlayVideoButtonIcon),
        S(GamePlayVideoButtonCoinIcon),
        S(GamePlayVideoButtonCost),
        S(GamePlayReplayButtonBackground),
        S(GamePlayReplayButtonIcon),
        S(GamePlayHighScore),
        S(GamePlayGameScore),
        S(GamePlayCoinCount),
        S(GamePlayCelebrationText),
        S(GamePlaySliderBG),
        S(SettingsHeader),
        S(SettingsMusicFill),
        S(SettingsSoundFill),
        S(SettingsShareButton),
        S(SettingsNotificationButton),
        S(SettingsFeedbackButton),
        S(SettingsTutorialButton),
        S(ShopHeader),
        S(RateHeader),
        S(RateButton1),
        S(RateButton2),
        S(PauseHeader),
        S(PauseButton1),
        S(YesNoHeader),
        S(YesNoButton1),
        S(YesNoButton2),
        S(ThemeHeader),
        S(ThemeClose),
        S(BoosterUpperText),
        S(BoosterLowerText),
        S(BoardPanel),
        S(DailyGiftButton),
        S(DailyGift2xButton),
        S(LevelUpHeader),
        S(DailygiftHeader),
        S(WatchPanelCloseButton),
        S(WatchPanelWatchButton),
    };
#undef S
    return slots;
}

std::vector<std::string> ThemeManager::UnboundElements() const {
    std::vector<std::string> missing;
    for (const Slot& s : Slots())
        if (!(this->*s.field)) missing.push_back(s.name);
    // These two are an Image and a Node, not Graphic fields, so they do not fit a Slot and are
    // tested by hand.
    if (!Background) missing.push_back("Background");
    if (!DefalutMainMenuBackground) missing.push_back("DefalutMainMenuBackground");
    return missing;
}

void ThemeManager::Awake() {
    SingletonBehaviour<ThemeManager>::Awake();
    // A list handed over by the builder wins, and an object already due for destruction loads
    // nothing.
    if (destroyRequested() || !themes.empty()) return;
    std::string error;
    if (auto list = LoadThemeList(storage_settings::AssetsDirectory(), error)) {
        for (auto& e : *list) themes.push_back(std::move(e.theme));
    } else {
        // The list stays empty after a failure, and Start, ChangeTheme and IterateTheme then
        // return without painting.
        Debug::LogError("ThemeManager: " + error);
    }
}

void ThemeManager::Start() {
    if (themes.empty()) return;
    const int last = static_cast<int>(themes.size()) - 1;
    // The stored number may not fit the present list. With eight themes a stored 12 becomes 7 and
    // a stored -1 becomes 0, and ChangeTheme writes the corrected number back.
    ChangeTheme(std::clamp(PlayerPrefs::GetInt(kThemeKey, 0), 0, last));
}

void ThemeManager::ChangeTheme(int index) {
    if (index < 0 || index >= static_cast<int>(themes.size())) return;
    PlayerPrefs::SetInt(kThemeKey, index);
    // Written through: the theme the player chose is the one the next start shows.
    PlayerPrefs::Save();
    // A pointer into the vector: adding or removing themes after this could leave it dangling, and
    // IterateTheme computes the current index from it.
    theme = &themes[index];
    const Theme& t = *theme;
    if (Background) Background->sprite = Sprite::SmoothFile(t.Background);

    // The exceptions here and below go by theme number, not by a field of the theme, so reordering
    // the list would hand them to other themes.
    Paint({BoosterUpperText, BoosterLowerText},
          index == 0 || index == 5 || index == 6 ? t.GamePlayScore : BoardTextDefautColor);
    Paint(BoardPanel, index == 0 ? BoardPanelColor : BoardPanelDefautColor);
    // This node belongs to theme 0 alone. With a screen manager the switch goes through its
    // scaling calls; without one the node is simply turned on or off.
    if (DefalutMainMenuBackground) {
        if (ui && index == 0)
            ui->ScaleUp(DefalutMainMenuBackground);
        else if (ui)
            ui->ScaleDown(DefalutMainMenuBackground);
        else
            DefalutMainMenuBackground->SetActive(index == 0);
    }

    Paint(MainMenuPlayButtonBackground, t.MainMenuPlayButtonBackground);
    Paint(MainMenuPlayButtonIcon, t.MainMenuPlayButtonIcon);
    Paint(MainMenuShopButtonBackground, t.MainMenuShopButtonBackground);
    Paint(MainMenuShopButtonIcon, t.MainMenuShopButtonIcon);
    Paint(MainMenuLeaderboardButtonBackground, t.MainMenuLeaderboardButtonBackground);
    Paint(MainMenuLeaderboardButtonIcon, t.MainMenuLeaderboardButtonIcon);
    Paint(MainMenuThemeButtonBackground, t.MainMenuThemeButtonBackground);
    Paint(MainMenuThemeButtonIcon, t.MainMenuThemeButtonIcon);
    Paint(MainMenuSetttingsButtonBackground, t.MainMenuSetttingsButtonBackground);
    Paint(MainMenuSettingsButtonIcon, t.MainMenuSettingsButtonIcon);
    Paint(MainMenu2, t.MainMenu2);
    Paint(MainMenu4, t.MainMenu4);
    Paint(MainMenu8, t.MainMenu8);
    Paint({MainMenuPreButton, MainMenuNextButton}, t.MainMenuBoardSizeButton);
    Paint(MainMenuBoardSize, t.MainMenuBoardSizeText);

    if (GameDataController* d = data.get()) {
        // The order must match that of Balls(), which has to give at least 13 colours because the
        // loop does not check the size. For example, i = 3 copies the fourth colour into
        // boardItemColor16.
        Color* balls[13] = {&d->boardItemColor2,   &d->boardItemColor4,   &d->boardItemColor8,
                            &d->boardItemColor16,  &d->boardItemColor32,  &d->boardItemColor64,
                            &d->boardItemColor128, &d->boardItemColor256, &d->boardItemColor512,
                            &d->boardItemColor1K,  &d->boardItemColor2K,  &d->boardItemColor4K,
                            &d->boardItemColor8K};
        const std::vector<Color> colors = t.Balls();
        for (int i = 0; i < 13; ++i) *balls[i] = colors[i];
    }
    BallColors = t.Balls();
    // Keeps the first ten colours, which in the order used above are those of 2 to 1K; 2K, 4K and
    // 8K are dropped.
    BallColors.resize(10);

    // The seven logo pieces share four ball colours, so the logo follows the balls without colours
    // of its own in the theme.
    Paint({MainMenuLogoTopRight, MainMenuLogoTop}, t.Ball_2);
    Paint({MainMenuLogoTopLeft, MainMenuLogoLeft}, t.Ball_4);
    Paint(MainMenuLogoBottomRight, t.Ball_16);
    Paint({MainMenuLogoBottom, MainMenuLogoBottomLeft}, t.Ball_8);

    Paint({ShuffleButton, SwapButton, DeleteButton, MergeButton}, t.GamePlayBoosterButtonsBackground);
    Paint({ShuffleButtonIcon, SwapButtonIcon, DeleteButtonIcon, MergeButtonImage},
          t.GamePlayBoosterButtonsIcon);
    Paint({ShuffleButtonCostText, SwapButtonCostText, DeleteButtonCostText, MergeButtonCostText},
          t.GamePlayBoosterButtonsCostText);
    // The lock border is a child of the button, not a bound field, so it is looked up from the
    // button's node. That needs the null check here, before node() is called.
    for (Graphic* b : {ShuffleButton, MergeButton, DeleteButton, SwapButton})
        if (b) SetBoosterLockColor(b->node(), t.GamePlayBoosterButtonsBackground);
    Paint(GamePlayShopButtonIcon, t.GamePlayBoosterButtonsBackground);
    Paint(GamePlayVideoButtonBackground, t.GamePlayVideoButtonBackground);
    Paint({GamePlayVideoButtonIcon, GamePlayVideoButtonCoinIcon, GamePlayVideoButtonCost},
          t.GamePlayVideoButtonIcon);
    Paint(GamePlayReplayButtonBackground, t.GamePlayReplayButtonBackground);
    Paint(GamePlayReplayButtonIcon, t.GamePlayReplayButtonIcon);
    Paint({GamePlayHighScore, GamePlayGameScore}, t.GamePlayScore);
    Paint(GamePlayCoinCount, index == 1 ? t.GamePlayScore : t.GamePlayBoosterButtonsCostText);
    Paint(GamePlayCelebrationText, t.CelebrationColor);
    Paint(GamePlaySliderBG, t.SliderBackgroundColor);

    Paint({SettingsHeader, ShopHeader, RateHeader, PauseHeader, YesNoHeader, ThemeHeader, ThemeClose,
           LevelUpHeader, DailygiftHeader, WatchPanelCloseButton, WatchPanelWatchButton},
          t.PanelsHeaderBackground);
    Paint({SettingsMusicFill, SettingsSoundFill, SettingsShareButton, SettingsNotificationButton,
           SettingsFeedbackButton, SettingsTutorialButton, RateButton1, RateButton2, PauseButton1,
           YesNoButton1, YesNoButton2},
          t.PanelsButtonsBackground);
    Paint(DailyGift2xButton, t.GamePlayBoosterButtonsBackground);
    // The pills and the title sit outside the Slots table; an empty list or a null title just
    // paints nothing.
    for (Graphic* pill : Pills) Paint(pill, t.PillBackground);
    Paint(MainMenuTitle, t.MainMenuBoardSizeText);
}

void ThemeManager::IterateTheme() {
    if (themes.empty()) return;
    // The index is the distance of the current entry from the start of the vector. Before any
    // theme is applied it counts as 0, so the first step goes to theme 1 if there is one.
    const int before = theme ? static_cast<int>(theme - themes.data()) : 0;
    int next = before + 1;
    // Wraps at the end: with three themes, 2 is followed by 3, and 3 % 3 is 0, so theme 0 comes
    // next. A list of one stays on 0.
    if (next % static_cast<int>(themes.size()) == 0) next = 0;
    Debug::Log("before index " + std::to_string(before));
    Debug::Log(std::to_string(next));
    ChangeTheme(next);
}

void ThemeManager::SetBoosterLockColor(Node* button, Color buttoncolor) {
    if (!button) return;
    // A button without this child path, or whose border has no Graphic, is left as it is.
    if (Node* border = button->Find("LockPanel/border"))
        if (auto* g = border->GetComponent<Graphic>()) g->color = buttoncolor;
}

void ThemeManager::OpenThemePanel() {
    // Prices, ownership and the check mark may have changed since the panel was last shown, so
    // each button is redrawn before the panel appears.
    for (ThemeButton* b : themeButtons) b->setThemeButton();
    if (sound) sound->PlaySwipemenu();
    // The screen manager gets the closing routine as a callback, so a close that starts there runs
    // the same steps as the close button.
    if (ui) ui->OpenPanel(ThemePanel, Screens::ThemePanel, [this] { CloseThemePanel(); });
    PopupSlide::Open(ThemePanel, true);
    FirebaseController::SendFirebaseData("c_mainmenu_themes");
}

void ThemeManager::CloseThemePanel() {
    if (sound) sound->PlaySwipemenu();
    // The active screen falls back to the welcome screen only when PanelClosed returns false. The
    // slide below runs in either case, also without a screen manager.
    if (ui && !ui->PanelClosed(ThemePanel)) ui->ActiveScreen = Screens::WelcomeScreen;
    PopupSlide::Close(ThemePanel);
}

}  // namespace vimo
