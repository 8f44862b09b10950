/*
 * Drives buttons, sliders, toggles, dropdowns and tweens through simulated presses and frames,
 * then checks the state, graphics and events that result. Every fixture test starts with a fresh
 * World and hangs its nodes under that world's canvas; the table tests also build a World per
 * case. Listeners go on before the input they should hear, because event counts matter as much as
 * final values. Some effects are read straight after the call and others only after a frame has
 * run, so the places where frames are stepped are part of what is tested.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UITweens.h"
#include "tests/support/World.h"

using namespace vimo;

namespace {

// Member order matters: root is initialised from world, so world must be declared first.
struct ControlsTest : ::testing::Test {
    World world;
    Node* root = world.canvas()->node();

    // Without a parent the node goes directly under the canvas node.
    Node* Make(const std::string& name, Vec2 size, Node* parent = nullptr) {
        Node* n = world.runtime.CreateNode(name, parent ? parent : root);
        n->sizeDelta = size;
        return n;
    }
    // Anchors at opposite corners plus a zero sizeDelta make the node cover its parent exactly. A
    // slider can then shrink its fill by moving anchorMax.x alone.
    Node* Stretched(const std::string& name, Node* parent) {
        Node* n = Make(name, {0, 0}, parent);
        n->anchorMin = {0, 0};
        n->anchorMax = {1, 1};
        return n;
    }
};

}  // namespace

TEST_F(ControlsTest, ButtonClicksOnlyWhenInteractable) {
    struct Case {
        const char* name;
        void (*setup)(Node* button, Node* panel);
        int clicks;
    };
    const Case cases[] = {
        {"interactable", [](Node*, Node*) {}, 1},
        {"own flag off", [](Node* b, Node*) { b->GetComponent<Button>()->interactable = false; }, 0},
        {"group not interactable",
         [](Node*, Node* p) { p->AddComponent<CanvasGroup>()->interactable = false; }, 0},
        {"component disabled", [](Node* b, Node*) { b->GetComponent<Button>()->setEnabled(false); }, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new World per case keeps a group or flag set by one case from reaching the next, and
        // leaves a single node named Play for the tap to find.
        World w;
        Node* panel = w.runtime.CreateNode("Panel", w.canvas()->node());
        Node* b = w.runtime.CreateNode("Play", panel);
        b->sizeDelta = {300, 120};
        // The image is the raycast target; without one the tap would have nothing to land on.
        b->AddComponent<Image>();
        auto* button = b->AddComponent<Button>();
        int clicks = 0;
        button->onClick.AddListener([&] { ++clicks; });
        // Runs once the Button exists, because two of the setups fetch it with GetComponent.
        k.setup(b, panel);
        w.Tap("Play");
        EXPECT_EQ(clicks, k.clicks);
    }
}

// A control asked once keeps answering from the groups above it as they are now: groups that come,
// go, move or change their flags after the first question count at the next one.
TEST_F(ControlsTest, InteractableFollowsTheGroupsAboveAfterAsking) {
    // What the case lambdas work on. They capture nothing, so that they convert to plain function
    // pointers, and reach the world through w.
    struct Scene {
        World& w;
        Node *open, *locked, *button;
    };
    struct Case {
        const char* name;
        void (*before)(Scene&);
        bool interactableBefore;
        void (*change)(Scene&);
        bool interactableAfter;
    };
    auto none = [](Scene&) {};
    const Case cases[] = {
        {"a locking group added above", none, true,
         [](Scene& s) { s.open->AddComponent<CanvasGroup>()->interactable = false; }, false},
        {"moved under a locked panel", none, true, [](Scene& s) { s.button->SetParent(s.locked); }, false},
        {"moved out of a locked panel", [](Scene& s) { s.button->SetParent(s.locked); }, false,
         [](Scene& s) { s.button->SetParent(s.open); }, true},
        {"a group above turns locking", [](Scene& s) { s.open->AddComponent<CanvasGroup>(); }, true,
         [](Scene& s) { s.open->GetComponent<CanvasGroup>()->interactable = false; }, false},
        {"the locking group disabled", [](Scene& s) { s.button->SetParent(s.locked); }, false,
         [](Scene& s) { s.locked->GetComponent<CanvasGroup>()->setEnabled(false); }, true},
        {"the locking group destroyed", [](Scene& s) { s.button->SetParent(s.locked); }, false,
         [](Scene& s) { s.w.runtime.Destroy(s.locked->GetComponent<CanvasGroup>()); }, true},
        {"the next group on a node takes over",
         [](Scene& s) {
             // The first group, left at its defaults, is the one that counts while both are
             // present, so the control starts interactable. Destroying it leaves the locking group
             // in charge.
             s.open->AddComponent<CanvasGroup>();
             s.open->AddComponent<CanvasGroup>()->interactable = false;
         },
         true, [](Scene& s) { s.w.runtime.Destroy(s.open->GetComponent<CanvasGroup>()); }, false},
        {"a group on the control's own node", none, true,
         [](Scene& s) { s.button->AddComponent<CanvasGroup>()->interactable = false; }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        World w;
        // The two panels are siblings; the button is created under Open below, once Locked has its
        // group.
        Scene s{w, w.runtime.CreateNode("Open", w.canvas()->node()),
                w.runtime.CreateNode("Locked", w.canvas()->node()), nullptr};
        s.locked->AddComponent<CanvasGroup>()->interactable = false;
        s.button = w.runtime.CreateNode("Play", s.open);
        s.button->AddComponent<Image>();
        auto* button = s.button->AddComponent<Button>();
        k.before(s);
        w.Frames(1);
        EXPECT_EQ(button->IsInteractable(), k.interactableBefore);
        k.change(s);
        // Asked again with no frame in between, so the change must count at once. That includes
        // Destroy, which removes the component only at the end of the frame.
        EXPECT_EQ(button->IsInteractable(), k.interactableAfter);
        w.Frames(1);
        // The frame carries out any pending destroy, and the answer must not change because of it.
        EXPECT_EQ(button->IsInteractable(), k.interactableAfter);
    }
}

TEST_F(ControlsTest, ButtonTintsItsGraphicByState) {
    Node* b = Make("Button", {300, 120});
    auto* image = b->AddComponent<Image>();
    image->color = {1, 0, 0, 1};
    auto* button = b->AddComponent<Button>();
    world.Frames(1);
    // The state colour goes into tint, a field apart from color.
    EXPECT_EQ(image->tint, button->colors.normalColor);
    world.Press(b);
    EXPECT_EQ(image->tint, button->colors.pressedColor);
    world.Release();
    button->interactable = false;
    world.Frames(1);
    EXPECT_EQ(image->tint, button->colors.disabledColor);
    EXPECT_EQ(image->color, (Color{1, 0, 0, 1}));  // the scene's own colour is left alone
}

TEST_F(ControlsTest, SliderFollowsPressAndDragAndMovesItsFill) {
    Node* s = Make("Music", {1000, 60});
    s->AddComponent<Image>();
    Node* fillArea = Stretched("Fill Area", s);
    Node* fill = Stretched("Fill", fillArea);
    auto* slider = s->AddComponent<Slider>();
    slider->fillRect = fill;
    std::vector<float> changes;
    slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });

    // The canvas is 1080 wide, so its centre is at x = 540 and a 1000 wide slider starts at 40. A
    // press at 40 + 250 is a quarter of the way along: 0.25.
    float left = 540 - 500;
    world.Press(Vec2{left + 250, 960});
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    world.MoveTo(Vec2{left + 750, 990});  // off the slider vertically: dragging still counts
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    // Twice the slider's width from its left edge, so the value is clamped to 1.
    world.MoveTo(Vec2{left + 2000, 960});
    world.Release();
    EXPECT_FLOAT_EQ(slider->value(), 1.f);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 1.f);
    // One event each for 0.25, 0.75 and 1; the release adds none.
    ASSERT_EQ(changes.size(), 3u);

    slider->setValue(1.f);  // unchanged: no event
    // Silent for listeners only: the fill still moves to the new value.
    slider->SetValueWithoutNotify(0.5f);
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.5f);
    // Clamped to 0, and the listener receives the clamped value, not -3.
    slider->setValue(-3.f);
    EXPECT_EQ(changes.back(), 0.f);
}

TEST_F(ControlsTest, ToggleFlipsOnTapAndShowsItsMark) {
    Node* t = Make("Notifications", {120, 120});
    t->AddComponent<Image>();
    // The mark covers the middle of the toggle and is a raycast target itself. The first tap lands
    // on it and bubbles up to the toggle; once the mark is disabled, the second lands on the
    // toggle's own image.
    Node* mark = Make("Checkmark", {80, 80}, t);
    auto* markImage = mark->AddComponent<Image>();
    auto* toggle = t->AddComponent<Toggle>();
    toggle->graphic = markImage;
    std::vector<bool> changes;
    toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    world.Tap(t);
    // The toggle starts on, so the first tap turns it off. The mark is hidden by disabling its
    // image; its node stays active.
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(markImage->enabled());
    world.Tap(t);
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST_F(ControlsTest, DropdownOpensAListAndPicksAnOption) {
    Node* d = Make("Language", {600, 100});
    d->anchoredPosition = {0, 300};
    d->AddComponent<Image>();
    Node* caption = Stretched("Label", d);
    auto* captionText = caption->AddComponent<Text>();
    auto* dropdown = d->AddComponent<Dropdown>();
    dropdown->captionText = captionText;
    dropdown->AddOptions({"English", "Deutsch", "français", "العربية"});
    // Adding options to an empty dropdown already shows the first one in the caption.
    EXPECT_EQ(captionText->text, "English");
    std::vector<int> changes;
    dropdown->onValueChanged.AddListener([&](int v) { changes.push_back(v); });

    world.Tap(d);
    ASSERT_TRUE(dropdown->IsExpanded());
    Node* items = dropdown->listNode()->Find("Viewport/Items");
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->childCount(), 4);
    // Items stand in option order, so child 2 is the third option and gives value 2.
    world.Tap(items->GetChild(2));
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(captionText->text, "français");

    world.Tap(d);
    // The dropdown spans x from 240 to 840, so x = 100 is well to its left.
    world.Press(Vec2{100, 100});  // outside the list: closes it, changes nothing
    world.Release();
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(changes, (std::vector<int>{2}));
    // IsExpanded turns false at once, but the list node may stay until a frame has run.
    world.Frames(1);
    EXPECT_EQ(root->Find("Dropdown List"), nullptr);
}

// Scene templates are copied with Instantiate: a copy's controls must point into the copy.
TEST_F(ControlsTest, CopiesOfATemplatePointIntoTheCopy) {
    Node* tmpl = Make("Template", {600, 80});
    tmpl->AddComponent<Image>();
    Node* fill = Stretched("Fill", tmpl);
    fill->AddComponent<Image>();
    Node* label = Stretched("Label", tmpl);
    auto* text = label->AddComponent<Text>();
    auto* slider = tmpl->AddComponent<Slider>();
    // fillRect refers to a node and captionText to a component, so the copy has to remap both
    // kinds of reference.
    slider->fillRect = fill;
    auto* dropdown = tmpl->AddComponent<Dropdown>();
    dropdown->captionText = text;
    dropdown->AddOptions({"a", "b"});
    world.Frames(1);

    Node* copy = world.runtime.Instantiate(tmpl, root);
    world.Frames(1);
    auto* s = copy->GetComponent<Slider>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->fillRect.get(), copy->Find("Fill"));
    // The test sets no targetGraphic; the copy's slider must still end up with the image on its
    // own node.
    EXPECT_EQ(s->targetGraphic.get(), copy->GetComponent<Image>());
    EXPECT_EQ(copy->GetComponent<Dropdown>()->captionText.get(), copy->Find("Label")->GetComponent<Text>());
    s->setValue(0.25f);
    EXPECT_FLOAT_EQ(copy->Find("Fill")->anchorMax.x, 0.25f);
    // Stretched left this anchor at 1; the template's own slider, at value 0, pulled it to 0. A
    // 0.25 here would mean the copy still drove the template's fill.
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.f);  // the template is untouched
}

TEST_F(ControlsTest, FadeAndFillTweensTargetTheComponent) {
    Node* n = Make("Watch", {100, 100});
    auto* image = n->AddComponent<Image>();
    image->type = Image::Type::Filled;
    image->fillAmount = 0;
    auto* group = n->AddComponent<CanvasGroup>();
    // With linear easing over one second, half a second gives half the change. The tolerance of
    // 0.02 allows for a step that ends slightly off the half second.
    DOFillAmount(image, 1, 1).SetEase(Ease::Linear);
    DOFade(group, 0, 1).SetEase(Ease::Linear);
    DOColor(image, Color{0, 0, 1, 1}, 1).SetEase(Ease::Linear);
    world.Step(0.5f);
    EXPECT_NEAR(image->fillAmount, 0.5f, 0.02f);
    EXPECT_NEAR(group->alpha, 0.5f, 0.02f);
    EXPECT_NEAR(image->color.r, 0.5f, 0.02f);
    // Kill returns how many tweens it stopped for that target. The target is the component, so the
    // group's fade on the same node survives.
    EXPECT_EQ(DOTween::Kill(image), 2);  // fill and colour; the group's fade is its own
    EXPECT_TRUE(DOTween::IsTweening(group));
    // Destroying the node must also end the fade that still targets its group, although nothing
    // kills that tween explicitly.
    world.runtime.Destroy(n);
    world.Frames(2);
    EXPECT_FALSE(DOTween::IsTweening(group));
}
