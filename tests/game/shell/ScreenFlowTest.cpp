// The main menu's entrance and exit, Home, the exit confirmation and the Back key on every screen,
// on the headless main scene.
#include <map>

#include "engine/core/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/shell/PanelBuilders.h"
#include "game/shell/TimerUtility.h"
#include "tests/game/board/BoardFixture.h"

namespace vimo {
namespace {

const char* const kLogoPieces[] = {"topright", "topleft", "bottomright", "bottomleft",
                                   "top",      "left",    "bottom"};

class ScreenFlowTest : public BoardFixture {
  protected:
    // The board's main scene plus the menu objects the entrance animates, all at scale 0 as the
    // scene leaves them, and the exit confirmation.
    void BuildScene() {
        BoardSceneBuilder::BuildPersistent(world.runtime);
        BoardSceneBuilder::BuildMain(world.runtime, world.canvas());
        GameUIManager& m = ui();
        // The app hands the menu's size buttons over the same way.
        m._4X4Button = world.runtime.FindDeep("_4X4Button")->GetComponent<Button>();
        m._5X5Button = world.runtime.FindDeep("_5X5Button")->GetComponent<Button>();
        Node* menu = world.runtime.FindDeep("MainMenu");
        auto piece = [&](const char* name) {
            Node* n = world.runtime.CreateNode(name, menu);
            n->sizeDelta = {100, 100};
            n->localScale = Vec3::zero();
            n->AddComponent<Image>();
            return n;
        };
        m.MainMenu2 = piece("MainMenu2");
        m.MainMenu4 = piece("MainMenu4");
        m.MainMenu8 = piece("MainMenu8");
        m.MainMenuDefalutThemeBg = piece("MainMenuDefalutThemeBg");
        m.MainMenuThemeButton = piece("MainMenuThemeButton");
        m.MainMenuShopButton = piece("MainMenuShopButton");
        m.MainMenuLeaderboardButton = piece("MainMenuLeaderboardButton");
        m.MainMenuSettingsButton = piece("MainMenuSettingsButton");
        m.MainMenuLogo = world.runtime.CreateNode("MainMenuLogo", menu);
        for (const char* name : kLogoPieces) {
            auto* img = world.runtime.CreateNode(name, m.MainMenuLogo)->AddComponent<Image>();
            img->type = Image::Type::Filled;
            img->fillAmount = 0;
        }
        m.CrossPromoOnMainScreen = piece("CrossPromoOnMainScreen");
        m.CrossPromoOnMainScreen->localScale = Vec3::one();
        m.CrossPromoOnMainScreen->anchoredPosition = {350, -860};
        m.CrossPromoOnMainScreen->SetActive(false);
        m.MainMenuPlayButton->localScale = Vec3::zero();
        BoardSizeSelector()->localScale = Vec3::zero();
        BuildExitConfirmPopUp(world.runtime, world.canvas()->node(), m);
    }

    Node* BoardSizeSelector() { return ui()._4X4Button->node()->parent(); }
    std::vector<Node*> MenuObjects() {
        GameUIManager& m = ui();
        return {m.MainMenu2,
                m.MainMenu4,
                m.MainMenu8,
                m.MainMenuPlayButton,
                BoardSizeSelector(),
                m.MainMenuThemeButton,
                m.MainMenuShopButton,
                m.MainMenuLeaderboardButton,
                m.MainMenuSettingsButton};
    }
    float Fill(const char* piece) {
        return ui().MainMenuLogo->Find(piece)->GetComponent<Image>()->fillAmount;
    }
    bool Sent(const std::string& name) {
        for (const auto& e : FirebaseController::RecordedEvents())
            if (e.name == name) return true;
        return false;
    }
};

TEST_F(ScreenFlowTest, TheMenuEntersAfterHalfASecondTitleBallsOneByOne) {
    BuildScene();
    world.Step(0.5f);
    for (Node* n : MenuObjects()) EXPECT_EQ(n->localScale.x, 0) << n->name();
    // 2 starts first, 4 a tenth later, 8 a tenth after that.
    world.Step(0.12f);
    EXPECT_GT(ui().MainMenu2->localScale.x, 0);
    EXPECT_GT(ui().MainMenu4->localScale.x, 0);
    EXPECT_EQ(ui().MainMenu8->localScale.x, 0);
    EXPECT_GT(ui().MainMenu2->localScale.x, ui().MainMenu4->localScale.x);
    world.Step(1.2f);
    for (Node* n : MenuObjects()) {
        if (n != ui().MainMenuPlayButton) {
            EXPECT_EQ(n->localScale.x, 1) << n->name();
        }
    }
    // The logo has drawn itself around the balls.
    for (const char* p : kLogoPieces) EXPECT_EQ(Fill(p), 1) << p;
    // The play button keeps pulsing between 1 and 1.15.
    float a = ui().MainMenuPlayButton->localScale.x;
    world.Step(0.3f);
    float b = ui().MainMenuPlayButton->localScale.x;
    EXPECT_NE(a, b);
    EXPECT_GE(std::min(a, b), 0.99f);
    EXPECT_LE(std::max(a, b), 1.151f);
    // Only the default theme shows its halo; the cross-promotion tile stays off by default.
    EXPECT_EQ(ui().MainMenuDefalutThemeBg->localScale.x, 0);
    EXPECT_FALSE(ui().CrossPromoOnMainScreen->activeSelf());
    EXPECT_FALSE(levels().IsPlaying);
}

TEST_F(ScreenFlowTest, TheDefaultThemeHaloAndTheCrossPromotionTileJoinWhenAllowed) {
    PlayerPrefs::SetInt("Theme", 0);
    FirebaseRemoteConfigController::SetBool("show_crosspromo_homepage", true);
    BuildScene();
    world.Step(2.f);
    EXPECT_EQ(ui().MainMenuDefalutThemeBg->localScale.x, 1);
    Node* tile = ui().CrossPromoOnMainScreen;
    EXPECT_TRUE(tile->activeSelf());
    EXPECT_FLOAT_EQ(tile->anchoredPosition.x, -22);
    EXPECT_FLOAT_EQ(tile->anchoredPosition.y, -860);
    // Play slides it back off the edge and hides it.
    world.Tap("MainMenuPlayButton");
    world.Step(0.6f);
    EXPECT_FALSE(tile->activeSelf());
    EXPECT_FLOAT_EQ(tile->anchoredPosition.x, 350);
}

// The title balls leave 0.1 s apart, so the last one (2) is gone only after a frame, 0.2 s and its
// 0.35 s pop-out; the board pops in from 0.85 s.
TEST_F(ScreenFlowTest, PlayClearsTheMenuAndHomeBringsItBack) {
    BuildScene();
    world.Step(2.f);
    world.Tap("MainMenuPlayButton");
    world.Step(0.5f);
    EXPECT_GT(ui().MainMenu2->localScale.x, 0);
    world.Step(0.1f);
    for (Node* n : MenuObjects()) EXPECT_EQ(n->localScale.x, 0) << n->name();
    for (const char* p : kLogoPieces) EXPECT_EQ(Fill(p), 0) << p;
    EXPECT_EQ(ui().GamePlayPanel->localScale.x, 0);
    world.Step(0.7f);
    EXPECT_EQ(ui().GamePlayPanel->localScale.x, 1);
    EXPECT_EQ(ui().ActiveScreen, Screens::Gameplayscreen);
    world.Step(1.5f);

    world.Tap("HomeButton");
    EXPECT_EQ(ui().ActiveScreen, Screens::WelcomeScreen);
    EXPECT_EQ(data().gamestate(), GameState::Paused);
    EXPECT_TRUE(ui().MainMenuPlayButton->GetComponent<Button>()->interactable);
    world.Step(0.4f);
    EXPECT_EQ(ui().GamePlayPanel->localScale.x, 0);
    world.Step(1.5f);
    for (Node* n : MenuObjects()) {
        if (n != ui().MainMenuPlayButton) {
            EXPECT_EQ(n->localScale.x, 1) << n->name();
        }
    }
    EXPECT_GE(ui().MainMenuPlayButton->localScale.x, 0.99f);
}

// A player may press play while the entrance still runs (at these moments after the scene starts): its
// late steps must neither pop a menu piece back in over the board (nor the play button's pulse) nor
// mark the game as not playing.
class PlayDuringTheEntrance : public ScreenFlowTest, public ::testing::WithParamInterface<float> {};

TEST_P(PlayDuringTheEntrance, LeavesTheGameInPlayAndNothingOfTheMenuOverTheBoard) {
    BuildScene();
    world.Step(GetParam());
    world.Tap("MainMenuPlayButton");
    ASSERT_TRUE(levels().IsPlaying);
    world.Step(2.f);
    EXPECT_EQ(ui().ActiveScreen, Screens::Gameplayscreen);
    EXPECT_TRUE(levels().IsPlaying);
    EXPECT_EQ(ui().GamePlayPanel->localScale.x, 1);
    for (Node* n : MenuObjects()) EXPECT_EQ(n->localScale.x, 0) << n->name();
    for (const char* p : kLogoPieces) EXPECT_EQ(Fill(p), 0) << p;
    world.Step(0.5f);
    EXPECT_EQ(ui().MainMenuPlayButton->localScale.x, 0);
}

INSTANTIATE_TEST_SUITE_P(Moments, PlayDuringTheEntrance,
                         ::testing::Values(0.55f, 0.62f, 0.68f, 0.72f, 0.9f, 1.f));

TEST_F(ScreenFlowTest, TheExitConfirmationOpensOnBackAndAnswersYesAndNo) {
    BuildScene();
    world.Step(2.f);
    Node* popup = ui().exitConfirmPopUp;
    Node* card = popup->Find("BG");
    auto* dimmer = popup->GetComponent<Image>();

    // Back opens it, Back closes it again.
    world.Back();
    EXPECT_EQ(ui().ActiveScreen, Screens::ExitConfirmPopUp);
    EXPECT_TRUE(popup->activeSelf());
    world.Step(0.45f);
    EXPECT_FLOAT_EQ(card->anchoredPosition.y, 0);
    EXPECT_FLOAT_EQ(dimmer->color.a, 0.5f);
    world.Back();
    EXPECT_EQ(ui().ActiveScreen, Screens::WelcomeScreen);
    world.Step(0.45f);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FLOAT_EQ(card->anchoredPosition.y, 2000);

    // No closes it.
    world.Back();
    world.Step(0.45f);
    world.Tap("ExitNoButton");
    EXPECT_EQ(ui().ActiveScreen, Screens::WelcomeScreen);
    world.Step(0.45f);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_FALSE(world.runtime.quitRequested());

    // Opened again while it is still sliding out, it stays open.
    world.Back();
    world.Step(0.45f);
    world.Back();
    world.Step(0.2f);
    world.Back();
    world.Step(0.5f);
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_FLOAT_EQ(card->anchoredPosition.y, 0);
    EXPECT_EQ(ui().ActiveScreen, Screens::ExitConfirmPopUp);
    world.Back();
    world.Step(0.45f);

    // Yes quits.
    world.Back();
    world.Step(0.45f);
    world.Tap("ExitYesButton");
    EXPECT_TRUE(world.runtime.quitRequested());
}

// What Back leaves behind on each screen, from a game in normal play.
TEST_F(ScreenFlowTest, BackActsOnEveryScreen) {
    struct Case {
        Screens screen;
        Screens after;
        const char* closed;  // the other owner's panel that must be closed, if any
    };
    const Case cases[] = {
        {Screens::Gameplayscreen, Screens::WelcomeScreen, nullptr},
        {Screens::WelcomeScreen, Screens::ExitConfirmPopUp, nullptr},
        {Screens::YesNoMenu, Screens::Gameplayscreen, nullptr},
        {Screens::ExitConfirmPopUp, Screens::WelcomeScreen, nullptr},
        {Screens::SettingsPanel, Screens::SettingsPanel, "settings"},
        {Screens::RatePanel, Screens::RatePanel, "rate"},
        {Screens::WatchPanel, Screens::WatchPanel, "watch"},
        {Screens::ThemePanel, Screens::ThemePanel, "theme"},
        {Screens::ShopPanel, Screens::WelcomeScreen, nullptr},  // the shop's saved screen
        {Screens::DialogAdPanel, Screens::DialogAdPanel, nullptr},
        {Screens::Tutorial, Screens::Tutorial, nullptr},
        // Not in the game-over state: the end-of-game panel ignores Back.
        {Screens::PauseMenu, Screens::PauseMenu, nullptr},
    };
    BuildScene();
    world.Step(2.f);
    Play();
    std::map<std::string, int> closed;
    for (const char* name : {"settings", "rate", "watch", "theme"}) closed[name] = 0;
    ui().SetCloseOperation(Screens::SettingsPanel, [&] { ++closed["settings"]; });
    ui().SetCloseOperation(Screens::RatePanel, [&] { ++closed["rate"]; });
    ui().SetCloseOperation(Screens::WatchPanel, [&] { ++closed["watch"]; });
    ui().SetCloseOperation(Screens::ThemePanel, [&] { ++closed["theme"]; });
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.screen));
        data().SetGameState(GameState::Playing);
        ui().ActiveScreen = c.screen;
        const size_t clicks = world.SoundsHeard().size();
        world.Back();
        EXPECT_EQ(ui().ActiveScreen, c.after);
        EXPECT_GT(world.SoundsHeard().size(), clicks);
        for (auto& [name, count] : closed) EXPECT_EQ(count, c.closed && name == c.closed ? 1 : 0) << name;
        for (auto& [name, count] : closed) count = 0;
        world.Step(0.5f);
    }
}

// Back while a finger holds a path goes home and drops the path: lifting the finger over the menu
// merges nothing, and the next game traces from a clean start.
TEST_F(ScreenFlowTest, LeavingTheBoardWhileAPathIsHeldDropsThePath) {
    std::vector<int> v = Checker();
    v[At(0, 0)] = v[At(0, 1)] = 2;
    StoreBoard(5, v);
    BuildScene();
    world.Step(2.f);
    Play();
    const std::string stored = PlayerPrefs::GetString("PuzzleState5", "");
    world.Press(ball(0, 0));
    world.MoveTo(ball(0, 1));
    world.Frames(1);
    ASSERT_EQ(trace().SelectedBoardItems.size(), 2u);
    world.Back();
    EXPECT_EQ(ui().ActiveScreen, Screens::WelcomeScreen);
    world.Release();
    world.Step(1.f);
    EXPECT_EQ(data().Score(), 0);
    EXPECT_EQ(Values(), v);
    EXPECT_EQ(PlayerPrefs::GetString("PuzzleState5", ""), stored);
    EXPECT_TRUE(trace().SelectedBoardItems.empty());
    EXPECT_FALSE(trace().collectedBoardItem->node()->activeSelf());
    EXPECT_TRUE(ui().NewGameButton->node()->activeSelf());

    Play();
    world.Drag({ball(0, 0), ball(0, 1)});
    world.Step(1.f);
    EXPECT_EQ(data().Score(), 4);
}

// The game-over body's Home button does what Back does there: the panel closes and the menu comes.
TEST_F(ScreenFlowTest, TheGameOverBodysHomeButtonClosesThePanelAndGoesHome) {
    BuildScene();
    world.Step(2.f);
    Play();
    data().SetGameState(GameState::Paused);  // as the game-over check leaves it
    ui().OpenPauseMeu();
    world.Step(0.5f);
    ASSERT_TRUE(ui().GameoverPanel->activeSelf());
    world.Tap("PauseMenuHomeButton");
    EXPECT_EQ(ui().ActiveScreen, Screens::WelcomeScreen);
    world.Step(1.5f);
    EXPECT_FALSE(ui().PauseMenu->activeSelf());
    EXPECT_EQ(ui().GamePlayPanel->localScale.x, 0);
    EXPECT_EQ(ui().MainMenu2->localScale.x, 1);
}

TEST_F(ScreenFlowTest, TheGameOverBodyShowsTheFinalAndTheBestScore) {
    BuildScene();
    world.Step(2.f);
    Play();
    data().HighScore(25000);
    data().Score(12480);
    data().SetGameState(GameState::Paused);
    ui().OpenPauseMeu();
    world.Step(0.5f);
    ASSERT_TRUE(ui().GameoverPanel->activeSelf());
    EXPECT_EQ(ui().GameOverScoreText->text, "12,480");
    EXPECT_EQ(ui().GameOverBestText->text, "Best  25,000");
}

TEST_F(ScreenFlowTest, BackOnlyClicksWhileDisabled) {
    BuildScene();
    world.Step(2.f);
    ui().backButtonDisabled = true;
    const size_t heard = world.SoundsHeard().size();
    world.Back();
    EXPECT_EQ(ui().ActiveScreen, Screens::WelcomeScreen);
    EXPECT_FALSE(ui().exitConfirmPopUp->activeSelf());
    EXPECT_EQ(world.SoundsHeard().size(), heard + 1);
}

TEST_F(ScreenFlowTest, PopInAndOutEndExactlyAndStopAPulse) {
    BuildScene();
    world.Step(2.f);
    Node* n = ui().MainMenuShopButton;
    DOScale(n, 1.4f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    world.Step(0.2f);
    ui().ScaleDown(n);
    world.Step(0.2f);
    EXPECT_LT(n->localScale.x, 1.4f);
    world.Step(0.2f);
    EXPECT_EQ(n->localScale, Vec3::zero());
    EXPECT_FALSE(DOTween::IsTweening(n));
    ui().ScaleUp(n);
    world.Step(0.2f);
    EXPECT_GT(n->localScale.x, 0.5f);  // ease-out-back is past halfway early
    world.Step(0.2f);
    EXPECT_EQ(n->localScale, Vec3::one());
    // Repeated taps never leave it half-scaled.
    ui().ScaleDown(n);
    world.Frames(3);
    ui().ScaleUp(n);
    world.Step(0.4f);
    EXPECT_EQ(n->localScale, Vec3::one());
}

TEST_F(ScreenFlowTest, TheLogoFillsCornersFirstAndEmptiesBarsFirst) {
    BuildScene();
    world.Step(2.f);
    // Empty, as the menu's exit leaves it (its entrance has filled it).
    for (const char* p : kLogoPieces) ui().MainMenuLogo->Find(p)->GetComponent<Image>()->fillAmount = 0;
    ui().StartCoroutine(ui().OpenLogo());
    world.Step(0.1f);
    EXPECT_GT(Fill("topright"), 0);
    EXPECT_EQ(Fill("top"), 0);
    world.Step(0.7f);
    for (const char* p : kLogoPieces) EXPECT_EQ(Fill(p), 1) << p;
    ui().StartCoroutine(ui().CloseLogo());
    world.Step(0.1f);
    EXPECT_LT(Fill("left"), 1);
    EXPECT_EQ(Fill("bottomleft"), 1);
    world.Step(0.7f);
    for (const char* p : kLogoPieces) EXPECT_EQ(Fill(p), 0) << p;
}

// The rate clock counts only time in play and its gate is decided again each time play starts, so
// it elapses through play itself, not by setting its flag.
TEST_F(ScreenFlowTest, TheRatingPanelOpensFromTheEntranceOnceEverAndOnlyAfterItsTimer) {
    BuildScene();
    int opened = 0;
    ui().openRatePanel = [&] { ++opened; };
    world.Step(2.f);
    auto playAndGoHome = [&](float seconds) {
        Play();
        world.Step(seconds);
        world.Tap("HomeButton");
        world.Step(2.f);
    };
    playAndGoHome(1.f);
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("FirstRateOpen"));
    playAndGoHome(static_cast<float>(FirebaseRemoteConfigController::RateUsTimeInSeconds()));
    EXPECT_TRUE(TimerUtility::instance->RateController);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(PlayerPrefs::HasKey("FirstRateOpen"));
    playAndGoHome(1.f);
    EXPECT_EQ(opened, 1);
}

TEST_F(ScreenFlowTest, TheLeaderboardButtonAsksToSignInWhileSignedOut) {
    BuildScene();
    world.Step(2.f);
    ui().ShowLeaderBoard();
    EXPECT_TRUE(Sent("c_mainmenu_leaderboard"));
    EXPECT_TRUE(world.log.Contains("++++++++++++++++++ Authentication failed"));
}

}  // namespace
}  // namespace vimo
