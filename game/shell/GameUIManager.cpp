/*
 * Runs the screens around the board: the menu's entrance and exit, the popups, the Back key, the
 * score and coin texts, the booster buttons and the end-of-game panel. ActiveScreen tells which
 * screen is in front. OpenPanel and PanelClosed hand it to the panel stack, and Back asks that
 * stack first, then falls back to a switch on ActiveScreen. Movement runs in coroutines and
 * tweens, and leaving the menu stops the entrance routines kept in menuEntrance_ before it shrinks
 * what they grew. Start subscribes to the game data's score and credit events, and OnDestroy takes
 * the same listeners off.
 */
#include "game/shell/GameUIManager.h"

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Tween.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILineRenderer.h"
#include "game/board/BoardManager.h"
#include "game/board/GameDataController.h"
#include "game/board/LevelManager.h"
#include "game/board/TraceManager.h"
#include "game/common/LocalizationController.h"
#include "game/common/PopupSlide.h"
#include "game/common/SoundManager.h"
#include "game/economy/AdsController.h"
#include "game/economy/ShopController.h"
#include "game/rules/BoardRules.h"
#include "game/shell/ClaimButtonController.h"
#include "game/shell/TimerUtility.h"
#include "libs/ads/MyAdManager.h"
#include "services/analytics/FirebaseController.h"
#include "services/leaderboards/LeaderBoardManager.h"
#include "services/tunables/FirebaseRemoteConfigController.h"

namespace vimo {

namespace {
using Tunables = FirebaseRemoteConfigController;
// The states in which a chosen booster still waits to be used. Back leaves them for Playing and
// stays on the board instead of going home.
bool IsBoosterMode(GameState s) {
    return s == GameState::PausedForSwapTwo || s == GameState::PausedForDelete ||
           s == GameState::PausedForMerge || s == GameState::PausedForShuffle;
}
// Hides a button by scale, so its node stays active while it refuses taps. An empty button is
// accepted, which DisableUIButtons relies on when no booster is to be kept.
void SetButtonOn(Button* b, bool on) {
    if (!b) return;
    b->interactable = on;
    b->node()->localScale = on ? Vec3::one() : Vec3::zero();
}
}  // namespace

// Lists the names of the empty references in the order of the table; an empty result means that
// all of them are set.
std::vector<std::string> GameUIManager::MissingCollaborators() const {
    std::vector<std::string> missing;
    const std::pair<const char*, bool> refs[] = {{"gameData", bool(gameData)},
                                                 {"soundManager", bool(soundManager)},
                                                 {"localization", bool(localization)},
                                                 {"levelManager", bool(levelManager)},
                                                 {"boardManager", bool(boardManager)},
                                                 {"traceManager", bool(traceManager)},
                                                 {"timer", bool(timer)},
                                                 {"shop", bool(shop)},
                                                 {"ads", bool(ads)}};
    for (const auto& [name, present] : refs)
        if (!present) missing.push_back(name);
    return missing;
}

// Without a localization the key itself is shown, so a text still has something to display.
std::string GameUIManager::Localized(const std::string& key) const {
    return localization ? localization->GetLocalizedValue(key) : key;
}

// Counts as level 1 when there is no level manager, which keeps the unlock checks and event names
// working.
int GameUIManager::CurrentLevel() const { return levelManager ? levelManager->CurrentLevel() : 1; }

void GameUIManager::Awake() {
    SingletonBehaviour<GameUIManager>::Awake();
    // An instance already marked for destruction stops here and leaves the promo tile alone.
    if (destroyRequested()) return;
    // The tile waits off the right edge; the entrance slides it in only when the tunable allows.
    if (CrossPromoOnMainScreen) {
        CrossPromoOnMainScreen->SetActive(false);
        CrossPromoOnMainScreen->anchoredPosition.x = 350;
    }
}

void GameUIManager::Start() {
    // The list is filled before DisableSwipeForTwoPanel below, which switches on the buttons
    // through it. Clearing first avoids duplicates, and empty references stay out.
    UIButtons.clear();
    for (Button* b : {ShuffleButton, SwapButton, MergeButton, DeleteButton, HomeButton, NewGameButton})
        if (b) UIButtons.push_back(b);
    if (BackBoardPanelButtonDisableText) BackBoardPanelButtonDisableText->node()->SetActive(false);
    DisableSwipeForTwoPanel();
    if (GameDataController* d = Data()) {
        // Remembers the very object subscribed to, so OnDestroy unsubscribes from that one even if
        // Data() should answer differently by then.
        listenedData_ = d;
        scoreListener_ = d->ScoreChanged.AddListener([this](int32_t) { UpdateScoreText(); });
        creditListener_ = d->CreditChanged.AddListener([this](int32_t) { UpdateShopButton(); });
    }
    // The listeners hear of changes only, so the first coin count is written by hand.
    UpdateShopButton();
    // The gameplay screen waits at scale zero until MainMenuToGameplay scales it up.
    if (GamePlayPanel) GamePlayPanel->localScale = Vec3::zero();
    StartMenuEntrance();
}

void GameUIManager::OnDestroy() {
    // The listeners hold a bare pointer to this object, so they must go before it does. If the
    // data has gone first, the reference is empty and nothing is left to remove.
    if (GameDataController* d = listenedData_.get()) {
        d->ScoreChanged.RemoveListener(scoreListener_);
        d->CreditChanged.RemoveListener(creditListener_);
    }
    listenedData_.reset();
}

// Restarts the entrance from the beginning. Routines of an earlier run are stopped first, so two
// runs never grow the same objects at once.
void GameUIManager::StartMenuEntrance() {
    for (const RoutineHandle& h : menuEntrance_) StopCoroutine(h);
    menuEntrance_.assign({StartCoroutine(OpenMainMenu())});
}

// Update only answers the Back key, which comes as an event.
double GameUIManager::SecondsUntilUpdateDue() const { return kNeverDue; }

void GameUIManager::Update() {
    auto* events = EventSystem::Find(runtime());
    // Back belongs to a full-screen ad while one is on screen; it never reaches the screen beneath.
    if (events && events->GetKeyUp(KeyCode::Escape) && !MyAdManager::IsFullScreenAdShowing()) Back();
}

// ---- screen flow ------------------------------------------------------------------------------------

Node* GameUIManager::BoardSizeSelector() const { return _4X4Button ? _4X4Button->node()->parent() : nullptr; }

// Brings the menu in by stages. Counted from the first frame, the logo, balls and play button
// start at 0.5 s, the size selector at 0.6 s, the other buttons at 0.7 s and the promo tile at
// 1.05 s.
Routine GameUIManager::OpenMainMenu() {
    // This wait also puts the pushes to menuEntrance_ below after StartMenuEntrance has replaced
    // the list; a handle pushed earlier would be lost.
    co_await NextFrame();
    co_await WaitSeconds(0.5f);
    // Only a stored Theme of 0 shows this background; an unset preference counts as 1.
    if (PlayerPrefs::GetInt("Theme", 1) == 0) ScaleUp(MainMenuDefalutThemeBg);
    // The logo draws itself around the title balls as they pop in, and empties as they leave.
    menuEntrance_.push_back(StartCoroutine(OpenLogo()));
    // Kept in menuEntrance_ like the logo's routine, so CloseMainMenu can stop it halfway. Left
    // running, it would grow a ball that the closing had already shrunk.
    menuEntrance_.push_back(StartCoroutine(AnimateVimoOpen()));
    ScaleUp(MainMenuPlayButton);
    co_await WaitSeconds(0.1f);
    // This pulse has no end of its own; the DOKill in ScaleDown stops it when the menu closes.
    if (MainMenuPlayButton) DOScale(MainMenuPlayButton, 1.15f, 1.f).SetLoops(-1, LoopType::Yoyo);
    ScaleUp(BoardSizeSelector());
    co_await WaitSeconds(0.1f);
    for (Node* b :
         {MainMenuThemeButton, MainMenuShopButton, MainMenuLeaderboardButton, MainMenuSettingsButton})
        ScaleUp(b);
    // The first-time preference is spent only by a real opening: no panel, no check.
    if (timer && timer->RateController && openRatePanel && Data() && Data()->FirstRateOpen()) openRatePanel();
    co_await WaitSeconds(0.35f);
    if (Node* tile = CrossPromoOnMainScreen; tile && Tunables::IsCrossPromoMainScreenEnabled()) {
        tile->SetActive(true);
        // Starts at 350 on each entrance and slides to -22, keeping its height. CloseMainMenu uses
        // the same two positions the other way round.
        tile->anchoredPosition.x = 350;
        DOAnchorPos(tile, {-22, tile->anchoredPosition.y}, 0.35f).SetEase(Ease::OutBack);
    }
    // Time has passed since the entrance began, so the flag is cleared only if the gameplay screen
    // is not in front by now.
    if (levelManager && ActiveScreen != Screens::Gameplayscreen) levelManager->IsPlaying = false;
}

Routine GameUIManager::CloseMainMenu() {
    // The entrance is stopped before anything shrinks. A routine still in one of its waits would
    // otherwise wake later and scale its buttons up over the gameplay screen.
    for (const RoutineHandle& h : menuEntrance_) StopCoroutine(h);
    menuEntrance_.clear();
    co_await NextFrame();
    StartCoroutine(CloseLogo());
    StartCoroutine(AnimateVimoClose());
    for (Node* n :
         {MainMenuPlayButton, MainMenuDefalutThemeBg, BoardSizeSelector(), MainMenuLeaderboardButton,
          MainMenuThemeButton, MainMenuSettingsButton, MainMenuShopButton})
        ScaleDown(n);
    if (Node* tile = CrossPromoOnMainScreen) {
        tile->anchoredPosition.x = -22;
        // The tile is switched off at the end of the slide, not before, so that its way out can be
        // seen.
        DOAnchorPos(tile, {350, tile->anchoredPosition.y}, 0.35f).SetEase(Ease::OutBack).OnComplete([tile] {
            tile->SetActive(false);
        });
    }
}

// Starts the three pops 0.1 s apart. Each takes 0.35 s, so they overlap and the last one ends at
// about 0.55 s.
Routine GameUIManager::AnimateVimoOpen() {
    ScaleUp(MainMenu2);
    co_await WaitSeconds(0.1f);
    ScaleUp(MainMenu4);
    co_await WaitSeconds(0.1f);
    ScaleUp(MainMenu8);
}

// Shrinks the balls in the reverse order of AnimateVimoOpen: the last one in is the first one out.
Routine GameUIManager::AnimateVimoClose() {
    ScaleDown(MainMenu8);
    co_await WaitSeconds(0.1f);
    ScaleDown(MainMenu4);
    co_await WaitSeconds(0.1f);
    ScaleDown(MainMenu2);
}

// Finds the named pieces under the logo and fills them together in 0.35 s. A piece that is absent
// or has no Image is skipped, and with none left no tween starts.
void GameUIManager::FillLogo(std::initializer_list<const char*> pieces, float from, float to, Ease ease) {
    if (!MainMenuLogo) return;
    std::vector<Image*> images;
    for (const char* name : pieces)
        if (Node* n = MainMenuLogo->Find(name))
            if (auto* img = n->GetComponent<Image>()) images.push_back(img);
    if (images.empty()) return;
    // One value drives the whole group; the logo owns the tween so it ends with the logo.
    DOTween::To([from] { return from; },
                [images](float v) {
                    for (Image* img : images) img->fillAmount = v;
                },
                to, 0.35f, images.front(), MainMenuLogo)
        .SetEase(ease);
}

// The corners start first and the straight pieces follow after 0.15 s, while the corners are still
// filling. CloseLogo empties the two groups in the opposite order.
Routine GameUIManager::OpenLogo() {
    FillLogo({"topright", "topleft", "bottomright", "bottomleft"}, 0, 1, Ease::OutQuart);
    co_await WaitSeconds(0.15f);
    FillLogo({"top", "left", "bottom"}, 0, 1, Ease::OutQuart);
}

Routine GameUIManager::CloseLogo() {
    FillLogo({"top", "left", "bottom"}, 1, 0, Ease::InQuart);
    co_await WaitSeconds(0.15f);
    FillLogo({"topright", "topleft", "bottomright", "bottomleft"}, 1, 0, Ease::InQuart);
}

Routine GameUIManager::MainMenuToGameplay() {
    StartCoroutine(CloseMainMenu());
    // CloseMainMenu is started but not awaited, so this wait has to cover it. Its last ball starts
    // shrinking at about 0.2 s and is gone at 0.55 s, which leaves a short pause before the board
    // appears.
    co_await WaitSeconds(0.85f);
    ScaleUp(GamePlayPanel);
}

Routine GameUIManager::GameplayToMainMenu() {
    // The play button is made tappable again before the menu returns, whatever had switched it
    // off.
    if (MainMenuPlayButton)
        if (auto* b = MainMenuPlayButton->GetComponent<Button>()) b->interactable = true;
    ScaleDown(GamePlayPanel);
    // A short wait is enough here, as the entrance itself waits another 0.5 s. The board,
    // shrinking for 0.35 s, is gone before the first menu object grows.
    co_await WaitSeconds(0.085f);
    StartMenuEntrance();
}

void GameUIManager::Home() {
    if (auto* s = Sound()) s->PlayButtonClick();
    // Back can come while a finger still holds a path; lifting it over the menu must not merge.
    if (traceManager) traceManager->DropPath();
    if (HideWatchButtonInGame) HideWatchButtonInGame();
    MyAdManager::ShowInterstitial();
    if (auto* d = Data()) d->SetGameState(GameState::Paused);
    // Changed at once and not after the animation. A second Back during the transition then asks
    // about quitting instead of running Home again.
    ActiveScreen = Screens::WelcomeScreen;
    StartCoroutine(GameplayToMainMenu());
}

// Kills the node's running tweens first, so the latest call wins over an earlier shrink or pulse.
// OutBack overshoots on its way, and the completion pins the scale to exactly one.
void GameUIManager::ScaleUp(Node* g) {
    if (!g) return;
    DOKill(g);
    DOScale(g, 1.f, 0.35f).SetEase(Ease::OutBack).OnComplete([g] { g->localScale = Vec3::one(); });
}

// The counterpart of ScaleUp. The node ends at scale zero but stays active, so its components are
// not switched off.
void GameUIManager::ScaleDown(Node* g) {
    if (!g) return;
    DOKill(g);
    DOScale(g, 0.f, 0.35f).SetEase(Ease::InBack).OnComplete([g] { g->localScale = Vec3::zero(); });
}

namespace {
// Builds the event name from the board size, the answer and the level. An unset boardSize counts
// as 5 here; FourByFourCounter reads it as 0, which likewise is not 4.
std::string RestartEvent(const char* infix, int level) {
    return board::SizedLevelName("c_game_restart_", PlayerPrefs::GetInt("boardSize", 5), infix, level);
}
}  // namespace

void GameUIManager::OpenYesNoMenu() {
    if (auto* s = Sound()) s->PlaySwipemenu();
    // The close action given here is the method the popup's own closing uses, so Back plays the
    // same sound and sends the same event.
    OpenPanel(YesNoMenu, Screens::YesNoMenu, [this] { CloseYesNoMenu(); });
    PopupSlide::Open(YesNoMenu, true);
}

void GameUIManager::CloseYesNoMenu() {
    if (auto* s = Sound()) s->PlaySwipemenu();
    // When PanelClosed returns false, as it does for an empty panel, the screen beneath is set by
    // hand. The gameplay screen is the one this question belongs to.
    if (!PanelClosed(YesNoMenu)) ActiveScreen = Screens::Gameplayscreen;
    PopupSlide::Close(YesNoMenu);
    FirebaseController::SendFirebaseData(RestartEvent("_no_level_", CurrentLevel()));
}

// Only reports the answer; it neither closes the popup nor restarts the game.
void GameUIManager::ClickYesOnYesNoMenu() {
    FirebaseController::SendFirebaseData(RestartEvent("_yes_level_", CurrentLevel()));
}

void GameUIManager::OpenExitConfirmPopUp() {
    if (auto* s = Sound()) s->PlaySwipemenu();
    OpenPanel(exitConfirmPopUp, Screens::ExitConfirmPopUp, [this] { CloseExitConfirmPopUp(); });
    PopupSlide::Open(exitConfirmPopUp, true);
}

void GameUIManager::CloseExitConfirmPopUp() {
    if (auto* s = Sound()) s->PlaySwipemenu();
    // Same fallback as in CloseYesNoMenu, but this popup is opened from the main menu, so the
    // welcome screen comes back.
    if (!PanelClosed(exitConfirmPopUp)) ActiveScreen = Screens::WelcomeScreen;
    PopupSlide::Close(exitConfirmPopUp);
}

void GameUIManager::QuitGame() { runtime().Quit(); }

// Keeps one operation per screen: a later call replaces the earlier one, and an empty function
// counts as none.
void GameUIManager::SetCloseOperation(Screens screen, std::function<void()> close) {
    closeOperations_[screen] = std::move(close);
}

// The close operation is looked up when the panel closes, not when it opens, so one registered in
// between still counts. A registered operation wins over the close passed in, which serves only
// when there is none.
void GameUIManager::OpenPanel(Node* panel, Screens screen, std::function<void()> close) {
    panels_.Open(panel, screen, ActiveScreen, [this, screen, close = std::move(close)] {
        auto it = closeOperations_.find(screen);
        if (it != closeOperations_.end() && it->second)
            it->second();
        else if (close)
            close();
    });
}

// An empty panel gives false, which sends callers to their own fallback screen.
bool GameUIManager::PanelClosed(Node* panel) { return panel && panels_.Closed(panel, ActiveScreen); }

void GameUIManager::CloseOtherPanel(Screens screen) {
    auto it = closeOperations_.find(screen);
    if (it != closeOperations_.end() && it->second) it->second();
}

void GameUIManager::Back() {
    if (auto* s = Sound()) s->PlayButtonClick();
    // Checked after the click sound, so a held-back key is still heard but changes nothing.
    if (backButtonDisabled) return;
    // A panel in front takes Back, whatever screen lies beneath it.
    if (panels_.Back(ActiveScreen)) return;
    auto* d = Data();
    switch (ActiveScreen) {
        case Screens::Gameplayscreen:
            if (d && IsBoosterMode(d->gamestate())) {
                // Cancels the booster and stays on the board. DisableSwipeForTwoPanel then brings
                // the buttons back and clears the instruction strip.
                d->SetGameState(GameState::Playing);
                DisableSwipeForTwoPanel();
            } else {
                Home();
            }
            break;
        case Screens::PauseMenu:
            BackOnPauseMenu();
            break;
        case Screens::WelcomeScreen:
            OpenExitConfirmPopUp();
            break;
        case Screens::YesNoMenu:
            CloseYesNoMenu();
            break;
        case Screens::ExitConfirmPopUp:
            CloseExitConfirmPopUp();
            break;
        case Screens::SettingsPanel:
        case Screens::RatePanel:
        case Screens::WatchPanel:
        case Screens::ThemePanel:
            // These screens have no close method here; they depend on what SetCloseOperation
            // registered, and without it Back does nothing.
            CloseOtherPanel(ActiveScreen);
            break;
        case Screens::ShopPanel:
            if (shop) shop->CloseShopPanel();
            break;
        case Screens::LevelFinishMenu:
            if (levelManager) levelManager->CloseLevelFinisPopUp();
            break;
        // On these screens Back is swallowed.
        case Screens::DialogAdPanel:
        case Screens::Tutorial:
        case Screens::ConsentDialog:
            break;
    }
}

// ---- instruction strip and gameplay buttons ---------------------------------------------------------

void GameUIManager::EnableSwipeForTwoPanel(const std::string& message, const std::string& deactivatemessage) {
    if (BackBoardPanelButtonDisableText) {
        Node* second = BackBoardPanelButtonDisableText->node();
        // A tween still running could go on changing the scale after the text is set, so it is
        // killed and the full size restored.
        DOKill(second);
        second->localScale = Vec3::one();
        second->SetActive(true);
        BackBoardPanelButtonDisableText->text = deactivatemessage;
    }
    if (BackBoardPanelText) {
        BackBoardPanelText->node()->SetActive(true);
        BackBoardPanelText->text = message;
    }
}

// Ends a booster's pick: the buttons return, both strip texts go and the line gets its width of
// 25. Start calls it too, to put the gameplay screen in its resting state.
void GameUIManager::DisableSwipeForTwoPanel() {
    EnableUIButtons();
    if (BackBoardPanelText) BackBoardPanelText->node()->SetActive(false);
    if (BackBoardPanelButtonDisableText) BackBoardPanelButtonDisableText->node()->SetActive(false);
    if (traceManager && traceManager->lineRenderer) traceManager->lineRenderer->lineThickness = 25;
    // Started on boardManager, so the routine belongs to that component and not to this one.
    if (boardManager) boardManager->StartCoroutine(boardManager->CheckGameIsOver());
}

// Shows a warning in the strip for a while. The line unfolds from zero height in 0.3 s, stays for
// about 2 s, and then the swap instruction takes its place.
void GameUIManager::Warn(const std::string& v) {
    if (!BackBoardPanelText) return;
    Text* line = BackBoardPanelText;
    Node* n = line->node();
    n->SetActive(true);
    line->text = v;
    n->localScale = {1, 0, 1};
    // Looked up now and copied into the callbacks, so they do not need this object when they run
    // later.
    const std::string swapLine = Localized("booster_swap");
    DOScale(n, Vec3(1, 1, 1), 0.3f).OnComplete([n, line, swapLine] {
        // This tween changes nothing visible, since the scale is already one; its delay serves as
        // the timer after which the text is replaced.
        DOScale(n, Vec3(1, 1, 1), 0.01f).SetDelay(2.f).OnComplete([line, swapLine] {
            line->text = swapLine;
        });
    });
}

// Switches all listed buttons off, then turns back on the one whose booster is in use, so the
// player can still tap it. With the end-of-game panel in front it closes that panel instead and
// keeps no button.
void GameUIManager::DisableUIButtons() {
    if (HideWatchButtonInGame) HideWatchButtonInGame();
    for (Button* b : UIButtons) SetButtonOn(b, false);
    if (ActiveScreen == Screens::PauseMenu) {
        ClosePauseMenu();
        return;
    }
    Button* keep = nullptr;
    // Missing game data counts as Paused, which keeps no button, just like any state outside the
    // four cases.
    switch (Data() ? Data()->gamestate() : GameState::Paused) {
        case GameState::PausedForSwapTwo:
            keep = SwapButton;
            break;
        case GameState::PausedForDelete:
            keep = DeleteButton;
            break;
        case GameState::PausedForMerge:
            keep = MergeButton;
            break;
        case GameState::PausedForShuffle:
            keep = ShuffleButton;
            break;
        default:
            break;
    }
    SetButtonOn(keep, true);
}

void GameUIManager::PlaybuttonClick() {
    if (auto* s = Sound()) s->PlayButtonClick();
}

void GameUIManager::EnableUIButtons() {
    for (Button* b : UIButtons) SetButtonOn(b, true);
}

// ---- heads-up display ---------------------------------------------------------------------------------

void GameUIManager::UpdateScoreText() {
    // Writes score and best into one text, such as 120 / 900, and hides the separate best line,
    // which would repeat the number.
    if (scoreText && Data()) {
        scoreText->text = std::to_string(Data()->Score()) + " / " + std::to_string(Data()->HighScore());
        ShowBestScoreLine(false);
    }
}

void GameUIManager::ShowBestScoreLine(bool shown) {
    // Score changes come often, so SetActive is called only when the visibility really differs.
    if (highScoreText && highScoreText->node()->activeSelf() != shown)
        highScoreText->node()->SetActive(shown);
}

void GameUIManager::UpdateHighScoreText() {
    if (highScoreText && Data()) highScoreText->text = board::FormatN0(Data()->HighScore());
}

// Shows score and best as two separate texts. This lasts until the next UpdateScoreText, which
// joins them into one and hides the best line again.
void GameUIManager::SetScoreTextFromSavedState() {
    if (!Data()) return;
    if (scoreText) scoreText->text = board::FormatN0(Data()->Score());
    if (highScoreText) highScoreText->text = board::FormatN0(Data()->HighScore());
    ShowBestScoreLine(true);
}

void GameUIManager::UpdateShopButton() {
    if (creditText && Data()) creditText->text = std::to_string(Data()->credit());
}

void GameUIManager::SetBoosterButtonsCosts() {
    auto cost = [](Text* t, int32_t v) {
        // The tag asks the text to draw its sprite 0 behind the number.
        if (t) t->text = std::to_string(v) + " <sprite=0>";
    };
    cost(ShuffleButtonCostText, Tunables::ShuffleCost());
    cost(DeleteButtonCostText, Tunables::DeleteCost());
    cost(MergeButtonCostText, Tunables::MergeCost());
    cost(SwapButtonCostText, Tunables::SwapCost());
    UpdateShopButton();
    if (CostofVideoOnWatchButton)
        CostofVideoOnWatchButton->text = "+" + std::to_string(Tunables::CostOfVideo());
    UpdateScoreText();
    // This refreshes the best line's text but not its visibility, so the line stays hidden after
    // UpdateScoreText.
    UpdateHighScoreText();
}

void GameUIManager::SetBoosterButtonsApperance() {
    StartCoroutine(SetBoosterButtonApperance(MergeButton, Tunables::MergeButtonUnlockIndex()));
    StartCoroutine(SetBoosterButtonApperance(ShuffleButton, Tunables::ShuffleButtonUnlockIndex()));
    StartCoroutine(SetBoosterButtonApperance(DeleteButton, Tunables::DeleteButtonUnlockIndex()));
    StartCoroutine(SetBoosterButtonApperance(SwapButton, Tunables::SwapButtonUnlockIndex()));
    // The routines test this flag before their first wait, so it may drop only after all four have
    // been started.
    firstPlayforBoosterButtons = false;
}

// Sets a booster's lock by level. With an unlock index of 5, level 4 shows the lock, level 5 plays
// the unlock animation and level 6 simply hides the lock.
Routine GameUIManager::SetBoosterButtonApperance(Button* button, int UnlockIndex) {
    if (!button) co_return;
    Node* lock = button->node()->Find("LockPanel");
    const int level = CurrentLevel();
    if (level < UnlockIndex) {
        if (lock) lock->SetActive(true);
        co_return;
    }
    // While the first-play flag is still set, reaching the exact level falls through and hides the
    // lock without the animation.
    if (level == UnlockIndex && !firstPlayforBoosterButtons) {
        co_await WaitSeconds(0.5f);
        co_await UnlockAnimation(button);
        co_return;
    }
    if (lock) lock->SetActive(false);
}

// The button must not be null; the caller has tested it. Without a LockPanel there is nothing to
// open, so neither sound nor movement follows.
Routine GameUIManager::UnlockAnimation(Button* button) {
    Node* lock = button->node()->Find("LockPanel");
    if (!lock) co_return;
    if (auto* s = Sound()) s->PlaySoundFx("lock");
    DORotate(lock, 720, 0.7f).SetEase(Ease::Linear);
    Node* icon = button->node()->Find("Icon");
    // The lock makes two full turns in 0.7 s, so it rests for about 0.3 s before it disappears.
    co_await WaitSeconds(1.f);
    lock->SetActive(false);
    if (icon) {
        if (auto* s = Sound()) s->PlaySoundFx("dailygiftcoinoutbox");
        // The icon swells to 1.3 and then jumps back to its normal size on completion.
        DOScale(icon, 1.3f, 0.5f).SetEase(Ease::OutBack).OnComplete([icon] {
            icon->localScale = Vec3::one();
        });
    }
}

void GameUIManager::ShowLeaderBoard() {
    if (auto* boards = LeaderBoardManager::instance.get()) boards->ShowLeaderboard();
    // Sent even when there is no leaderboard manager: the event counts the tap, not the opened
    // board.
    FirebaseController::SendFirebaseData("c_mainmenu_leaderboard");
}

// ---- end-of-game panel ----------------------------------------------------------------------------------

int& GameUIManager::CounterFor(bool fourByFour) {
    // Returns a reference into the cache, which is read from the preferences on first use. Writing
    // through it changes the cache alone, so the setters below save the value themselves. A
    // preference changed elsewhere after that first read is not noticed.
    auto& cache = fourByFour ? _rewardedBoosterClaimCounter4X4 : _rewardedBoosterClaimCounter5X5;
    if (!cache)
        cache = PlayerPrefs::GetInt(
            fourByFour ? "RewardedBoosterClaimCounter4X4" : "RewardedBoosterClaimCounter5X5", 0);
    return *cache;
}

int GameUIManager::RewardedBoosterClaimCounter4X4() { return CounterFor(true); }
void GameUIManager::RewardedBoosterClaimCounter4X4(int value) {
    CounterFor(true) = value;
    PlayerPrefs::SetInt("RewardedBoosterClaimCounter4X4", value);
}
int GameUIManager::RewardedBoosterClaimCounter5X5() { return CounterFor(false); }
void GameUIManager::RewardedBoosterClaimCounter5X5(int value) {
    CounterFor(false) = value;
    PlayerPrefs::SetInt("RewardedBoosterClaimCounter5X5", value);
}

void GameUIManager::OpenPauseMeu() {
    if (auto* s = Sound()) s->PlaySwipemenu();
    OpenPanel(PauseMenu, Screens::PauseMenu, [this] { BackOnPauseMenu(); });
    PopupSlide::Open(PauseMenu, true);
    // Decides what the opened panel shows: the booster offer or the game-over result.
    SetBoosterWithTimer();
}

bool GameUIManager::FourByFourCounter() const { return PlayerPrefs::GetInt("boardSize", 0) == 4; }

void GameUIManager::SetBoosterWithTimer() {
    const bool four = FourByFourCounter();
    const int shown = four ? RewardedBoosterClaimCounter4X4() : RewardedBoosterClaimCounter5X5();
    // The offer needs a loaded video and a counter below the limit. With a limit of 3, counters 0,
    // 1 and 2 still offer, while 3 goes straight to the game-over panel.
    if (MyAdManager::IsRewardedAdReady() && shown < Tunables::RewardedBoosterClaimCount())
        OpenRewardedVideoPanel();
    else
        OpenGameOverPanel();
}

// Sets up one offer: it counts it, draws the booster, starts the picture's pulse and the ring's
// countdown, and swaps the panel's contents. The ring's end leads to OpenGameOverPanel.
void GameUIManager::OpenRewardedVideoPanel() {
    if (ClaimButtonController) ClaimButtonController->EnableButton();
    if (ContinueButton) ContinueButton->SetActive(false);
    // Counted when the offer is shown, not when it is claimed, so an ignored offer uses up one as
    // well. Each board size has its own count.
    if (FourByFourCounter())
        RewardedBoosterClaimCounter4X4(RewardedBoosterClaimCounter4X4() + 1);
    else
        RewardedBoosterClaimCounter5X5(RewardedBoosterClaimCounter5X5() + 1);
    if (PauseMenuSwapButton) PauseMenuSwapButton->SetActive(false);
    if (PauseMenuDeleteButton) PauseMenuDeleteButton->SetActive(false);
    const bool swap = runtime().random.Range(0, 2) == 1;
    Node* picture = swap ? PauseMenuSwapButton : PauseMenuDeleteButton;
    // Picture and id come from the same draw, so the video pays out what was shown. Note the
    // order: a drawn 1 means Swap, whose id is 0.
    if (ClaimButtonController) ClaimButtonController->boosterId = swap ? 0 : 1;
    if (picture) {
        // The pulse of an earlier offer may still be running on this picture and would fight the
        // new one.
        DOKill(picture);
        picture->SetActive(true);
    }
    if (Image* ring = CircleOnPauseMenu) {
        // The theme's swap-button colour comes with the themes; the gameplay Swap button wears it.
        if (SwapButton)
            if (auto* face = SwapButton->GetComponent<Image>()) ring->color = face->color;
        ring->fillAmount = 1;
    }
    // The continue button, hidden above, appears only after this delay, so the offer is seen
    // before it can be passed over.
    Invoke(&GameUIManager::ShowContinueButton, Tunables::ContinueButtonAppearTime());
    if (picture) DOScale(picture, 1.2f, 1.f).SetLoops(-1, LoopType::Yoyo);
    if (Image* ring = CircleOnPauseMenu) {
        // The ring is the offer's clock: it drains evenly, reaching 0.5 at half the duration, and
        // its completion ends the offer. Without a ring no countdown runs.
        DOTween::To([] { return 1.f; }, [ring](float v) { ring->fillAmount = v; }, 0.f,
                    Tunables::BoosterDurationToDisappear(), ring, ring->node())
            .SetEase(Ease::Linear)
            .OnComplete([this, picture] {
                // The picture's pulse repeats without end, so it has to be stopped here.
                if (picture) DOKill(picture);
                OpenGameOverPanel();
            });
    }
    if (RewardedVideoPanel) RewardedVideoPanel->SetActive(true);
    if (PauseMenuHeaderText) PauseMenuHeaderText->text = Localized("no_more_moves");
    if (GameoverPanel) GameoverPanel->SetActive(false);
}

void GameUIManager::ShowContinueButton() {
    if (ContinueButton) ContinueButton->SetActive(true);
}

// Reached directly when no offer is made, or from the ring once an offer has run out. It hides the
// offer and fills in the scores before the result is shown.
void GameUIManager::OpenGameOverPanel() {
    if (RewardedVideoPanel) RewardedVideoPanel->SetActive(false);
    if (PauseMenuHeaderText) PauseMenuHeaderText->text = Localized("game_over");
    if (auto* d = Data()) {
        if (GameOverScoreText) GameOverScoreText->text = board::FormatN0(d->Score());
        if (GameOverBestText)
            GameOverBestText->text = Localized("pause_best") + "  " + board::FormatN0(d->HighScore());
    }
    if (GameoverPanel) GameoverPanel->SetActive(true);
}

void GameUIManager::ClosePauseMenu() {
    // Closing stays silent when it follows a rewarded video; without an ads controller the sound
    // plays.
    if (!(ads && ads->isfromRewardedVideo))
        if (auto* s = Sound()) s->PlaySwipemenu();
    if (!PanelClosed(PauseMenu)) ActiveScreen = Screens::Gameplayscreen;
    PopupSlide::Close(PauseMenu);
}

void GameUIManager::BackOnPauseMenu() {
    // The panel closes first: closing returns to the gameplay screen, and going home must be the
    // last word, or Back on the main menu would go home again. While a free booster is offered
    // (not yet the game-over state) the panel ignores Back.
    auto* d = Data();
    // Paused is the game-over state here. Without game data Back is ignored as well.
    if (d && d->gamestate() == GameState::Paused) {
        ClosePauseMenu();
        Home();
    }
}

}  // namespace vimo
