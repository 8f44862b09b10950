#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UITree.h"
#include "tests/support/World.h"

using namespace vimo;

namespace {

// Shared by all probes in all worlds and not reset by building a new World. The fixture clears it
// per test, and loops over cases clear it again themselves.
std::vector<std::string> g_log;

// Records every pointer event it gets as "<node>:<event>".
struct Probe : Component,
               IPointerDownHandler,
               IPointerUpHandler,
               IPointerEnterHandler,
               IPointerExitHandler,
               IPointerClickHandler {
    void Note(const char* what) { g_log.push_back(node()->name() + ":" + what); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
};

// Reads the polled input in Update, the way the screen manager reads the Back key.
struct KeyReader : Component {
    // Frame numbers, not just a count, so a test can tell in exactly which frame a key press
    // became visible.
    std::vector<long long> backFrames;
    bool sawPointerDown = false;
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Escape)) backFrames.push_back(Time::Current().frameCount);
        // Latched: once a press has been seen the flag stays true, so a test can check it after
        // the frame is over.
        sawPointerDown = sawPointerDown || Input::GetMouseButtonDown(0);
    }
};

// Puts `n` under a 300 x 300 mask centred at `maskAt` (canvas units from the centre), keeping where
// `n` is on screen.
void MaskAside(Node* n, Vec2 maskAt) {
    Node* mask = Runtime::Current().CreateNode("Mask", n->parent());
    mask->sizeDelta = {300, 300};
    mask->anchoredPosition = maskAt;
    mask->AddComponent<RectMask2D>();
    n->SetParent(mask, true);
}

struct EventSystemTest : ::testing::Test {
    World world;
    Node* root = nullptr;
    EventSystemTest() {
        // The log outlives a test, so entries from the previous one would otherwise come first
        // here.
        g_log.clear();
        root = world.canvas()->node();
    }
    // A 200 x 200 raycast target centred at canvas-local x (the canvas is 1080 x 1920, centred).
    Node* Box(const std::string& name, float x, Node* parent = nullptr, bool probe = true) {
        Node* n = world.runtime.CreateNode(name, parent ? parent : root);
        n->sizeDelta = {200, 200};
        n->anchoredPosition = {x, 0};
        n->AddComponent<Image>();
        // Without a probe the box can still be hit but has no handlers, which the bubbling test
        // needs.
        if (probe) n->AddComponent<Probe>();
        return n;
    }
};

}  // namespace

TEST_F(EventSystemTest, DragAcrossThreeNodesEntersEachAndReleasesToThePressedOne) {
    Node* a = Box("A", -300);
    Node* b = Box("B", 0);
    Node* c = Box("C", 300);
    // The press belongs to A for the whole drag, so A gets the up although the pointer is over C.
    // C sees only its enter, and nobody gets a click.
    world.Drag({a, b, c});
    EXPECT_EQ(g_log, (std::vector<std::string>{"A:enter", "A:down", "A:exit", "B:enter", "B:exit", "C:enter",
                                               "A:up"}));
}

TEST_F(EventSystemTest, ClickOnlyWhenReleasedOverThePressedNode) {
    Node* a = Box("A", -300);
    Node* b = Box("B", 300);
    struct Case {
        const char* name;
        // Null stands for a detour: the pointer goes to B and returns to A before the release.
        Node* releaseOver;
        bool click;
    };
    for (const Case& k :
         {Case{"same node", a, true}, Case{"other node", b, false}, Case{"back again", nullptr, true}}) {
        SCOPED_TRACE(k.name);
        // The nodes and the world are reused by all three cases, so the counts below are only
        // right if the log starts empty each time.
        g_log.clear();
        world.Press(a);
        if (k.releaseOver) {
            world.MoveTo(k.releaseOver);
        } else {
            world.MoveTo(b);
            world.MoveTo(a);  // leaving and coming back still clicks
        }
        world.Release();
        int clicks = static_cast<int>(std::count(g_log.begin(), g_log.end(), "A:click"));
        EXPECT_EQ(clicks, k.click ? 1 : 0);
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "B:click"), 0);
        EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "A:up"), 1);
    }
}

TEST_F(EventSystemTest, SecondFingerIsIgnored) {
    Node* a = Box("A", -300);
    Node* b = Box("B", 0);
    Node* c = Box("C", 300);
    EventSystem& es = world.events();
    // The second argument is the pointer's id. Finger 0 goes down in a frame of its own, so it
    // already holds the press when finger 1 arrives.
    es.QueuePointerDown(World::ScreenCenter(a), 0);
    world.Frames(1);
    es.QueuePointerDown(World::ScreenCenter(b), 1);
    es.QueuePointerMove(World::ScreenCenter(c), 1);
    es.QueuePointerUp(World::ScreenCenter(c), 1);
    world.Frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A:enter", "A:down"}));
    EXPECT_EQ(Input::touchCount(), 1);
    // Both events are applied in one frame, yet in order and each with its own hover changes: the
    // move gives A:exit and B:enter, the up over A gives B:exit and A:enter before up and click.
    // The final A:exit follows because a lifted finger no longer hovers.
    es.QueuePointerMove(World::ScreenCenter(b), 0);
    es.QueuePointerUp(World::ScreenCenter(a), 0);
    world.Frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A:enter", "A:down", "A:exit", "B:enter", "B:exit", "A:enter",
                                               "A:up", "A:click", "A:exit"}));
    // With the first finger lifted, a finger that is not down moves nothing.
    g_log.clear();
    es.QueuePointerMove(World::ScreenCenter(c), 1);
    world.Frames(1);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(EventSystemTest, PressGoesToTheTopMostTargetThatTakesRaycasts) {
    struct Case {
        const char* name;
        void (*setup)(Node* under, Node* over);
        const char* expected;
    };
    const Case cases[] = {
        {"drawn last wins", [](Node*, Node*) {}, "Over:down"},
        {"inactive is skipped", [](Node*, Node* over) { over->SetActive(false); }, "Under:down"},
        {"not a raycast target",
         [](Node*, Node* over) { over->GetComponent<Image>()->raycastTarget = false; }, "Under:down"},
        {"group lets the pointer through",
         [](Node*, Node* over) { over->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, "Under:down"},
        {"scaled to nothing",
         [](Node*, Node* over) {
             over->localScale = {0, 0, 1};
         },
         "Under:down"},
        {"invisible still blocks", [](Node*, Node* over) { over->GetComponent<Image>()->color.a = 0; },
         "Over:down"},
        {"sibling order decides", [](Node* under, Node*) { under->SetAsLastSibling(); }, "Under:down"},
        // A ring drawn by the ball above, reaching over the one below: as a plain image it takes the
        // press, as a decoration it lets the press through.
        {"ring image takes the press",
         [](Node*, Node* over) {
             over->GetComponent<Image>()->raycastTarget = false;
             Runtime::Current().CreateNode("Ring", over)->AddComponent<Image>();
         },
         "Over:down"},
        {"ring decoration lets it through",
         [](Node*, Node* over) {
             over->GetComponent<Image>()->raycastTarget = false;
             Image::AddDecoration(Runtime::Current().CreateNode("Ring", over));
         },
         "Under:down"},
        // A ball that has not yet come down into the board: cut off by the board's mask, the part of
        // it outside the board takes no press.
        {"outside its mask",
         [](Node*, Node* over) {
             MaskAside(over, {300, 0});
         },
         "Under:down"},
        {"inside its mask",
         [](Node*, Node* over) {
             MaskAside(over, {100, 0});
         },
         "Over:down"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        World w;
        g_log.clear();
        Node* canvas = w.canvas()->node();
        auto box = [&](const char* name) {
            Node* n = w.runtime.CreateNode(name, canvas);
            n->sizeDelta = {300, 300};
            n->AddComponent<Image>();
            n->AddComponent<Probe>();
            return n;
        };
        Node* under = box("Under");
        Node* over = box("Over");
        k.setup(under, over);
        w.Press(Vec2{540, 960});
        ASSERT_FALSE(g_log.empty());
        EXPECT_EQ(g_log.back(), k.expected);
    }
}

// Drawing and raycasts both walk the root canvases in this order: by sorting order, and in root
// order among equal orders. The walk reuses the caller's vector, so a second call must start afresh.
TEST(RootCanvases, GoBySortingOrderThenRootOrder) {
    World w;
    // Sorted by order this gives D (-1), then B and E (0), then A, C and F (1). Within equal
    // orders the creation sequence is kept, hence "DBEACF".
    const std::pair<const char*, int> made[] = {{"A", 1}, {"B", 0}, {"C", 1}, {"D", -1}, {"E", 0}, {"F", 1}};
    for (auto [name, order] : made) Canvas::Create(w.runtime, name)->sortingOrder = order;
    Canvas::Create(w.runtime, "Hidden")->node()->SetActive(false);
    std::vector<Canvas*> out;
    for (int pass = 0; pass < 2; ++pass) {
        UITree::RootCanvases(w.runtime, out);
        std::string names;
        // Only one-letter names are collected, so the comparison covers just the six canvases from
        // the table.
        for (Canvas* c : out)
            if (c->node()->name().size() == 1) names += c->node()->name();
        EXPECT_EQ(names, "DBEACF") << "pass " << pass;
    }
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandlerAndRotationIsRespected) {
    Node* ball = Box("Ball", 0);
    ball->localRotationZ = 45;
    Node* label = Box("Label", 0, ball, /*probe=*/false);  // a raycast target without handlers
    // The label covers the middle of the ball and is hit first. With no handlers of its own, it
    // passes the events up, and they are logged under the ball's name.
    label->sizeDelta = {80, 80};
    world.Press(Vec2{540, 960});
    world.Release();
    EXPECT_EQ(g_log, (std::vector<std::string>{"Ball:enter", "Ball:down", "Ball:up", "Ball:click"}));
    // The corner of the unrotated square lies outside the rotated one.
    g_log.clear();
    // The point is 95 right and 95 up or down from the centre, inside an unrotated square with
    // half side 100. Turned by 45 degrees, the square's corners lie on the axes at about 141, and
    // 95 + 95 = 190 is beyond its edge.
    world.Press(Vec2{540 + 95, 960 + 95});
    EXPECT_EQ(g_log, (std::vector<std::string>{"Ball:exit"}));  // the mouse leaves it, presses nothing
}

TEST_F(EventSystemTest, InputIsAppliedAtTheStartOfTheNextStep) {
    auto* reader = world.runtime.CreateNode("Reader")->AddComponent<KeyReader>();
    Node* a = Box("A", 0);
    world.Frames(1);
    world.events().QueuePointerDown(World::ScreenCenter(a));
    world.events().QueueKeyDown(KeyCode::Escape);
    EXPECT_TRUE(g_log.empty());  // queued, not applied
    // Number of the frame that will apply the queue; it has to be taken before that frame runs.
    long long frame = world.runtime.time.frameCount + 1;
    world.Frames(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"A:enter", "A:down"}));
    EXPECT_TRUE(reader->sawPointerDown);  // the Update of the same frame saw it
    EXPECT_EQ(Input::mousePosition(), Vec3(World::ScreenCenter(a)));
    world.events().QueueKeyUp(KeyCode::Escape);
    // These are frames + 1 and + 2 after the first press. The key goes up in them and no new press
    // is seen, so Back() lands on frame + 3.
    world.Frames(2);
    world.Back();
    EXPECT_EQ(reader->backFrames, (std::vector<long long>{frame, frame + 3}));
}

TEST_F(EventSystemTest, KeysOfOneFrameAreListedInTheOrderPressed) {
    // A script may press several keys, the same one twice, before a frame runs.
    for (KeyCode k : {KeyCode::RightArrow, KeyCode::Space, KeyCode::RightArrow}) {
        world.events().QueueKeyDown(k);
        // Releasing between presses lets the second RightArrow count as a press of its own,
        // although no frame runs in between.
        world.events().QueueKeyUp(k);
    }
    world.Frames(1);
    EXPECT_EQ(world.events().keysDownInOrder(),
              (std::vector<KeyCode>{KeyCode::RightArrow, KeyCode::Space, KeyCode::RightArrow}));
    // The list covers a single frame; one more frame without input must leave it empty.
    world.Frames(1);
    EXPECT_TRUE(world.events().keysDownInOrder().empty());
}

TEST_F(EventSystemTest, DestroyedTargetsGetNothingMore) {
    Node* a = Box("A", 0);
    world.Press(a);
    // Destroyed while it still holds the press: the release that follows must produce no up, click
    // or exit for it.
    world.runtime.Destroy(a);
    world.Frames(1);
    world.Release();
    EXPECT_EQ(g_log, (std::vector<std::string>{"A:enter", "A:down"}));
}

TEST_F(EventSystemTest, AFastMoveEntersEveryNodeOnItsWay) {
    // Five small targets in a row, 75 units wide and 5 apart; one move jumps from the first to
    // the last, at several screen sizes.
    struct Case {
        int w, h;
    };
    for (Case k : {Case{1080, 1920}, Case{540, 960}, Case{2160, 3840}}) {
        SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h));
        g_log.clear();
        Screen::Metrics(world.runtime) = {k.w, k.h, 420};
        // Runs a frame with the new screen size before the boxes are laid out and their screen
        // positions are used.
        world.Frames(1);
        Node* row = world.runtime.CreateNode("Row", root);
        std::vector<Node*> boxes;
        for (int i = 0; i < 5; ++i) {
            Node* n =
                Box(std::string(1, static_cast<char>('A' + i)), -320.f + 80.f * static_cast<float>(i), row);
            n->sizeDelta = {75, 75};
            boxes.push_back(n);
        }
        world.Press(boxes[0]);
        // One jump with no positions in between. B, C and D can only be logged if the path from A
        // to E is followed, and their order must be that of the path.
        world.MoveTo(boxes[4]);
        world.Release();
        EXPECT_EQ(g_log,
                  (std::vector<std::string>{"A:enter", "A:down", "A:exit", "B:enter", "B:exit", "C:enter",
                                            "C:exit", "D:enter", "D:exit", "E:enter", "A:up"}));
        // Removed at once, so the next size starts without old boxes under the new row or under
        // the resting pointer.
        world.runtime.DestroyImmediate(row);
    }
    EXPECT_FALSE(world.events().multiTouchEnabled);  // one pointer, as the game expects
}

TEST_F(EventSystemTest, TapByNamePrefersTheActiveNodeAndFailsOnAHiddenOne) {
    Node* hiddenPanel = world.runtime.CreateNode("Panel", root);  // found first, depth first
    Box("Play", 0, hiddenPanel);
    hiddenPanel->SetActive(false);
    // The active node comes second in the tree, so a lookup that stops at the first match would
    // hit the hidden one.
    Box("Play", 300);
    world.Tap("Play");
    EXPECT_EQ(g_log.back(), "Play:click");
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "Play:click"), 1);

    Box("Shop", -300)->SetActive(false);
    // The macro passes only if the statement raises exactly one non-fatal failure containing this
    // text. Tap must therefore report through the test framework and return, not throw or abort.
    EXPECT_NONFATAL_FAILURE(world.Tap("Shop"), "the only node named 'Shop' is hidden");
    EXPECT_NONFATAL_FAILURE(world.Tap("Nothing"), "no node named 'Nothing'");
}

TEST(WorldAudio, TestsHearTheClipsThatExist) {
    World world;
    auto* audio = world.runtime.GetService<AudioDevice>();
    ASSERT_EQ(audio, &world.audio);
    audio->PlayOneShot(0, "Sounds/pop", 1);
    audio->Play(1, "Sounds/levelup", 1, 0.5f);
    audio->PlayOneShot(0, "Sounds/no-such-clip", 1);
    world.Step(0.6f);
    EXPECT_EQ(world.SoundsHeard(), (std::vector<std::string>{"Sounds/pop", "Sounds/levelup"}));
    // A missing clip is not counted as heard, but it must leave exactly one log entry naming its
    // path.
    EXPECT_EQ(world.log.Count("Sounds/no-such-clip"), 1);
}

namespace {

// Which node a walk over every node of every root canvas, in drawing order, leaves as the last one
// whose raycast target holds the point: what Raycast must answer however it gets there.
void WalkForHit(Node* n, const Mat2D& parent, Vec2 p, Node*& hit) {
    if (!n->activeSelf() || n->destroyRequested()) return;
    if (auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled() && !g->blocksRaycasts) return;
    Mat2D m = parent * UITree::LocalMatrix(*n);
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-12f) return;
    if (auto* mask = n->GetComponent<RectMask2D>();
        mask && mask->enabled() && !RectMask2D::ScreenBox(*n, m).Contains(p))
        return;
    Vec2 local = m.Inverse().Apply(p);
    for (auto& c : n->components())
        if (auto* g = c->As<Graphic>(); g && g->raycastTarget && g->enabled() && !g->destroyRequested() &&
                                        g->IsRaycastLocationValid(local, n->rect()))
            hit = n;
    for (Node* ch : n->children()) WalkForHit(ch, m, p, hit);
}

Node* HitByWalkingEverything(Runtime& rt, Vec2 p) {
    std::vector<Canvas*> canvases;
    UITree::RootCanvases(rt, canvases);
    Node* hit = nullptr;
    for (Canvas* c : canvases)
        if (c->viewport().Contains(p)) WalkForHit(c->node(), Mat2D{}, p, hit);
    return hit;
}

}  // namespace

// Raycast keeps what it learnt of the tree from one call to the next. Whatever a scene changes in
// between, through the runtime or by writing a field, the answer stays the one a full walk gives.
TEST_F(EventSystemTest, RaycastsFollowEveryChangeOfTheScene) {
    Runtime& rt = world.runtime;
    Node* a = Box("A", -150);
    Node* b = Box("B", 0);
    Node* c = Box("C", 150);
    Node* inner = Box("Inner", 50, b);
    Node* top = Canvas::Create(rt, "Top")->node();
    Node* popup = Box("Popup", 100, top);
    popup->sizeDelta = {600, 150};
    Node* extra = nullptr;
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"as built", [] {}},
        {"a box added over the others", [&] { extra = Box("Extra", -50); }},
        {"the top canvas put below", [&] { top->GetComponent<Canvas>()->sortingOrder = -1; }},
        {"switched off", [&] { extra->SetActive(false); }},
        {"no longer a target", [&] { c->GetComponent<Image>()->raycastTarget = false; }},
        {"its image disabled", [&] { a->GetComponent<Image>()->setEnabled(false); }},
        {"a group lets the pointer through", [&] { b->AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
        {"the group blocks again", [&] { b->GetComponent<CanvasGroup>()->blocksRaycasts = true; }},
        {"brought to the front", [&] { a->SetAsLastSibling(); }},
        {"its image enabled again", [&] { a->GetComponent<Image>()->setEnabled(true); }},
        {"moved",
         [&] {
             a->anchoredPosition = {120, 40};
         }},
        {"resized",
         [&] {
             b->sizeDelta = {420, 120};
         }},
        {"a child moved to another parent", [&] { inner->SetParent(c, true); }},
        {"scaled to nothing",
         [&] {
             c->localScale = {0, 1, 1};
         }},
        {"scaled back and turned",
         [&] {
             c->localScale = {1, 1, 1};
             c->localRotationZ = 45;
         }},
        {"masked",
         [&] {
             MaskAside(b, {250, 0});
         }},
        {"the top canvas on top again", [&] { top->GetComponent<Canvas>()->sortingOrder = 5; }},
        {"destroyed at once", [&] { rt.DestroyImmediate(popup); }},
        {"an image destroyed at the frame's end",
         [&] {
             rt.Destroy(a->GetComponent<Image>());
             world.Frames(1);
         }},
        {"a node destroyed at the frame's end",
         [&] {
             rt.Destroy(b);
             world.Frames(1);
         }},
        {"a copy made",
         [&] {
             rt.Instantiate(c, root)->anchoredPosition = {-200, -30};
         }},
        {"the other canvas switched off", [&] { top->SetActive(false); }},
    };
    EventSystem& es = world.events();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        int hits = 0;
        for (float x = 200; x <= 880; x += 20)
            for (float y = 760; y <= 1160; y += 20) {
                Node* want = HitByWalkingEverything(rt, {x, y});
                hits += want != nullptr;
                ASSERT_EQ(es.Raycast({x, y}), want) << x << ", " << y;
            }
        EXPECT_GT(hits, 0);
    }
}
