#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "game/board/GameDataController.h"
#include "game/economy/AdsController.h"
#include "game/economy/DailyGiftController.h"
#include "game/economy/EconomyShell.h"
#include "game/economy/InGameWatchButton.h"
#include "game/economy/RateController.h"
#include "game/economy/ShopController.h"
#include "game/scenes/BoardSceneBuilder.h"
#include "game/scenes/EconomySceneBuilder.h"
#include "game/shell/GameUIManager.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

void BuildScene(World& world, const std::function<void(EconomyShell&)>& adjust = {}) {
    BoardSceneBuilder::BuildPersistent(world.runtime);
    BoardSceneBuilder::BuildMain(world.runtime, world.canvas());
    EconomySceneBuilder::Build(world.runtime, world.canvas()->node(), nullptr, adjust);
}

// A scene whose economy is built without the screen manager and the shop fails while it is built,
// naming each reference that is missing, instead of panels that do nothing when tapped.
TEST(EconomyScene, BuiltWithoutTheScreenManagerAndTheShopItFailsNamingWhatIsMissing) {
    World world;
    BoardSceneBuilder::BuildPersistent(world.runtime);
    try {
        EconomySceneBuilder::Build(world.runtime, world.canvas()->node());
        FAIL() << "the scene was built";
    } catch (const std::logic_error& e) {
        const std::string what = e.what();
        for (const char* name :
             {"DailyGiftController.shell", "DailyGiftController.shop", "ThemeManager.ui", "ThemeManager.shop",
              "SettingsController.ui", "SettingsController.shop", "RateController.shell"})
            EXPECT_NE(what.find(name), std::string::npos) << name << " in: " << what;
        // The long-lived ones were built first and are handed in.
        EXPECT_EQ(what.find(".sound"), std::string::npos) << what;
        EXPECT_EQ(what.find(".data"), std::string::npos) << what;
    }
}

// A hook the economy calls that the scene leaves empty stops the build and names the hook, rather
// than turning a later call (a panel opening, Back held by the gift) into nothing.
TEST(EconomySceneBuilderTest, AHookLeftEmptyStopsTheBuildNamingIt) {
    struct Case {
        const char* name;
        void (*clear)(EconomyShell&);
    };
    const Case cases[] = {
        {"IsActiveScreen", [](EconomyShell& h) { h.IsActiveScreen = nullptr; }},
        {"OpenPanel", [](EconomyShell& h) { h.OpenPanel = nullptr; }},
        {"ClosePanel", [](EconomyShell& h) { h.ClosePanel = nullptr; }},
        {"HoldBack", [](EconomyShell& h) { h.HoldBack = nullptr; }},
        {"ScaleUp", [](EconomyShell& h) { h.ScaleUp = nullptr; }},
        {"ScaleDown", [](EconomyShell& h) { h.ScaleDown = nullptr; }},
        {"HideReachLevelText", [](EconomyShell& h) { h.HideReachLevelText = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        try {
            BuildScene(world, c.clear);
            ADD_FAILURE() << "the scene was built without " << c.name;
        } catch (const std::logic_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("main scene"), std::string::npos) << message;
            EXPECT_NE(message.find(std::string(" ") + c.name), std::string::npos) << message;
        }
    }
    // Two empty hooks are both named.
    World world;
    try {
        BuildScene(world, [](EconomyShell& h) {
            h.HoldBack = nullptr;
            h.ScaleDown = nullptr;
        });
        ADD_FAILURE() << "the scene was built without two hooks";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "the main scene is built without the economy's hooks HoldBack ScaleDown");
    }
}

// Every hook call is noted by the hook's name and then goes on to the scene's own answer.
void Record(EconomyShell& h, std::vector<std::string>& calls) {
    h.IsActiveScreen = [&calls, next = h.IsActiveScreen](Screens s) {
        calls.emplace_back("IsActiveScreen");
        return next(s);
    };
    h.OpenPanel = [&calls, next = h.OpenPanel](Node* panel, Screens s, std::function<void()> close) {
        calls.emplace_back("OpenPanel");
        return next(panel, s, std::move(close));
    };
    h.ClosePanel = [&calls, next = h.ClosePanel](Node* panel, Screens otherwise) {
        calls.emplace_back("ClosePanel");
        next(panel, otherwise);
    };
    h.HoldBack = [&calls, next = h.HoldBack](bool held) {
        calls.emplace_back("HoldBack");
        next(held);
    };
    h.ScaleUp = [&calls, next = h.ScaleUp](Node* n) {
        calls.emplace_back("ScaleUp");
        next(n);
    };
    h.ScaleDown = [&calls, next = h.ScaleDown](Node* n) {
        calls.emplace_back("ScaleDown");
        next(n);
    };
    h.HideReachLevelText = [&calls, next = h.HideReachLevelText] {
        calls.emplace_back("HideReachLevelText");
        next();
    };
}

// Each economy component calls the screens through the set the scene hands in: one left with the
// puzzle's provisional set, or with none, would not reach the recording one.
TEST(EconomySceneBuilderTest, EachComponentCallsTheHooksTheSceneHandsIn) {
    struct Case {
        const char* component;
        const char* hook;
        std::function<void(World&)> act;
    };
    const Case cases[] = {
        {"shop", "OpenPanel", [](World&) { ShopController::instance->OpenShopPanel(); }},
        {"watch panel", "ClosePanel", [](World&) { ShopController::instance->CloseWatchPanel(); }},
        {"rating", "OpenPanel", [](World&) { RateController::instance->OpenRatePanel(); }},
        {"daily gift", "HoldBack", [](World&) { DailyGiftController::instance->OpenDailyGiftPanel(); }},
        {"in-game watch button", "ScaleUp",
         [](World&) { InGameWatchButton::instance->ShowWatchButtonInGame2(); }},
        {"rewarded booster", "HideReachLevelText",
         [](World& world) {
             AdsController& ads = *AdsController::instance.get();
             ads.StartCoroutine(ads.PauseMenuForSwapCR());
             world.Step(0.3f);
         }},
        {"pacing", "IsActiveScreen",
         [](World& world) {
             DailyGiftController::instance->StopAllCoroutines();
             GameDataController::instance->SetGameState(GameState::Playing);
             world.Frames(2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        World world;
        std::vector<std::string> calls;
        BuildScene(world, [&calls](EconomyShell& h) { Record(h, calls); });
        world.Step(3);
        calls.clear();
        c.act(world);
        EXPECT_NE(std::find(calls.begin(), calls.end(), c.hook), calls.end()) << c.hook;
    }
}

// The hooks hold the screen manager weakly: once it has gone, a late call from a long-lived
// component does nothing and no screen counts as in front.
TEST(EconomySceneBuilderTest, HooksOutlivingTheScreenManagerDoNothing) {
    World world;
    Node* root = world.runtime.CreateNode("Shell");
    auto* ui = root->AddComponent<GameUIManager>();
    Node* panel = world.runtime.CreateNode("Panel", world.canvas()->node());
    const auto hooks = EconomySceneBuilder::Hooks(ui);
    EXPECT_EQ(hooks->OpenPanel(panel, Screens::ShopPanel, [] {}), Screens::WelcomeScreen);
    EXPECT_TRUE(hooks->IsActiveScreen(Screens::ShopPanel));
    world.runtime.DestroyImmediate(root);
    EXPECT_FALSE(hooks->IsActiveScreen(Screens::ShopPanel));
    EXPECT_FALSE(hooks->IsActiveScreen(Screens::WelcomeScreen));
    hooks->OpenPanel(panel, Screens::RatePanel, [] {});
    hooks->ClosePanel(panel, Screens::Gameplayscreen);
    hooks->HoldBack(true);
    hooks->ScaleUp(panel);
    hooks->ScaleDown(panel);
    hooks->HideReachLevelText();
}

}  // namespace
}  // namespace vimo
