// The panels of the Main scene as a stack: the panel opened last is the one in front, Back and
// close act on it alone, and closing it gives back the screen it covered.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/Scenes.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "game/board/GameDataController.h"
#include "game/common/Theme.h"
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
    stack.Open(&a, Screens::ThemePanel, active, {});
    stack.Open(&b, Screens::ShopPanel, active, {});
    stack.Open(&c, Screens::WatchPanel, active, {});
    EXPECT_EQ(active, Screens::WatchPanel);
    ASSERT_TRUE(stack.Closed(&b, active));
    EXPECT_EQ(active, Screens::WatchPanel) << "the top panel is still in front";
    EXPECT_FALSE(stack.Closed(&b, active)) << "closed twice";
    ASSERT_TRUE(stack.Closed(&c, active));
    EXPECT_EQ(active, Screens::ThemePanel);
    // Opened again while open, a panel goes to the top and still covers what it covered first.
    stack.Open(&b, Screens::ShopPanel, active, {});
    stack.Open(&a, Screens::ThemePanel, active, {});
    ASSERT_TRUE(stack.Closed(&a, active));
    EXPECT_EQ(active, Screens::ShopPanel);
    ASSERT_TRUE(stack.Closed(&b, active));
    EXPECT_EQ(active, Screens::WelcomeScreen);
    EXPECT_TRUE(stack.empty());
}

std::filesystem::path Assets() {
    const char* env = std::getenv("VIMO_ASSETS");
    return env ? env : VIMO_SOURCE_ASSETS_DIR;
}

class MainPanels : public ::testing::Test {
  protected:
    World world;
    Theme theme;
    void SetUp() override {
        std::string error;
        theme = Theme::Load(Assets() / "themes" / "default.json", error).value_or(Theme{});
        RegisterGameScenes(world.runtime, theme);
        world.runtime.LoadSceneNow("Main");
        world.Step(3);
    }
    GameUIManager& ui() { return *GameUIManager::instance.get(); }
    // Whether `panel` is drawn over `other`: both hang from the canvas, later siblings on top.
    static bool InFrontOf(Node* panel, Node* other) {
        return panel->GetSiblingIndex() > other->GetSiblingIndex();
    }
    Node* Named(const char* name) { return world.runtime.FindDeep(name); }
};

TEST_F(MainPanels, TheShopOpenedByAnUnaffordableThemeComesInFrontAndBackReturnsToTheThemes) {
    GameDataController::instance->credit(0);
    world.Tap("MainMenuThemeButton");
    world.Step(0.6f);
    ThemeManager& themes = *ThemeManager::instance.get();
    ThemeButton* forSale = nullptr;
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

}  // namespace
}  // namespace vimo
