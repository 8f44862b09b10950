// The scenes on every window shape the game meets, from tall phones to landscape desktop windows:
// the tutorial, the menu, the gameplay screen and a panel are on the screen, the top bar, the board,
// the booster row and the banner keep apart, and a tap where a button is drawn presses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "app/Scenes.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/backend/InputScript.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "game/common/Theme.h"
#include "game/shell/GameUIManager.h"
#include "platform/house_ads/HouseAdNetwork.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

std::filesystem::path Assets() {
    const char* env = std::getenv("VIMO_ASSETS");
    return env ? env : VIMO_SOURCE_ASSETS_DIR;
}

// A node's rect on the screen, in pixels (y up).
Rect ScreenRect(const Node* n) {
    const Mat2D m = n->localToWorld();
    const Rect r = n->rect();
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (Vec2 p : {r.min(), r.max(), Vec2{r.x, r.y + r.height}, Vec2{r.x + r.width, r.y}}) {
        const Vec2 q = m.Apply(p);
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect Union(Rect a, Rect b) {
    const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.max().x, b.max().x) - x, std::max(a.max().y, b.max().y) - y};
}

// Half a pixel of slack for rounding.
bool Inside(Rect inner, Rect outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.max().x <= outer.max().x + 0.5f &&
           inner.max().y <= outer.max().y + 0.5f;
}
bool Overlap(Rect a, Rect b) {
    return a.x < b.max().x - 0.5f && b.x < a.max().x - 0.5f && a.y < b.max().y - 0.5f &&
           b.y < a.max().y - 0.5f;
}
std::string Show(Rect r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.width) + " x " +
           std::to_string(r.height);
}

struct Shape {
    int w, h;
};

class WindowShapes : public ::testing::TestWithParam<Shape> {
  protected:
    World world;
    Theme theme;
    RecordingAudioDevice audio{Assets()};

    void SetUp() override {
        std::string error;
        theme = Theme::Load(Assets() / "themes" / "default.json", error).value_or(Theme{});
        audio.Attach(world.runtime);
        Screen::Metrics(world.runtime) = {GetParam().w, GetParam().h, 160};
        RegisterGameScenes(world.runtime, theme);
    }
    Rect ScreenBounds() const {
        return {0, 0, static_cast<float>(GetParam().w), static_cast<float>(GetParam().h)};
    }
    Rect Viewport() { return world.canvas()->viewport(); }
    Node* Active(std::string_view name) { return InputScript::FindActive(world.runtime, name); }
    // The rects of these objects together, shown or not (a best score of 0 is hidden, its place is not).
    Rect RectOf(std::initializer_list<const char*> names) {
        Rect all{};
        bool first = true;
        for (const char* name : names) {
            Node* n = Active(name);
            if (!n) n = world.runtime.FindDeep(name);
            EXPECT_NE(n, nullptr) << name;
            if (!n) continue;
            all = first ? ScreenRect(n) : Union(all, ScreenRect(n));
            first = false;
        }
        return all;
    }
    void ExpectOnScreen(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            SCOPED_TRACE(name);
            Node* n = Active(name);
            ASSERT_NE(n, nullptr);
            EXPECT_TRUE(Inside(ScreenRect(n), Viewport()))
                << Show(ScreenRect(n)) << " in " << Show(Viewport());
        }
    }
    // The object a press at the button's centre reaches belongs to the button.
    void ExpectHitWhereDrawn(const char* name) {
        Node* button = Active(name);
        ASSERT_NE(button, nullptr) << name;
        Node* hit = world.events().Raycast(ScreenRect(button).center());
        while (hit && hit != button) hit = hit->parent();
        EXPECT_EQ(hit, button) << name << " is covered where it is drawn";
    }
    // Taps the button through a script's point: its centre in canvas units, turned into a screen point
    // the way a script's `tap X Y` is.
    void TapAsScript(const char* name) {
        Node* button = Active(name);
        ASSERT_NE(button, nullptr) << name;
        Canvas* canvas = world.canvas();
        const Vec2 local = canvas->node()->worldToLocal().Apply(ScreenRect(button).center());
        const Vec2 reference = local + canvas->size() / 2;
        world.Press(InputScript::ReferenceToScreen(world.runtime, reference));
        world.Release();
    }
};

// The first game's lesson: its texts, its board and its skip button, which leads on to the menu.
TEST_P(WindowShapes, TheTutorialFitsAndItsSkipButtonAnswers) {
    world.runtime.LoadSceneNow("Tutorial");
    world.Step(1.5f);
    ExpectOnScreen({"UpperText", "BoardArea", "LoverText", "SkipButton"});
    TapAsScript("SkipButton");
    world.Step(1.5f);
    EXPECT_EQ(world.runtime.activeScene(), "Main") << "the skip button was missed";
}

TEST_P(WindowShapes, MenuBoardAndPanelFitAndTapsReachTheirButtons) {
    world.runtime.LoadSceneNow("Main");
    world.Step(3);  // the menu's entrance
    EXPECT_TRUE(Inside(Viewport(), ScreenBounds())) << Show(Viewport());
    ExpectOnScreen({"MainMenuPlayButton", "BoardSizeSelector", "MainMenuThemeButton", "MainMenuShopButton",
                    "MainMenuLeaderboardButton", "MainMenuSettingsButton", "Title"});

    TapAsScript("MainMenuPlayButton");
    world.Step(2);
    ASSERT_EQ(GameUIManager::instance->ActiveScreen, Screens::Gameplayscreen) << "the play button was missed";
    platform::HouseAdNetwork::For(world.runtime, "max")
        .ShowBanner(platform::HouseAdBannerPlace::Bottom, Color::white());
    world.Frames(1);

    const Rect topBar = RectOf({"HomeButton", "NewGameButton", "ShopButton", "ScoreText", "HighScoreText"});
    const Rect board = RectOf({"BoardArea", "BoardPanelCard", "LevelBar"});
    Rect boosters = RectOf({"ShuffleButton", "SwapButton", "DeleteButton", "MergeButton"});
    for (Node* n : world.runtime.FindDeep("GamePlayPanel")->children())
        if (Node* cost = n->FindDeep("CostText")) boosters = Union(boosters, ScreenRect(cost));
    const Rect banner = RectOf({"HouseAdBanner"});
    const std::pair<const char*, Rect> parts[] = {
        {"top bar", topBar}, {"board", board}, {"booster row", boosters}, {"banner", banner}};
    for (size_t i = 0; i < std::size(parts); ++i) {
        SCOPED_TRACE(parts[i].first);
        EXPECT_TRUE(Inside(parts[i].second, Viewport()))
            << Show(parts[i].second) << " in " << Show(Viewport());
        for (size_t j = i + 1; j < std::size(parts); ++j)
            EXPECT_FALSE(Overlap(parts[i].second, parts[j].second))
                << "overlaps the " << parts[j].first << ": " << Show(parts[i].second) << " and "
                << Show(parts[j].second);
    }
    EXPECT_NEAR(banner.y, Viewport().y, 0.5f) << "the banner sits at the bottom of the canvas";
    // The small captions stay beside the score line on a canvas of any height.
    const float scoreMiddle = RectOf({"ScoreText"}).center().y;
    for (const char* caption : {"ScoreCaption", "BestCaption"})
        EXPECT_NEAR(RectOf({caption}).center().y, scoreMiddle, world.canvas()->scaleFactor() * 4) << caption;
    const float cardWidth =
        ScreenRect(world.runtime.FindDeep("BoardPanelCard")).width / world.canvas()->scaleFactor();
    EXPECT_GT(cardWidth, 900) << "the board keeps the phone's width in canvas units";
    for (const char* name : {"HomeButton", "NewGameButton", "ShopButton", "ShuffleButton", "SwapButton",
                             "DeleteButton", "MergeButton"})
        ExpectHitWhereDrawn(name);

    TapAsScript("ShopButton");
    world.Step(1);
    ASSERT_EQ(GameUIManager::instance->ActiveScreen, Screens::ShopPanel) << "the shop button was missed";
    Node* card = Active("ShopPanel")->FindDeep("BG");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(Inside(ScreenRect(card), Viewport())) << Show(ScreenRect(card));
    EXPECT_FALSE(Overlap(ScreenRect(card), banner)) << "the shop's card reaches under the banner";
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowShapes,
                         ::testing::Values(Shape{360, 800}, Shape{540, 960}, Shape{600, 960},
                                           Shape{768, 1024}, Shape{1000, 1000}, Shape{960, 540},
                                           Shape{1920, 1080}, Shape{1440, 3200}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
}  // namespace vimo
