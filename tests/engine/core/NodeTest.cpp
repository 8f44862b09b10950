/*
 * Drives a World's runtime through the life of nodes and components: waking, updating, pausing,
 * copying, moving and destroying. Probe components write their callbacks to one global log, which
 * the fixture empties before each test, so the order of calls across several objects can be
 * compared as a list of strings. Much of the behaviour is deferred to a frame, so whether a check
 * stands before or after Frames or Step is part of what it proves. The tests for active state and
 * rectangles instead apply a chain of changes to one tree and, after each change, compare the
 * node's answers with values worked out afresh from its fields and parents.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "tests/support/World.h"

using namespace vimo;

namespace {

// One log for every Probe, so entries from different nodes keep their relative order. It outlives
// a single test and has to be emptied between them.
std::vector<std::string> g_events;

// Records its callbacks as "tag:Callback". Deriving from Cloneable lets Instantiate copy it, and
// the tag is read at the time of the call, so it must be set before the callback whose entry
// matters.
struct Probe : Cloneable<Probe> {
    std::string tag = "?";
    int value = 0;
    Ref<Node> buddy;  // points into the same template, remapped on copy
    void Awake() override { g_events.push_back(tag + ":Awake"); }
    void OnEnable() override { g_events.push_back(tag + ":OnEnable"); }
    void Start() override { g_events.push_back(tag + ":Start"); }
    void Update() override {
        // Repeated updates in a row collapse into one entry, so a test need not know how many
        // frames a Step ran. Any other entry in between breaks the run: Update, Ping, Update is
        // logged as three.
        if (g_events.empty() || g_events.back() != tag + ":Update") g_events.push_back(tag + ":Update");
    }
    void OnDisable() override { g_events.push_back(tag + ":OnDisable"); }
    void OnDestroy() override { g_events.push_back(tag + ":OnDestroy"); }
    void OnApplicationPause(bool p) override { g_events.push_back(tag + (p ? ":Pause" : ":Resume")); }
    // Without this the copy's buddy would still point into the template. A node outside the copied
    // subtree comes back from Map unchanged.
    void RemapReferences(const CloneMap& map) override { buddy = map.Map(buddy.get()); }
    void Ping() { g_events.push_back(tag + ":Ping"); }
};

struct NodeTest : ::testing::Test {
    World world;
    NodeTest() { g_events.clear(); }
};

}  // namespace

// Components made inside a scene's build function are woken only after it has finished, which is
// why the tag assigned after AddComponent already shows in the Awake entry.
TEST_F(NodeTest, LifecycleOrderWithSceneDataSetBeforeAwake) {
    world.runtime.RegisterScene("Main", [](Runtime& rt) {
        auto* p = rt.CreateNode("A")->AddComponent<Probe>();
        p->tag = "a";  // scene data, set before Awake
        auto* hidden = rt.CreateNode("B");
        // Switched off before the component is added, so b is not woken with the scene.
        hidden->SetActive(false);
        hidden->AddComponent<Probe>()->tag = "b";
    });
    world.runtime.LoadSceneNow("Main");
    // Start is not in the list yet: it waits for the first frame.
    EXPECT_EQ(g_events, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    world.Frames(1);
    EXPECT_EQ(g_events.back(), "a:Update");
    g_events.clear();
    Node* b = world.runtime.Find("B");
    b->SetActive(true);  // wakes on first activation
    world.Frames(1);
    b->SetActive(false);
    world.runtime.SetApplicationPaused(true);
    // b:Start precedes a:Update although a is the older object, because pending Starts run before
    // the frame's updates. The pause reaches only a, since b is inactive by then.
    EXPECT_EQ(g_events, (std::vector<std::string>{"b:Awake", "b:OnEnable", "b:Start", "a:Update", "b:Update",
                                                  "b:OnDisable", "a:Pause"}));
}

// Covers both forms of Destroy: the plain one leaves the child in place until the frame ends, the
// detaching one takes it from its parent during the call.
TEST_F(NodeTest, DestroyIsDeferredUnlessDetachedAndRefsGoNull) {
    Node* parent = world.runtime.CreateNode("Parent");
    Node* child = world.runtime.CreateNode("Child", parent);
    auto* probe = child->AddComponent<Probe>();
    probe->tag = "c";
    // A Ref notices the destruction of its object, where the raw probe pointer would dangle after
    // the frame.
    Ref<Probe> ref(probe);
    world.runtime.Destroy(child);
    EXPECT_EQ(parent->childCount(), 1);  // still there until the frame ends
    EXPECT_TRUE(ref);
    world.Frames(1);
    EXPECT_EQ(parent->childCount(), 0);
    EXPECT_FALSE(ref);
    EXPECT_EQ(g_events.back(), "c:OnDestroy");

    world.runtime.CreateNode("X", parent);
    world.runtime.Destroy(parent->GetChild(0), /*detachNow=*/true);
    // No frame has run since the call, so the child was detached by Destroy itself.
    EXPECT_EQ(parent->childCount(), 0);
}

TEST_F(NodeTest, SceneLoadKeepsDontDestroyOnLoadRoots) {
    world.runtime.RegisterScene("One", [](Runtime& rt) {
        rt.CreateNode("Temp");
        rt.DontDestroyOnLoad(rt.CreateNode("Kept"));
    });
    world.runtime.RegisterScene("Two", [](Runtime& rt) { rt.CreateNode("Fresh"); });
    world.runtime.LoadSceneNow("One");
    world.runtime.LoadScene("Two");
    EXPECT_NE(world.runtime.Find("Temp"), nullptr);  // loads at the end of the frame
    world.Frames(1);
    EXPECT_EQ(world.runtime.Find("Temp"), nullptr);
    EXPECT_NE(world.runtime.Find("Kept"), nullptr);
    EXPECT_NE(world.runtime.Find("Fresh"), nullptr);
    world.runtime.LoadScene("Nowhere");
    // The unknown name is logged by the request itself, as no frame is run between the two lines.
    EXPECT_EQ(world.log.Count("Nowhere"), 1);
}

// A copy must point at its own inner nodes. The buddy set here leads from the root to its child,
// so it has to change with the copy.
TEST_F(NodeTest, InstantiateCopiesTheSubtreeAndRemapsInnerReferences) {
    Node* tpl = world.runtime.CreateNode("Ball");
    Node* label = world.runtime.CreateNode("Label", tpl);
    auto* p = tpl->AddComponent<Probe>();
    p->tag = "t";
    p->value = 7;
    p->buddy = label;
    tpl->localScale = {2, 2, 1};
    Node* copy = world.runtime.Instantiate(tpl, nullptr);
    auto* cp = copy->GetComponent<Probe>();
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->value, 7);
    EXPECT_EQ(copy->name(), "Ball(Clone)");
    EXPECT_EQ(cp->buddy.get(), copy->Find("Label"));
    EXPECT_EQ(copy->localScale, (Vec3{2, 2, 1}));

    // A reference out of the copied subtree is kept as it is, even to an object an earlier copy
    // mapped: what one copy mapped is forgotten before the next.
    Node* other = world.runtime.CreateNode("Other");
    // This buddy lies outside the subtree being copied. The label was mapped by the copy of tpl
    // just before, so a map that kept old entries would send it to the first copy's label.
    other->AddComponent<Probe>()->buddy = label;
    Node* otherCopy = world.runtime.Instantiate(other, nullptr);
    EXPECT_EQ(otherCopy->GetComponent<Probe>()->buddy.get(), label);
    Node* again = world.runtime.Instantiate(tpl, nullptr);
    // The second copy of the same template gets its own label, not that of the first copy.
    EXPECT_EQ(again->GetComponent<Probe>()->buddy.get(), again->Find("Label"));
}

TEST_F(NodeTest, InstantiateNamesEachComponentTypeItCannotCopyOnce) {
    // Having no Clone, this type is left out of the copy while the rest of the node is still
    // copied.
    struct Plain : Component {};  // no Clone()
    Node* tpl = world.runtime.CreateNode("Ball");
    tpl->AddComponent<Plain>();
    world.runtime.CreateNode("Label", tpl)->AddComponent<Plain>();
    tpl->AddComponent<Probe>();
    // Two Plain components in the template and three copies make six skips, yet the warning is
    // expected once for the type.
    for (int i = 0; i < 3; ++i) {
        Node* copy = world.runtime.Instantiate(tpl, nullptr);
        EXPECT_EQ(copy->GetComponent<Plain>(), nullptr);
        EXPECT_NE(copy->GetComponent<Probe>(), nullptr);
    }
    EXPECT_EQ(world.log.Count("Instantiate skips components of type Plain", spdlog::level::warn), 1)
        << world.log.Dump();
}

TEST_F(NodeTest, NoFrameRunsInTheBackground) {
    auto* p = world.runtime.CreateNode("P")->AddComponent<Probe>();
    p->tag = "p";
    Node* n = p->node();
    int resumed = 0;
    auto body = [&]() -> Routine {
        co_await NextFrame();
        ++resumed;
    };
    // Gets Awake and Start out of the way, so the log cleared below holds only what the pause and
    // the resume add.
    world.Frames(1);
    // A routine, a tween and a delayed call are all left pending here, each of which would move on
    // if a frame ran while paused.
    p->StartCoroutine(body());
    DOScale(n, 2.f, 0.1f);
    p->Invoke(&Probe::Ping, 0.05f);
    g_events.clear();
    long long frame = world.runtime.time.frameCount;
    double time = world.runtime.time.unscaledTime;

    world.Pause();
    // Two seconds is far beyond the 0.05 and 0.1 seconds the pending work needs, so the unchanged
    // values cannot be due to too short a wait.
    world.Step(2);
    EXPECT_EQ(g_events, (std::vector<std::string>{"p:Pause"}));
    EXPECT_EQ(world.runtime.time.frameCount, frame);
    EXPECT_EQ(world.runtime.time.unscaledTime, time);
    EXPECT_EQ(resumed, 0);
    EXPECT_FLOAT_EQ(n->localScale.x, 1);

    world.Resume();
    world.Step(0.1f);
    // Update is listed twice because the Ping due at 0.05 seconds falls between the frames of this
    // 0.1 second step and splits the run of updates.
    EXPECT_EQ(g_events, (std::vector<std::string>{"p:Pause", "p:Resume", "p:Update", "p:Ping", "p:Update"}));
    EXPECT_EQ(resumed, 1);
    EXPECT_FLOAT_EQ(n->localScale.x, 2);
}

TEST_F(NodeTest, RectTransformAnchorsAndWorldPosition) {
    Node* canvas = world.runtime.CreateNode("Canvas");
    canvas->pivot = {0, 0};
    canvas->sizeDelta = {1080, 1920};
    canvas->localScale = {0.5f, 0.5f, 1};
    Node* panel = world.runtime.CreateNode("Panel", canvas);
    panel->anchorMin = {0, 0};
    panel->anchorMax = {1, 1};
    panel->sizeDelta = {-80, -80};  // 40 units of margin on each side
    // A stretched node's size is the parent's size times the anchor span plus sizeDelta: 1080 - 80
    // = 1000 and 1920 - 80 = 1840.
    EXPECT_EQ(panel->rectSize(), (Vec2{1000, 1840}));
    Node* dot = world.runtime.CreateNode("Dot", panel);
    dot->anchorMin = dot->anchorMax = {1, 1};  // top-right corner of the panel
    dot->anchoredPosition = {-10, -10};
    // The canvas has its pivot at 0,0, so the panel reaches from 40,40 to 1040,1880. Ten units in
    // from that corner gives 1030,1870, and the canvas scale of 0.5 makes it 515,935 in the world.
    Vec3 w = dot->position();
    EXPECT_FLOAT_EQ(w.x, (1040 - 10) * 0.5f);
    EXPECT_FLOAT_EQ(w.y, (1880 - 10) * 0.5f);
    dot->setPosition({100, 100, 0});
    EXPECT_NEAR(dot->position().x, 100, 1e-3);
    EXPECT_NEAR(dot->position().y, 100, 1e-3);
    // The anchor corner is now the canvas's 1080,1920 instead of the panel's 1040,1880, so the
    // anchored position has to be recomputed for the dot to stay put.
    dot->SetParent(canvas, /*worldPositionStays=*/true);
    EXPECT_NEAR(dot->position().x, 100, 1e-3);
}

TEST_F(NodeTest, InvokeByMember) {
    auto* p = world.runtime.CreateNode("P")->AddComponent<Probe>();
    p->tag = "p";
    p->Invoke(&Probe::Ping, 0.5f);
    EXPECT_TRUE(p->IsInvoking(&Probe::Ping));
    // The call is due at 0.5 seconds: 0.4 is too early, and the 0.2 added next takes it past.
    world.Step(0.4f);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "p:Ping"), 0);
    world.Step(0.2f);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "p:Ping"), 1);
    EXPECT_FALSE(p->IsInvoking(&Probe::Ping));
    p->Invoke(&Probe::Ping, 0.1f);
    // Cancelled before its 0.1 seconds are up, so the count stays at the one call made earlier.
    p->CancelInvoke(&Probe::Ping);
    world.Step(0.3f);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "p:Ping"), 1);
}

// Saved games and replays depend on the exact draws of a seed on every platform: the generator's
// first outputs (and its 10000th, the standard check value) and our range mapping are pinned.
TEST(RandomTest, ASeedGivesTheseDrawsEverywhere) {
    Random raw(42);
    for (uint32_t expected : {1608637542u, 3421126067u, 4083286876u, 787846414u, 3143890026u})
        EXPECT_EQ(raw.Next(), expected);
    Random slots(42);
    std::vector<int> drawn;
    for (int i = 0; i < 8; ++i) drawn.push_back(slots.Range(0, 25));
    // The slots agree with scaling the raw draws pinned above: 1608637542 / 2^32 * 25 is about
    // 9.36 and gives 9, and the next draw, about 19.91, gives 19. A change to the mapping alone
    // would therefore break this list while the raw draws still pass.
    EXPECT_EQ(drawn, (std::vector<int>{9, 19, 23, 4, 18, 19, 14, 14}));
    Random f(7);
    EXPECT_FLOAT_EQ(f.Range(-1.f, 1.f), -0.84738344f);
    // Taken from the same generator after Range, so the result also depends on how much Range has
    // consumed.
    EXPECT_FLOAT_EQ(f.value(), 0.22733907f);
    Random standard;  // seed 5489
    // Discards 9999 draws, which makes the next one the 10000th.
    for (int i = 1; i < 10000; ++i) standard.Next();
    EXPECT_EQ(standard.Next(), 4123659995u);

    EXPECT_EQ(Random(1).Range(5, 5), 5);  // an empty range gives its start
    Random wide(3);
    for (int i = 0; i < 1000; ++i) {
        // The lower bound is included and the upper is not, so the possible results run from -2 to
        // 2.
        int v = wide.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
    }
}

TEST_F(NodeTest, AThrowingHandlerIsLoggedAndTheFrameGoesOn) {
    struct Faulty : Component {
        void Update() override { throw std::runtime_error("update failed"); }
    };
    // Created ahead of P, so that an exception escaping from its Update could keep p from being
    // updated at all.
    world.runtime.CreateNode("Faulty")->AddComponent<Faulty>();
    auto* p = world.runtime.CreateNode("P")->AddComponent<Probe>();
    p->tag = "p";
    Node* n = world.runtime.CreateNode("Tweened");
    DOScale(n, 2.f, 0.1f).OnComplete([] { throw std::runtime_error("complete failed"); });
    world.Step(0.2f);
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "p:Update"), g_events.end());
    // One message for each frame the runtime has counted: the component is neither dropped after
    // its first throw nor called twice.
    EXPECT_EQ(world.log.Count("Exception in Update: update failed"),
              static_cast<int>(world.runtime.time.frameCount));
    // The tween counts as finished although its callback threw, so the callback is not tried again
    // in a later frame, and the final scale is still applied.
    EXPECT_EQ(world.log.Count("complete failed"), 1);
    EXPECT_FLOAT_EQ(n->localScale.x, 2);
}

namespace {
// An interface that is not a component and sits before Component among the bases, so its part
// lies at another address than the component's: a lookup that forgot the offset would hand out a
// pointer into the wrong part.
struct Greets {
    virtual ~Greets() = default;
    virtual int Greeting() const = 0;
    int padding[3] = {1, 2, 3};
};
struct Base : Component {
    int base = 7;
};
// Greets has to stay first in the base list: it pushes the Component part away from the start of
// the object, which is what the lookups are tested against.
struct Greeter : Greets, Base {
    int Greeting() const override { return 42; }
};
struct Plain : Component {};
}  // namespace

// Lookups by type answer what dynamic_cast answers, for the class, a base, a second base and a
// type the component is not, on the first lookup of a pair and every one after it.
TEST_F(NodeTest, GetComponentFindsClassesBasesAndInterfacesAtTheirOwnAddress) {
    Node* a = world.runtime.CreateNode("A");
    Plain* plain = a->AddComponent<Plain>();
    Greeter* greeter = a->AddComponent<Greeter>();
    Node* b = world.runtime.CreateNode("B");
    Greeter* second = b->AddComponent<Greeter>();
    // Guards the test itself. Were the two parts at one address, a lookup that forgot the offset
    // would pass every check below.
    ASSERT_NE(static_cast<void*>(static_cast<Greets*>(greeter)),
              static_cast<void*>(static_cast<Component*>(greeter)));
    // The second round repeats the same lookups, so an answer remembered from the first has to be
    // as right as a fresh one, including the answer that there is none.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(a->GetComponent<Greeter>(), greeter);
        EXPECT_EQ(a->GetComponent<Base>(), static_cast<Base*>(greeter));
        EXPECT_EQ(a->GetComponent<Plain>(), plain);
        Greets* g = a->GetComponent<Greets>();
        ASSERT_EQ(g, static_cast<Greets*>(greeter));
        EXPECT_EQ(g->Greeting(), 42);
        // Same class as on A but another object: what may be reused for the type is the offset,
        // not the pointer.
        EXPECT_EQ(b->GetComponent<Greets>(), static_cast<Greets*>(second));
        EXPECT_EQ(b->GetComponent<Plain>(), nullptr);
        const Component* c = greeter;
        EXPECT_EQ(c->As<const Greets>(), static_cast<const Greets*>(greeter));
        EXPECT_EQ(static_cast<const Component*>(plain)->As<const Greets>(), nullptr);
        std::vector<Greets*> all;
        a->GetComponentsInChildren(all);
        EXPECT_EQ(all, std::vector<Greets*>{greeter});
    }
}

// activeInHierarchy is kept rather than walked: after every way a node can be switched or moved,
// each node of the tree answers what a walk up its ancestors says, and a component under a node
// switched off misses its Update.
TEST_F(NodeTest, ActiveInHierarchyFollowsEverySwitchAndMove) {
    Runtime& rt = world.runtime;
    Node* a = rt.CreateNode("A");
    Node* b = rt.CreateNode("B", a);
    Node* c = rt.CreateNode("C", b);
    Node* d = rt.CreateNode("D", c);
    Node* other = rt.CreateNode("Other");
    auto* probe = d->AddComponent<Probe>();
    probe->tag = "d";
    world.Frames(1);
    std::vector<Node*> nodes{a, b, c, d, other};
    // The reference answer, read from activeSelf alone up to the root. One switched-off ancestor
    // is enough to make it false.
    auto walked = [](const Node* n) {
        for (; n; n = n->parent())
            if (!n->activeSelf()) return false;
        return true;
    };
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // The steps run in this order on one tree, each starting from the state the previous one left,
    // so moving or removing one changes what the later ones test.
    const Step steps[] = {
        {"a root switched off", [&] { a->SetActive(false); }},
        {"a middle node switched off under it", [&] { c->SetActive(false); }},
        {"the root back on, the middle still off", [&] { a->SetActive(true); }},
        {"moved from under the inactive node to an active root", [&] { d->SetParent(other); }},
        {"the new parent switched off", [&] { other->SetActive(false); }},
        {"moved back under an active chain", [&] { d->SetParent(b); }},
        {"the middle node on again", [&] { c->SetActive(true); }},
        {"made a root", [&] { d->SetParent(nullptr); }},
        {"a subtree moved under an inactive parent", [&] { b->SetParent(other); }},
        {"a copy of the inactive subtree's inner node", [&] { nodes.push_back(rt.Instantiate(c, nullptr)); }},
        {"a copy of a switched-off node placed under an active one",
         [&] {
             // By now c lies under b, which lies under other. Switching other on first means c is
             // inactive through its own switch alone, and the copy must stay off although its new
             // parent a is active.
             other->SetActive(true);
             c->SetActive(false);
             nodes.push_back(rt.Instantiate(c, a));
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // Starts after the step has run, so nodes that a step appends to the list are checked in
        // the same round.
        for (Node* n : nodes) {
            if (n && !n->destroyRequested()) {
                EXPECT_EQ(n->activeInHierarchy(), walked(n)) << n->path();
            }
        }
    }
    g_events.clear();
    // d was an active root until now, so the move itself has to stop its updates. It was also
    // outside c when c was copied, so no copied Probe can add a "d:Update" of its own.
    d->SetParent(c);  // c is switched off
    world.Frames(2);
    EXPECT_TRUE(std::find(g_events.begin(), g_events.end(), "d:Update") == g_events.end());
    // The chain above d is now other, b and c. With c on again the whole chain is active and the
    // updates return.
    c->SetActive(true);
    world.Frames(2);
    EXPECT_TRUE(std::find(g_events.begin(), g_events.end(), "d:Update") != g_events.end());
    // Taken out of the scene at once: switched off with its subtree before the frame ends.
    rt.Destroy(b, true);
    // No frame has run since the Destroy, so the nodes can still be read. d lies two levels below
    // b, which shows that the switch reached the whole subtree.
    EXPECT_FALSE(b->activeInHierarchy());
    EXPECT_FALSE(d->activeInHierarchy());
}

// The frame's loops pass over components whose type has no Update or FixedUpdate of its own; one
// that inherits either from a base between it and Component, or that was copied with its node,
// still gets every call.
TEST_F(NodeTest, UpdatesReachInheritedAndCopiedOverrides) {
    struct Counting : Cloneable<Counting> {
        int updates = 0, fixed = 0;
        void Update() override { ++updates; }
        void FixedUpdate() override { ++fixed; }
    };
    // Declares no Update of its own. Looking only at the class itself would take it for a type
    // with nothing to call.
    struct Inheriting : Cloneable<Inheriting, Counting> {};
    struct OnlyFixed : Cloneable<OnlyFixed> {
        int fixed = 0;
        void FixedUpdate() override { ++fixed; }
    };
    // Has neither callback. It puts a component that is passed over on the node next to those that
    // must be called.
    struct Neither : Cloneable<Neither> {};
    Runtime& rt = world.runtime;
    Node* tpl = rt.CreateNode("Template");
    auto* direct = tpl->AddComponent<Counting>();
    auto* inherited = tpl->AddComponent<Inheriting>();
    auto* fixedOnly = tpl->AddComponent<OnlyFixed>();
    tpl->AddComponent<Neither>();
    Node* copy = rt.Instantiate(tpl, nullptr);
    const auto& comps = copy->components();
    // The copy keeps the components in the order they were added, which the fixed indices below
    // rely on.
    ASSERT_EQ(comps.size(), 4u);
    auto* copiedDirect = dynamic_cast<Counting*>(comps[0].get());
    auto* copiedInherited = dynamic_cast<Inheriting*>(comps[1].get());
    auto* copiedFixed = dynamic_cast<OnlyFixed*>(comps[2].get());
    ASSERT_TRUE(copiedDirect && copiedInherited && copiedFixed);
    world.Frames(1);  // Start runs before the first Update
    // The checks use differences from this point, so whatever was counted in the first frame does
    // not matter.
    const int before[] = {direct->updates, inherited->updates, copiedDirect->updates,
                          copiedInherited->updates};
    const int fixedBefore[] = {direct->fixed, inherited->fixed, fixedOnly->fixed, copiedFixed->fixed};
    // With the fixed step as long as a frame, about one FixedUpdate falls in each frame.
    rt.time.fixedDeltaTime = World::kFrame;
    world.Frames(10);
    const int after[] = {direct->updates, inherited->updates, copiedDirect->updates,
                         copiedInherited->updates};
    const int fixedAfter[] = {direct->fixed, inherited->fixed, fixedOnly->fixed, copiedFixed->fixed};
    // Index i does not name the same component in both pairs of arrays: place 2 is the copied
    // Counting for updates, but OnlyFixed for fixed steps.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i] - before[i], 10);
        // One step fewer than the ten frames is allowed, as rounding in the accumulated time can
        // push a step past the last frame.
        EXPECT_GE(fixedAfter[i] - fixedBefore[i], 9);
    }
}

namespace {

// The rect transform worked out from scratch, up the parents on every call: what every faster path
// must agree with.
Vec2 FreshSize(const Node* n) {
    // A root is given a parent size of zero, so its anchors add nothing and its size is just
    // sizeDelta.
    Vec2 ps = n->parent() ? FreshSize(n->parent()) : Vec2{0, 0};
    return {ps.x * (n->anchorMax.x - n->anchorMin.x) + n->sizeDelta.x,
            ps.y * (n->anchorMax.y - n->anchorMin.y) + n->sizeDelta.y};
}

// The node's pivot measured from its parent's pivot. With a parent, the anchors span a box inside
// the parent's rectangle and the node's own pivot picks the reference point in it. For side, both
// x anchors are 1 in a canvas 1080 wide with its pivot at 0, so that point is at x = 1080 whatever
// side's pivot is.
Vec2 FreshLocalPosition(const Node* n) {
    Vec2 ref{0, 0};
    if (const Node* p = n->parent()) {
        Vec2 ps = FreshSize(p);
        Vec2 lo{-p->pivot.x * ps.x, -p->pivot.y * ps.y};
        Vec2 amin{lo.x + n->anchorMin.x * ps.x, lo.y + n->anchorMin.y * ps.y};
        Vec2 amax{lo.x + n->anchorMax.x * ps.x, lo.y + n->anchorMax.y * ps.y};
        ref = {amin.x + (amax.x - amin.x) * n->pivot.x, amin.y + (amax.y - amin.y) * n->pivot.y};
    }
    return {ref.x + n->anchoredPosition.x, ref.y + n->anchoredPosition.y};
}

// The parent's matrix stands on the left, so a point goes through the node's own transform first
// and then through each ancestor's.
Mat2D FreshWorld(const Node* n) {
    Mat2D local = Mat2D::TRS(FreshLocalPosition(n), n->localRotationZ, {n->localScale.x, n->localScale.y});
    return n->parent() ? FreshWorld(n->parent()) * local : local;
}

void ExpectNear(Vec2 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
}

}  // namespace

// Sizes, positions and corners follow every change of a node or of any node above it, however
// the change is made: a field written directly, a move to another parent, a reorder, a copy.
TEST_F(NodeTest, RectsFollowEveryChangeOfTheNodeOrItsParents) {
    Runtime& rt = world.runtime;
    Node* canvas = rt.CreateNode("Canvas");
    canvas->pivot = {0, 0};
    canvas->sizeDelta = {1080, 1920};
    canvas->localScale = {0.5f, 0.5f, 1};
    Node* panel = rt.CreateNode("Panel", canvas);
    panel->anchorMin = {0, 0};
    panel->anchorMax = {1, 1};
    panel->sizeDelta = {-80, -80};
    Node* row = rt.CreateNode("Row", panel);
    // Stretched across the panel but with both y anchors at the middle: 1000 - 20 = 980 wide, and
    // 150 high whatever the panel's height.
    row->anchorMin = {0, 0.5f};
    row->anchorMax = {1, 0.5f};
    row->sizeDelta = {-20, 150};
    Node* cell = rt.CreateNode("Cell", row);
    cell->anchorMin = {0, 0};
    cell->anchorMax = {0.25f, 1};
    cell->pivot = {0, 1};
    Node* dot = rt.CreateNode("Dot", cell);
    dot->anchorMin = dot->anchorMax = {1, 1};
    dot->sizeDelta = {10, 10};
    Node* side = rt.CreateNode("Side", canvas);
    // The other way round: a fixed width of 200 at the right edge, and a height of 1920 - 400 =
    // 1520 that follows the canvas.
    side->anchorMin = {1, 0};
    side->anchorMax = {1, 1};
    side->sizeDelta = {200, -400};
    std::vector<Node*> nodes{canvas, panel, row, cell, dot, side};
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // The changes add up from row to row. The first row does nothing, so the layout as built is
    // checked too, and its values have been read once before anything changes.
    const Step steps[] = {
        {"as built", [] {}},
        {"the root resized",
         [&] {
             // Only the canvas is written, yet the panel must shrink to 720 - 80 = 640 wide, and
             // the nodes below it must follow.
             canvas->sizeDelta = {720, 1280};
         }},
        {"a middle node's margin changed", [&] { panel->sizeDelta.x = -300; }},
        {"a middle node re-anchored",
         [&] {
             row->anchorMax = {0.5f, 0.9f};
         }},
        {"a parent's pivot moved",
         [&] {
             panel->pivot = {1, 0};
         }},
        {"a parent moved",
         [&] {
             panel->anchoredPosition = {33, -12};
         }},
        {"a parent scaled and turned",
         [&] {
             // Uneven scale above a turned child gives a world matrix with shear, which cannot be
             // described by one angle and two scales. That is why the matrix entries themselves
             // are compared below.
             row->localScale = {2, 0.5f, 1};
             cell->localRotationZ = 30;
         }},
        {"moved to another parent", [&] { cell->SetParent(side); }},
        {"moved back, keeping its place on screen", [&] { cell->SetParent(row, true); }},
        {"sized with its anchors",
         [&] {
             // The setters write the node's own fields, and the fresh values are computed from
             // those. This row therefore checks that the getters agree afterwards, not that the
             // size is 300 by 40.
             cell->SetSizeWithCurrentAnchors({300, 40});
         }},
        {"placed in world space",
         [&] {
             dot->setPosition({100, 200, 0});
         }},
        {"placed in its parent",
         [&] {
             dot->setLocalPosition({-5, 7, 0});
         }},
        {"reordered", [&] { row->SetAsFirstSibling(); }},
        {"made a root", [&] { row->SetParent(nullptr, true); }},
        {"put back under a resized parent",
         [&] {
             row->SetParent(panel);
             // Changed after row has come back, so row must follow its parent again: the panel is
             // now 720 * 0.9 - 300 = 348 wide and 1280 * 0.8 - 80 = 944 high.
             panel->anchorMin = {0.1f, 0.2f};
         }},
        {"a copy of a subtree", [&] { nodes.push_back(rt.Instantiate(row, side)); }},
        {"the copy's parent changed",
         [&] {
             side->sizeDelta = {500, 0};
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        for (Node* n : nodes) {
            SCOPED_TRACE(n->path());
            const Vec2 size = FreshSize(n);
            ExpectNear(n->rectSize(), size, "rectSize");
            // The rectangle is measured from the node's own pivot, so its lower corner is minus
            // the pivot's share of the size.
            ExpectNear(n->rect().min(), {-n->pivot.x * size.x, -n->pivot.y * size.y}, "rect");
            ExpectNear(n->localPosition().xy(), FreshLocalPosition(n), "localPosition");
            const Mat2D m = FreshWorld(n);
            // A node's position is where its pivot lands in the world, which is the translation
            // part of the matrix.
            ExpectNear(n->position().xy(), {m.tx, m.ty}, "position");
            const Mat2D got = n->localToWorld();
            ExpectNear({got.a, got.b}, {m.a, m.b}, "localToWorld");
            ExpectNear({got.c, got.d}, {m.c, m.d}, "localToWorld");
            Vec2 corners[4];
            n->GetWorldCorners(corners);
            // The far corner depends on size, pivot and the whole matrix at once, so it catches
            // one of them being out of date while the others are right.
            ExpectNear(corners[2], m.Apply({(1 - n->pivot.x) * size.x, (1 - n->pivot.y) * size.y}),
                       "top-right corner");
            if (const Node* p = n->parent()) {
                // These variants are handed the parent's size by the caller. Given the freshly
                // computed one, they must agree with the getters that find it themselves; a root
                // has no parent size to hand over and is left out.
                const Vec2 ps = FreshSize(p);
                ExpectNear(n->rectSizeIn(ps), size, "rectSizeIn");
                ExpectNear(n->localPositionIn(ps).xy(), FreshLocalPosition(n), "localPositionIn");
            }
        }
    }
}
