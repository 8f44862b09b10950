// The panels of the Main scene as a stack: the panel opened last is the one in front, Back and
// close act on it alone, and closing it gives back the screen it covered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "app/Scenes.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "game/board/GameDataController.h"
#include "game/board/LevelManager.h"
#include "game/common/Theme.h"
#include "game/economy/RateController.h"
#include "game/economy/ShopController.h"
#include "game/shell/GameUIManager.h"
#include "game/shell/PanelStack.h"
#include "game/shell/ThemeButton.h"
#include "game/shell/ThemeManager.h"
#include "game/tutorial/BoosterTutorialOpener.h"
#include "game/tutorial/TutorialController.h"
#include "services/consent/CustomGdpr.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

TEST(PanelStack, ClosingAPanelBelowTheTopHandsWhatItCoveredToThePanelAbove) {
    World world;
    Node& a = *world.runtime.CreateNode("a");
    Node& b = *world.runtime.CreateNode("b");
    Node& c = *world.runtime.CreateNode("c");
    PanelStack stack;
    Screens active = Screens::WelcomeScreen;
    // Each Open passes the screen now in front by reference and replaces it, so the stack learns
    // what each panel covers: a covers WelcomeScreen, b covers ThemePanel, c covers ShopPanel. The
    // order of the three calls is what sets up the case.
    stack.Open(&a, Screens::ThemePanel, active, {});
    stack.Open(&b, Screens::ShopPanel, active, {});
    stack.Open(&c, Screens::WatchPanel, active, {});
    EXPECT_EQ(active, Screens::WatchPanel);
    // Taking b out of the middle must leave the screen in front alone, yet c can no longer give
    // back ShopPanel, which is gone. It takes over what b covered, so closing c later yields
    // ThemePanel.
    ASSERT_TRUE(stack.Closed(&b, active));
    EXPECT_EQ(active, Screens::WatchPanel) << "the top panel is still in front";
    // A panel that is not in the stack makes Closed return false, and the ThemePanel result below
    // shows that the repeated call disturbed nothing.
    EXPECT_FALSE(stack.Closed(&b, active)) << "closed twice";
    ASSERT_TRUE(stack.Closed(&c, active));
    EXPECT_EQ(active, Screens::ThemePanel);
    // Opened again while open, a panel goes to the top and still covers what it covered first.
    stack.Open(&b, Screens::ShopPanel, active, {});
    // Here a lies beneath b and is lifted over it. From then on closing a gives back ShopPanel and
    // closing b gives back WelcomeScreen, so no screen is lost or returned twice.
    stack.Open(&a, Screens::ThemePanel, active, {});
    ASSERT_TRUE(stack.Closed(&a, active));
    EXPECT_EQ(active, Screens::ShopPanel);
    ASSERT_TRUE(stack.Closed(&b, active));
    EXPECT_EQ(active, Screens::WelcomeScreen);
    EXPECT_TRUE(stack.empty());
}

std::filesystem::path Assets() {
    const char* env = std::getenv("VIMO_ASSETS");
    // The environment variable wins whenever it is set, even to an empty string, since only a null
    // pointer selects the source directory built into the test.
    return env ? env : VIMO_SOURCE_ASSETS_DIR;
}

// Loads the Main scene afresh for each test and leaves it on the main menu, where each test starts
// by tapping a button or calling a controller.
class MainPanels : public ::testing::Test {
  protected:
    World world;
    Theme theme;
    void SetUp() override {
        std::string error;
        // A theme that fails to load does not end the setup: a default-constructed Theme takes its
        // place.
        theme = Theme::Load(Assets() / "themes" / "default.json", error).value_or(Theme{});
        // The scenes have to be registered before LoadSceneNow can find Main by its name.
        RegisterGameScenes(world.runtime, theme);
        world.runtime.LoadSceneNow("Main");
        world.Step(3);
    }
    // Dereferences the instance unchecked, so it may be called only once the Main scene has set
    // it, as SetUp does.
    GameUIManager& ui() { return *GameUIManager::instance.get(); }
    // Whether `panel` is drawn over `other`: both hang from the canvas, later siblings on top.
    static bool InFrontOf(Node* panel, Node* other) {
        // Sibling indices compare only under one parent. Index 5 is in front of index 3, and a
        // node is never in front of itself.
        return panel->GetSiblingIndex() > other->GetSiblingIndex();
    }
    Node* Named(const char* name) { return world.runtime.FindDeep(name); }
};

TEST_F(MainPanels, TheShopOpenedByAnUnaffordableThemeComesInFrontAndBackReturnsToTheThemes) {
    // The theme clicked below must cost more than the player has, or the click would not lead to
    // the shop.
    GameDataController::instance->credit(0);
    world.Tap("MainMenuThemeButton");
    world.Step(0.6f);
    ThemeManager& themes = *ThemeManager::instance.get();
    ThemeButton* forSale = nullptr;
    // The loop has no break, so the last button that is neither free nor open is taken. If there
    // is none, forSale stays null and the assertion ends the test before the click.
    for (ThemeButton* b : themes.themeButtons)
        if (!b->isFree && !b->IsOpen()) forSale = b;
    ASSERT_NE(forSale, nullptr);
    forSale->HandleClick();
    world.Step(0.6f);
    Node* shop = Named("ShopPanel");
    ASSERT_TRUE(shop->activeSelf());
    EXPECT_TRUE(InFrontOf(shop, themes.ThemePanel));
    EXPECT_EQ(ui().ActiveScreen, Screens::ShopPanel);

    world.Back();
    world.Step(1);
    EXPECT_FALSE(shop->activeSelf());
    EXPECT_TRUE(themes.ThemePanel->activeSelf()) << "Back closes the shop alone";
    EXPECT_EQ(ui().ActiveScreen, Screens::ThemePanel);
    world.Back();
    world.Step(1);
    EXPECT_FALSE(themes.ThemePanel->activeSelf());
    EXPECT_EQ(ui().ActiveScreen, Screens::WelcomeScreen);
    // With both panels closed, a third Back reaches the menu itself and raises the exit question,
    // which also shows that no entry was left behind to swallow it.
    world.Back();
    world.Step(1);
    EXPECT_EQ(ui().ActiveScreen, Screens::ExitConfirmPopUp);
    EXPECT_FALSE(shop->activeSelf());
}

TEST_F(MainPanels, TheConsentDialogOpenedFromTheSettingsIsInFrontAndTakesBack) {
    world.Tap("MainMenuSettingsButton");
    world.Step(0.6f);
    Node* settings = Named("SettingsPanel");
    ASSERT_TRUE(settings->activeSelf());
    auto* dialog = world.runtime.FindObjectOfType<CustomGdpr>(true);
    ASSERT_NE(dialog, nullptr);
    dialog->Open();
    // One frame is enough here: the drawing order has to be right as soon as the dialog opens, not
    // after some animation.
    world.Frames(1);
    EXPECT_TRUE(InFrontOf(dialog->node(), settings));
    world.Back();
    world.Step(1);
    EXPECT_FALSE(dialog->node()->activeSelf());
    EXPECT_TRUE(settings->activeSelf());
    EXPECT_EQ(ui().ActiveScreen, Screens::SettingsPanel);
    world.Back();
    world.Step(1);
    EXPECT_FALSE(settings->activeSelf());
    EXPECT_EQ(ui().ActiveScreen, Screens::WelcomeScreen);
}

TEST_F(MainPanels, BackWithABoosterDemonstrationOpenClosesItAndStaysInTheGame) {
    world.Tap("MainMenuPlayButton");
    world.Step(2);
    ASSERT_EQ(ui().ActiveScreen, Screens::Gameplayscreen);
    auto* opener = world.runtime.FindObjectOfType<BoosterTutorialOpener>(true);
    ASSERT_NE(opener, nullptr);
    opener->Open(BoosterTutorialOpener::TutorialType::Swap);
    world.Step(0.5f);
    Node* demo = TutorialController::instance->tutorialPanel;
    ASSERT_TRUE(demo->activeSelf());
    world.Back();
    world.Step(1);
    EXPECT_FALSE(demo->activeSelf());
    EXPECT_EQ(ui().ActiveScreen, Screens::Gameplayscreen);
    // The comparison is exact, so a gameplay panel that had begun to shrink away would fail even
    // at a scale of 0.99, while ActiveScreen alone would not show it.
    EXPECT_EQ(ui().GamePlayPanel->localScale.x, 1) << "still in the game";
    // The next Back goes home as usual, and the menu's exit question is not hidden by anything.
    world.Back();
    world.Step(2);
    EXPECT_EQ(ui().ActiveScreen, Screens::WelcomeScreen);
    world.Back();
    world.Step(1);
    EXPECT_EQ(ui().ActiveScreen, Screens::ExitConfirmPopUp);
    EXPECT_FALSE(demo->activeSelf());
}

// Each panel, opened over the screen it belongs to, comes in front as the top of the stack; Back
// closes that panel alone and gives back the screen it covered (the end-of-game panel then goes
// home, as Back does there).
TEST_F(MainPanels, BackClosesEachPanelAloneAndRestoresTheScreenBeneath) {
    struct Case {
        const char* name;
        bool inGame;                  // opened from the gameplay screen, else from the main menu
        std::function<Node*()> open;  // opens the panel, returns it
        Screens screen;               // in front while it is open
        Screens after;                // in front after Back
    };
    auto tap = [this](const char* button, const char* panel) {
        // The names are captured by value because the inner lambda runs long after tap has
        // returned. The panel is looked up only after the tap, when the case is played.
        return [this, button, panel] {
            world.Tap(button);
            return Named(panel);
        };
    };
    const Case cases[] = {
        {"themes", false, tap("MainMenuThemeButton", "ThemePanel"), Screens::ThemePanel,
         Screens::WelcomeScreen},
        {"shop on the menu", false, tap("MainMenuShopButton", "ShopPanel"), Screens::ShopPanel,
         Screens::WelcomeScreen},
        {"settings", false, tap("MainMenuSettingsButton", "SettingsPanel"), Screens::SettingsPanel,
         Screens::WelcomeScreen},
        {"rating", false,
         [this] {
             auto* rate = world.runtime.FindObjectOfType<RateController>(true);
             rate->OpenRatePanel();
             return rate->RatePanel;
         },
         Screens::RatePanel, Screens::WelcomeScreen},
        {"exit question", false,
         [this] {
             // Back is what opens this panel, as nothing else is open on the menu; the Back in the
             // loop below then closes it.
             world.Back();
             return ui().exitConfirmPopUp;
         },
         Screens::ExitConfirmPopUp, Screens::WelcomeScreen},
        {"new-game question", true,
         [this] {
             ui().OpenYesNoMenu();
             return ui().YesNoMenu;
         },
         Screens::YesNoMenu, Screens::Gameplayscreen},
        {"shop in the game", true,
         [this] {
             // This is the same ShopPanel node as in the menu case, but it now covers the game, so
             // Back must lead to Gameplayscreen instead of WelcomeScreen.
             ShopController::instance->OpenShopOnGameplay();
             return Named("ShopPanel");
         },
         Screens::ShopPanel, Screens::Gameplayscreen},
        {"level finished", true,
         [] {
             LevelManager::instance->OpenLevelFinisPopUp();
             return LevelManager::instance->LevelFinishMenu;
         },
         Screens::LevelFinishMenu, Screens::Gameplayscreen},
        {"end of game", true,
         [this] {
             // The state is set first, so the panel opens on a game that is already Paused.
             GameDataController::instance->SetGameState(GameState::Paused);
             ui().OpenPauseMeu();
             return ui().PauseMenu;
         },
         Screens::PauseMenu, Screens::WelcomeScreen},
    };
    // All cases share one world, so each must end on the main menu for the next to begin. The
    // assertion on WelcomeScreen stops the whole run at the first case that starts elsewhere.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ui().ActiveScreen, Screens::WelcomeScreen);
        if (c.inGame) {
            world.Tap("MainMenuPlayButton");
            world.Step(2);
            ASSERT_EQ(ui().ActiveScreen, Screens::Gameplayscreen);
        }
        Node* panel = c.open();
        world.Step(0.6f);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_EQ(ui().Panels().Top(), panel);
        // Being last among the siblings is stricter than InFrontOf: no other child of the same
        // parent may be drawn over the panel. The stack's Top is checked apart from it, as the two
        // could disagree.
        EXPECT_EQ(panel, panel->parent()->children().back()) << "drawn over its siblings";
        EXPECT_EQ(ui().ActiveScreen, c.screen);

        world.Back();
        world.Step(1.5f);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_TRUE(ui().Panels().empty());
        EXPECT_EQ(ui().ActiveScreen, c.after);
        // A case that returns to the game needs one more Back to reach the menu: "level finished"
        // goes LevelFinishMenu, Gameplayscreen, WelcomeScreen. "end of game" is already home and
        // skips this, since another Back there would raise the exit question.
        if (ui().ActiveScreen == Screens::Gameplayscreen) {
            world.Back();
            world.Step(2);
        }
    }
}

}  // namespace
}  // namespace vimo
