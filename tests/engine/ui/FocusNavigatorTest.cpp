// The focus ring over the controls: which controls it reaches, in which order, and what the keys do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

struct FocusTest : ::testing::Test {
    World world;
    Node* root = world.canvas()->node();
    FocusNavigator& focus = FocusNavigator::Of(world.runtime);
    std::vector<std::string> clicks;

    Button* MakeButton(const std::string& name, Vec2 at, Node* parent = nullptr, Vec2 size = {200, 100}) {
        Node* n = world.runtime.CreateNode(name, parent ? parent : root);
        n->anchoredPosition = at;
        n->sizeDelta = size;
        n->AddComponent<Image>();
        auto* b = n->AddComponent<Button>();
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    void Key(KeyCode k, bool shift = false) {
        if (shift) world.events().QueueKeyDown(KeyCode::Shift);
        world.events().QueueKeyDown(k);
        world.events().QueueKeyUp(k);
        if (shift) world.events().QueueKeyUp(KeyCode::Shift);
        world.Frames(1);
    }
    std::string Focused() const {
        Selectable* s = focus.focused();
        return s ? s->node()->name() : "(none)";
    }
    // The focus after each key, the first key included.
    std::vector<std::string> Walk(KeyCode k, int times, bool shift = false) {
        std::vector<std::string> seen;
        for (int i = 0; i < times; ++i) {
            Key(k, shift);
            seen.push_back(Focused());
        }
        return seen;
    }
};

// A title row, a two-by-two grid and a lone button at the bottom, built out of order.
struct GridFocus : FocusTest {
    void SetUp() override {
        MakeButton("BottomRight", {250, -100});
        MakeButton("Lone", {0, -400});
        MakeButton("TopLeft", {-250, 100});
        MakeButton("Close", {400, 500});
        MakeButton("BottomLeft", {-250, -100});
        MakeButton("Title", {-100, 520});  // a little off Close's height, still its row
        MakeButton("TopRight", {250, 100});
        world.Frames(1);
    }
};

TEST_F(GridFocus, TabGoesInReadingOrderAndShiftTabBackWrappingAtTheEnds) {
    EXPECT_EQ(Walk(KeyCode::Tab, 9),
              (std::vector<std::string>{"Title", "Close", "TopLeft", "TopRight", "BottomLeft", "BottomRight",
                                        "Lone", "Title", "Close"}))
        << "the first Tab only shows the ring on the first control";
    EXPECT_EQ(Walk(KeyCode::Tab, 3, /*shift=*/true),
              (std::vector<std::string>{"Title", "Lone", "BottomRight"}));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(GridFocus, ArrowsMoveToTheNearestControlInTheirDirectionAndStopAtTheEdge) {
    Key(KeyCode::Tab);
    Key(KeyCode::Tab);
    Key(KeyCode::Tab);
    ASSERT_EQ(Focused(), "TopLeft");
    struct Step {
        KeyCode key;
        const char* then;
    };
    const Step steps[] = {
        {KeyCode::RightArrow, "TopRight"},   {KeyCode::RightArrow, "TopRight"},  // nothing further right
        {KeyCode::DownArrow, "BottomRight"}, {KeyCode::LeftArrow, "BottomLeft"},
        {KeyCode::DownArrow, "Lone"},        {KeyCode::DownArrow, "Lone"},
        {KeyCode::UpArrow, "BottomLeft"},    {KeyCode::UpArrow, "TopLeft"},
        {KeyCode::UpArrow, "Title"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.then);
        Key(s.key);
        EXPECT_EQ(Focused(), s.then);
    }
    EXPECT_TRUE(clicks.empty());
}

TEST_F(GridFocus, EnterAndSpacePressTheFocusedControlOnlyOnceTheRingShows) {
    Key(KeyCode::Return);  // shows the ring, presses nothing
    EXPECT_EQ(Focused(), "Title");
    EXPECT_TRUE(clicks.empty());
    Key(KeyCode::Return);
    Key(KeyCode::RightArrow);
    Key(KeyCode::Space);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Title", "Close"}));
    ASSERT_NE(focus.ringNode(), nullptr);
    EXPECT_TRUE(focus.ringNode()->activeInHierarchy());

    // The mouse takes over: the ring hides, and the next key only brings it back where it was.
    world.Press(Vec2{10, 10});
    world.Release();
    EXPECT_EQ(Focused(), "(none)");
    world.Frames(1);
    EXPECT_FALSE(focus.ringNode()->activeInHierarchy());
    Key(KeyCode::Space);
    EXPECT_EQ(Focused(), "Close");
    EXPECT_EQ(clicks.size(), 2u);
}

// The ring is drawn around the focused control, on top of everything.
TEST_F(GridFocus, TheRingSurroundsTheFocusedControl) {
    Key(KeyCode::Tab);
    Key(KeyCode::Tab);
    Node* ring = focus.ringNode();
    ASSERT_NE(ring, nullptr);
    Node* close = root->Find("Close");
    Vec2 c[4], r[4];
    close->GetWorldCorners(c);
    ring->GetWorldCorners(r);
    EXPECT_LT(r[0].x, c[0].x);
    EXPECT_LT(r[0].y, c[0].y);
    EXPECT_GT(r[2].x, c[2].x);
    EXPECT_GT(r[2].y, c[2].y);
    EXPECT_NEAR(r[2].x - c[2].x, c[0].x - r[0].x, 0.01f) << "centred on it";
    EXPECT_EQ(world.events().ClickTargetAt(World::ScreenCenter(close)), close) << "the ring takes no tap";
}

TEST_F(FocusTest, ControlsThatATapCannotReachAreSkipped) {
    MakeButton("Reachable", {0, 600});
    MakeButton("Inactive", {0, 450})->node()->SetActive(false);
    MakeButton("NotInteractable", {0, 300})->interactable = false;
    MakeButton("Disabled", {0, 150})->setEnabled(false);
    MakeButton("ScaledAway", {0, 0})->node()->localScale = Vec3::zero();
    MakeButton("OffScreen", {0, 1200});
    Node* group = world.runtime.CreateNode("Locked", root);
    group->AddComponent<CanvasGroup>()->interactable = false;
    MakeButton("InLockedGroup", {0, -150}, group);
    MakeButton("Covered", {0, -300});
    Node* cover = world.runtime.CreateNode("Cover", root);  // drawn later: over the button
    cover->anchoredPosition = {0, -300};
    cover->sizeDelta = {400, 200};
    cover->AddComponent<Image>();
    Node* slider = world.runtime.CreateNode("Slider", root);  // no tap to give it
    slider->anchoredPosition = {0, -450};
    slider->sizeDelta = {400, 40};
    slider->AddComponent<Image>();
    slider->AddComponent<Slider>();
    MakeButton("Last", {0, -600});
    world.Frames(1);
    EXPECT_EQ(Walk(KeyCode::Tab, 3), (std::vector<std::string>{"Reachable", "Last", "Reachable"}));
}

// A panel with a full-screen dimmer comes over the screen: only its buttons are left, and when it
// goes the ring comes back on the button that opened it.
TEST_F(FocusTest, APanelInFrontHoldsTheRingAndGivesItBackWhenItCloses) {
    MakeButton("Play", {0, 300});
    Button* settings = MakeButton("Settings", {0, 0});
    Node* panel = world.runtime.CreateNode("Panel", root);
    panel->anchorMin = {0, 0};
    panel->anchorMax = {1, 1};
    panel->AddComponent<Image>()->color = Color{0, 0, 0, 0.5f};
    MakeButton("PanelYes", {-200, -200}, panel);
    MakeButton("PanelNo", {200, -200}, panel);
    panel->SetActive(false);
    settings->onClick.AddListener([panel] { panel->SetActive(true); });
    world.Frames(1);

    Key(KeyCode::Tab);
    Key(KeyCode::Tab);
    ASSERT_EQ(Focused(), "Settings");
    Key(KeyCode::Return);
    EXPECT_EQ(Focused(), "(none)") << "the pressed button is covered now";
    EXPECT_EQ(Walk(KeyCode::Tab, 4),
              (std::vector<std::string>{"PanelYes", "PanelNo", "PanelYes", "PanelNo"}));
    Key(KeyCode::UpArrow);
    EXPECT_EQ(Focused(), "PanelNo") << "nothing of the screen beneath is reached by the arrows";
    panel->SetActive(false);
    world.Frames(1);
    EXPECT_EQ(Focused(), "(none)");
    Key(KeyCode::DownArrow);
    EXPECT_EQ(Focused(), "Settings");
}

// Another owner of the keys (a board with a ring of its own) keeps them until Tab brings the ring,
// and gets them back when Tab passes the last control.
TEST_F(FocusTest, WhileKeysAreDeferredOnlyTabBringsTheRingAndTabPastTheEndGivesThemBack) {
    MakeButton("Home", {-200, 800});
    MakeButton("NewGame", {200, 800});
    bool board = true;
    focus.deferKeys = [&board] { return board; };
    world.Frames(1);
    for (KeyCode k : {KeyCode::UpArrow, KeyCode::Return, KeyCode::Space}) {
        Key(k);
        EXPECT_EQ(Focused(), "(none)");
        EXPECT_FALSE(focus.tookKeys());
    }
    Key(KeyCode::Tab);
    EXPECT_EQ(Focused(), "Home");
    EXPECT_TRUE(focus.tookKeys());
    Key(KeyCode::RightArrow);
    EXPECT_EQ(Focused(), "NewGame");
    Key(KeyCode::Tab);
    EXPECT_EQ(Focused(), "(none)") << "past the last: back to the board";
    Key(KeyCode::Return);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(focus.tookKeys());
    Key(KeyCode::Tab, /*shift=*/true);
    EXPECT_EQ(Focused(), "NewGame") << "the last one focused comes back";
    board = false;
    Key(KeyCode::Tab);
    EXPECT_EQ(Focused(), "Home") << "without another owner the ring wraps";
}

}  // namespace
}  // namespace vimo
