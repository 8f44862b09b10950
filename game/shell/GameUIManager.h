#pragma once
// The screen manager of the main scene: the active screen and the Back key, the move between the
// main menu and the gameplay screen, the booster instruction strip with the gameplay buttons
// around it, the heads-up texts and booster buttons, and the end-of-game panel.
//
// Every panel opens on the panel stack (OpenPanel) and Back closes the one on top. Panels owned by
// other components (settings, rating, watch, themes) may register the close operation Back uses
// with SetCloseOperation.
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ease.h"
#include "engine/core/Routine.h"
#include "engine/core/UpdateSchedule.h"
#include "game/shell/PanelStack.h"
#include "game/shell/Screens.h"
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class AdsController;
class BoardManager;
class GameDataController;
class LevelManager;
class LocalizationController;
class ShopController;
class SoundManager;
class TimerUtility;
class TraceManager;

class Button;
class ClaimButtonController;
class Image;
class Node;
class Text;

class GameUIManager : public Cloneable<GameUIManager, SingletonBehaviour<GameUIManager>>,
                      public UpdateSchedule {
  public:
    // Handed in by the scene's builder; MissingCollaborators names those it left out.
    Ref<GameDataController> gameData;
    Ref<SoundManager> soundManager;
    Ref<LocalizationController> localization;
    Ref<LevelManager> levelManager;
    Ref<BoardManager> boardManager;
    Ref<TraceManager> traceManager;
    Ref<TimerUtility> timer;
    Ref<ShopController> shop;
    Ref<AdsController> ads;
    std::vector<std::string> MissingCollaborators() const;

    bool backButtonDisabled = false;
    bool firstPlayforBoosterButtons = false;
    Screens ActiveScreen = Screens::WelcomeScreen;
    Node* GamePlayPanel = nullptr;
    Text* BackBoardPanelText = nullptr;
    Text* BackBoardPanelButtonDisableText = nullptr;
    Button* HomeButton = nullptr;
    Button* NewGameButton = nullptr;
    Button* _4X4Button = nullptr;
    Button* _5X5Button = nullptr;
    Node* PauseMenu = nullptr;
    Node* YesNoMenu = nullptr;
    Node* MainMenuSettingsButton = nullptr;
    Node* MainMenuPlayButton = nullptr;
    Node* MainMenuShopButton = nullptr;
    Node* MainMenuLeaderboardButton = nullptr;
    Node* MainMenuThemeButton = nullptr;
    Node* MainMenuLogo = nullptr;
    Node* MainMenu2 = nullptr;
    Node* MainMenu4 = nullptr;
    Node* MainMenu8 = nullptr;
    Node* MainMenuDefalutThemeBg = nullptr;
    Node* CrossPromoOnMainScreen = nullptr;
    Node* exitConfirmPopUp = nullptr;
    std::vector<Button*> UIButtons;

    // ---- heads-up display
    Text* creditText = nullptr;
    Text* scoreText = nullptr;
    Text* highScoreText = nullptr;
    Text* CostofVideoOnWatchButton = nullptr;
    Button* ShuffleButton = nullptr;
    Text* ShuffleButtonCostText = nullptr;
    Button* SwapButton = nullptr;
    Text* SwapButtonCostText = nullptr;
    Button* DeleteButton = nullptr;
    Text* DeleteButtonCostText = nullptr;
    Button* MergeButton = nullptr;
    Text* MergeButtonCostText = nullptr;

    // ---- end-of-game panel
    Node* GameoverPanel = nullptr;
    Node* RewardedVideoPanel = nullptr;
    Text* PauseMenuHeaderText = nullptr;
    // Our own: the final score and the best score on the game-over body, written when it opens.
    Text* GameOverScoreText = nullptr;
    Text* GameOverBestText = nullptr;
    Node* ContinueButton = nullptr;
    ::vimo::ClaimButtonController* ClaimButtonController = nullptr;
    Node* PauseMenuDeleteButton = nullptr;
    Node* PauseMenuSwapButton = nullptr;
    Image* CircleOnPauseMenu = nullptr;

    int RewardedBoosterClaimCounter4X4();
    void RewardedBoosterClaimCounter4X4(int value);
    int RewardedBoosterClaimCounter5X5();
    void RewardedBoosterClaimCounter5X5(int value);

    // ---- screen flow
    Routine OpenMainMenu();
    Routine CloseMainMenu();
    Routine AnimateVimoOpen();
    Routine AnimateVimoClose();
    Routine OpenLogo();
    Routine CloseLogo();
    Routine MainMenuToGameplay();
    Routine GameplayToMainMenu();
    void Home();
    void ScaleUp(Node* g);
    void ScaleDown(Node* g);
    void OpenYesNoMenu();
    void CloseYesNoMenu();
    void ClickYesOnYesNoMenu();
    void OpenExitConfirmPopUp();
    void CloseExitConfirmPopUp();
    void QuitGame();
    void Back();
    void EnableSwipeForTwoPanel(const std::string& message, const std::string& deactivatemessage);
    void DisableSwipeForTwoPanel();
    void Warn(const std::string& v);
    void DisableUIButtons();
    void EnableUIButtons();
    void PlaybuttonClick();

    // ---- heads-up display
    void UpdateScoreText();
    void UpdateHighScoreText();
    void SetScoreTextFromSavedState();
    // The score line reads "score / best" after a merge, and the best alone under it would say the
    // same thing twice: the best line shows only while the score line carries the score alone.
    // Whoever writes the score line says which it wrote.
    void ShowBestScoreLine(bool shown);
    void UpdateShopButton();
    void SetBoosterButtonsCosts();
    void SetBoosterButtonsApperance();
    Routine SetBoosterButtonApperance(Button* button, int UnlockIndex);
    void ShowLeaderBoard();

    // ---- end-of-game panel
    void OpenPauseMeu();
    void ClosePauseMenu();
    // What Back does while the end-of-game panel is in front.
    void BackOnPauseMenu();
    void SetBoosterWithTimer();
    void OpenRewardedVideoPanel();
    void OpenGameOverPanel();
    void ShowContinueButton();

    // The close operation of another owner's panel, called when Back is pressed while `screen` is
    // active (settings, rating, watch and theme panels). Replaces an earlier one for that screen,
    // and is used instead of the one the panel gave OpenPanel.
    void SetCloseOperation(Screens screen, std::function<void()> close);
    // Every panel that covers a screen opens and closes through these two: the panel is drawn in
    // front, `screen` becomes active, and Back runs `close` while the panel is on top. PanelClosed
    // gives back the screen the panel covered; false when it was not open (the caller then
    // restores what it remembers itself).
    void OpenPanel(Node* panel, Screens screen, std::function<void()> close);
    bool PanelClosed(Node* panel);
    const PanelStack& Panels() const { return panels_; }
    // Asked by the main-menu entrance once the rate timer has elapsed, the first time ever.
    std::function<void()> openRatePanel;
    // Takes the in-game watch button away at once (tweens cancelled, scale 0, its countdown
    // reset); called when a booster waits for its pick and when the player goes home.
    std::function<void()> HideWatchButtonInGame;

    void Awake() override;
    void Start() override;
    void Update() override;
    double SecondsUntilUpdateDue() const override;
    void OnDestroy() override;

  private:
    GameDataController* Data() const { return gameData.get(); }
    SoundManager* Sound() const { return soundManager.get(); }
    std::string Localized(const std::string& key) const;
    int CurrentLevel() const;
    // The game data's events this HUD listens to, left again when it is destroyed.
    Ref<GameDataController> listenedData_;
    int scoreListener_ = 0, creditListener_ = 0;
    Routine UnlockAnimation(Button* button);
    void FillLogo(std::initializer_list<const char*> pieces, float from, float to, Ease ease);
    void CloseOtherPanel(Screens screen);
    Node* BoardSizeSelector() const;
    void StartMenuEntrance();
    // The running main-menu entrance and its logo and title-ball steps: leaving the menu stops them, so
    // a late step neither pops a menu piece back in over the game nor clears LevelManager::IsPlaying.
    std::vector<RoutineHandle> menuEntrance_;
    std::map<Screens, std::function<void()>> closeOperations_;
    PanelStack panels_;
    int& CounterFor(bool fourByFour);
    bool FourByFourCounter() const;
    std::optional<int> _rewardedBoosterClaimCounter4X4, _rewardedBoosterClaimCounter5X5;
};

}  // namespace vimo
