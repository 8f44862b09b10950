// Callbacks that reach back into the engine while it walks its own lists: tweens killed or created
// from OnComplete, components added while waking, objects destroyed while others start, teardown.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "tests/support/World.h"

using namespace vimo;

namespace {

// Runs whatever the test hands it at a given hook.
struct Hook : Component {
    std::function<void(Hook&)> onAwake, onEnable, onDisable, onStart, onDestroy;
    int awakes = 0, enables = 0, disables = 0, starts = 0, destroys = 0;
    void Awake() override {
        ++awakes;
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override {
        ++enables;
        if (onEnable) onEnable(*this);
    }
    void OnDisable() override {
        ++disables;
        if (onDisable) onDisable(*this);
    }
    void Start() override {
        ++starts;
        if (onStart) onStart(*this);
    }
    void OnDestroy() override {
        ++destroys;
        if (onDestroy) onDestroy(*this);
    }
};

struct Plain : Component {};

struct LifetimeTest : ::testing::Test {
    World world;
    Runtime& rt = world.runtime;
};

}  // namespace

// ---- tweens ------------------------------------------------------------------------------------

TEST_F(LifetimeTest, KillWithCompleteSurvivesOnCompleteChainsThatCreateAndKill) {
    Node* a = rt.CreateNode("A");
    Node* b = rt.CreateNode("B");
    DOScale(b, 2.f, 1.f);
    int completes = 0, chained = 0;
    // Enough tweens that a creation from a callback grows the manager's list mid-walk.
    for (int i = 0; i < 7; ++i)
        DOScale(a, 3.f, 1.f).OnComplete([&] {
            ++completes;
            DOTween::Kill(b);  // a nested kill while the outer one is still walking
            DOScale(a, 4.f, 0.5f).OnComplete([&] { ++chained; });
        });
    world.Step(World::kFrame);
    EXPECT_EQ(DOKill(a, true), 7);
    EXPECT_EQ(completes, 7);
    EXPECT_FALSE(DOTween::IsTweening(b));
    EXPECT_EQ(rt.tweens.ActiveCount(), 7);  // the chained ones run from here
    world.Step(0.6f);
    EXPECT_EQ(chained, 7);
    EXPECT_FLOAT_EQ(a->localScale.x, 4);
}

TEST_F(LifetimeTest, OnKillThatCreatesTweensWhileTheNodeIsDestroyed) {
    Node* a = rt.CreateNode("A");
    Node* other = rt.CreateNode("Other");
    int spawned = 0;
    for (int i = 0; i < 4; ++i)
        DOScale(a, 3.f, 1.f).OnKill([&] { DOScale(other, 2.f, 0.1f).OnComplete([&] { ++spawned; }); });
    world.Step(World::kFrame);
    rt.DestroyImmediate(a);
    world.Step(0.2f);
    EXPECT_EQ(spawned, 4);
}

TEST_F(LifetimeTest, KillOfOneTargetLeavesOtherTweensUntouched) {
    // Another target's kill in the same frame neither reads start values early, nor applies
    // anything, nor completes a zero-length tween before the tween update.
    Node* n = rt.CreateNode("N");
    Node* other = rt.CreateNode("Other");
    int completes = 0, updates = 0;
    DOScale(n, 3.f, 1.f).SetEase(Ease::Linear).OnUpdate([&] { ++updates; });
    DOAnchorPosX(n, 50.f, 0.f).OnComplete([&] { ++completes; });
    DOTween::Kill(other);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(updates, 0);
    n->localScale = {2, 2, 2};  // set up after the tween was made, before it starts
    world.Step(0.5f);
    EXPECT_EQ(completes, 1);
    EXPECT_NEAR(n->localScale.x, 2.5f, 0.02f);
}

TEST_F(LifetimeTest, OnUpdateMayReplaceOrClearItself) {
    Node* n = rt.CreateNode("N");
    int first = 0, second = 0;
    Tween cleared = DOScale(n, 2.f, 1.f);
    cleared.OnUpdate([&, cleared]() mutable {
        ++first;
        cleared.OnUpdate(nullptr);
    });
    Tween replaced = DOAnchorPosX(n, 10.f, 1.f);
    replaced.OnUpdate([&, replaced]() mutable {
        ++first;
        replaced.OnUpdate([&] { ++second; });
    });
    world.Frames(3);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 2);
}

// ---- routines ----------------------------------------------------------------------------------

TEST_F(LifetimeTest, StoppedRoutineWhoseLocalsStartAnotherOnTheWayOut) {
    // A scope guard in a routine hands over to a clean-up routine when the routine is torn down.
    Node* keeper = rt.CreateNode("Keeper");
    auto* cleaner = keeper->AddComponent<Plain>();
    int cleanups = 0;
    auto cleanup = [&]() -> Routine {
        ++cleanups;
        co_await NextFrame();
    };
    struct Guard {
        std::function<void()> onExit;
        ~Guard() { onExit(); }
    };
    auto guarded = [&]() -> Routine {
        Guard g{[&] { cleaner->StartCoroutine(cleanup()); }};
        for (;;) co_await NextFrame();
    };
    Node* n = rt.CreateNode("N");
    auto* owner = n->AddComponent<Plain>();
    for (int i = 0; i < 8; ++i) owner->StartCoroutine(guarded());
    world.Step(World::kFrame);
    owner->StopAllCoroutines();
    EXPECT_EQ(cleanups, 8);
    world.Step(World::kFrame);
    EXPECT_EQ(rt.RunningRoutineCount(), 0);
}

// ---- components --------------------------------------------------------------------------------

TEST_F(LifetimeTest, StartThatDestroysAnotherStarterAtOnce) {
    for (bool viaSceneLoad : {false, true}) {
        SCOPED_TRACE(viaSceneLoad);
        rt.RegisterScene("Other", [](Runtime& r) { r.CreateNode("Fresh"); });
        Node* first = rt.CreateNode("First");
        first->dontDestroyOnLoad = true;  // the scene load takes the victim, not the caller
        Node* second = rt.CreateNode("Second");
        auto* killer = first->AddComponent<Hook>();
        auto* victim = second->AddComponent<Hook>();
        Ref<Hook> victimRef = victim;
        killer->onStart = [&, second, viaSceneLoad](Hook&) {
            if (viaSceneLoad)
                rt.LoadSceneNow("Other");
            else
                rt.DestroyImmediate(second);
        };
        world.Step(World::kFrame);
        EXPECT_FALSE(victimRef);
        world.Step(World::kFrame);
        rt.DestroyImmediate(first);
    }
}

TEST_F(LifetimeTest, AwakeAndOnEnableMayAddComponentsToTheirNode) {
    Node* n = rt.CreateNode("N");
    n->SetActive(false);
    auto* h = n->AddComponent<Hook>();
    auto* after = n->AddComponent<Hook>();  // still to be woken when the list grows
    h->onAwake = [](Hook& self) {
        self.node()->AddComponent<Plain>();
        self.node()->AddComponent<Plain>();
    };
    h->onEnable = [](Hook& self) { self.node()->AddComponent<Plain>(); };
    n->SetActive(true);
    EXPECT_EQ(n->components().size(), 5u);
    EXPECT_EQ(h->awakes, 1);
    EXPECT_EQ(h->enables, 1);
    EXPECT_EQ(after->awakes, 1);
}

TEST_F(LifetimeTest, OnEnableAndOnDisableMayDestroyLaterSiblingsAtOnce) {
    // The first item of a list, as it is switched on or off with the list, drops the placeholders
    // after it.
    auto dropOthers = [](Hook& self) {
        Node* list = self.node()->parent();
        while (list->childCount() > 1) self.runtime().DestroyImmediate(list->GetChild(1));
    };
    for (bool enabling : {true, false}) {
        SCOPED_TRACE(enabling);
        Node* list = rt.CreateNode("List");
        auto* first = rt.CreateNode("First", list)->AddComponent<Hook>();
        for (int i = 0; i < 3; ++i) rt.CreateNode("Placeholder", list)->AddComponent<Plain>();
        if (enabling) list->SetActive(false);
        (enabling ? first->onEnable : first->onDisable) = dropOthers;
        list->SetActive(enabling);
        EXPECT_EQ(list->childCount(), 1);
        rt.DestroyImmediate(list);
    }
}

TEST_F(LifetimeTest, SecondCopyDestroysItsOwnNodeAtOnceWhileWaking) {
    // Awake or OnEnable of a duplicate single instance removes its node immediately, whether it
    // wakes at the end of a build or as its node is switched on.
    auto selfDestroy = [](Hook& self) { self.runtime().DestroyImmediate(self.node()); };
    for (int hook = 0; hook < 2; ++hook)
        for (bool onActivation : {false, true}) {
            SCOPED_TRACE(hook * 10 + onActivation);
            Node* parent = rt.CreateNode("Parent");
            if (onActivation)
                parent->SetActive(false);
            else
                rt.BeginBuild();
            Node* n = rt.CreateNode("Copy", parent);
            rt.CreateNode("Child", n)->AddComponent<Hook>();
            n->AddComponent<Plain>();
            auto* h = n->AddComponent<Hook>();
            n->AddComponent<Hook>();
            (hook == 0 ? h->onAwake : h->onEnable) = selfDestroy;
            if (onActivation)
                parent->SetActive(true);
            else
                rt.EndBuild();
            EXPECT_EQ(parent->childCount(), 0);
            world.Step(World::kFrame);
            rt.DestroyImmediate(parent);
        }
}

TEST_F(LifetimeTest, DeactivatingDuringAwakeHoldsBackTheRest) {
    Node* n = rt.CreateNode("N");
    Node* child = rt.CreateNode("Child", n);
    n->SetActive(false);
    auto* first = n->AddComponent<Hook>();
    auto* second = n->AddComponent<Hook>();
    auto* inChild = child->AddComponent<Hook>();
    first->onAwake = [](Hook& self) { self.node()->SetActive(false); };
    n->SetActive(true);
    EXPECT_EQ(first->awakes, 1);
    EXPECT_EQ(second->awakes, 0);
    EXPECT_EQ(inChild->enables, 0);
    first->onAwake = nullptr;
    n->SetActive(true);
    EXPECT_EQ(second->awakes, 1);
    EXPECT_EQ(inChild->enables, 1);
    EXPECT_EQ(first->enables, 1);
    n->SetActive(false);
    EXPECT_EQ(inChild->disables, 1);
    EXPECT_EQ(first->disables, 1);
}

TEST_F(LifetimeTest, OnDestroyThatDestroysAnotherQueuedObjectAtOnce) {
    for (bool components : {false, true}) {
        SCOPED_TRACE(components);
        Node* ball = rt.CreateNode("Ball");
        Node* ring = rt.CreateNode("Ring");
        auto* b = ball->AddComponent<Hook>();
        auto* r = ring->AddComponent<Hook>();
        b->onDestroy = [ring](Hook& self) { self.runtime().DestroyImmediate(ring); };
        if (components) {
            rt.Destroy(b);
            rt.Destroy(r);
        } else {
            rt.Destroy(ball);
            rt.Destroy(ring);
        }
        world.Step(World::kFrame);
        EXPECT_EQ(rt.Find("Ring"), nullptr);
        if (components) rt.DestroyImmediate(ball);
    }
}

TEST_F(LifetimeTest, OnDestroyThatDestroysItsParentAtOnce) {
    Node* row = rt.CreateNode("Row");
    Node* ball = rt.CreateNode("Ball", row);
    int labelDestroys = 0, rowDestroys = 0;
    rt.CreateNode("Label", ball)->AddComponent<Hook>()->onDestroy = [&](Hook&) { ++labelDestroys; };
    row->AddComponent<Hook>()->onDestroy = [&](Hook&) { ++rowDestroys; };
    ball->AddComponent<Hook>()->onDestroy = [row](Hook& self) { self.runtime().DestroyImmediate(row); };
    rt.Destroy(ball);
    world.Step(World::kFrame);
    EXPECT_EQ(rt.Find("Row"), nullptr);
    EXPECT_EQ(rowDestroys, 1);
    EXPECT_EQ(labelDestroys, 1);
}

// The inner destroy has lists of its own: the outer one still takes apart and frees all of its
// subtree afterwards, once per object, however many objects the inner one had.
TEST_F(LifetimeTest, DestroyAtOnceFromOnDestroyLeavesTheOuterDestroyWhole) {
    Node* lamp = rt.CreateNode("Lamp");
    for (int i = 0; i < 5; ++i) rt.CreateNode("Bulb", lamp);
    Node* row = rt.CreateNode("Row");
    int destroys = 0;
    std::vector<Ref<Node>> balls;
    for (const char* name : {"A", "B", "C"}) {
        Node* ball = rt.CreateNode(name, row);
        ball->AddComponent<Hook>()->onDestroy = [&](Hook&) { ++destroys; };
        balls.emplace_back(ball);
    }
    row->GetChild(0)->GetComponent<Hook>()->onDestroy = [&, lamp](Hook& self) {
        ++destroys;
        self.runtime().DestroyImmediate(lamp);
    };
    rt.Destroy(row);
    world.Step(World::kFrame);
    EXPECT_EQ(rt.Find("Lamp"), nullptr);
    EXPECT_EQ(rt.Find("Row"), nullptr);
    EXPECT_EQ(destroys, 3);
    for (auto& b : balls) EXPECT_FALSE(b);
}

// ---- nodes -------------------------------------------------------------------------------------

TEST_F(LifetimeTest, InstantiateIntoItself) {
    Node* n = rt.CreateNode("Row");
    rt.CreateNode("Cell", n);
    Node* copy = rt.Instantiate(n, n);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), n);
    EXPECT_EQ(n->childCount(), 2);
    EXPECT_EQ(copy->childCount(), 1);
}

TEST_F(LifetimeTest, SetParentKeepingWorldKeepsRotation) {
    Node* parent = rt.CreateNode("Parent");
    parent->localRotationZ = 30;
    Node* child = rt.CreateNode("Child");
    child->localRotationZ = 10;
    child->anchoredPosition = {40, 0};
    child->SetParent(parent, true);
    EXPECT_NEAR(child->localRotationZ, -20, 1e-4);
    EXPECT_NEAR(child->position().x, 40, 1e-3);
    EXPECT_NEAR(child->position().y, 0, 1e-3);
    child->SetParent(nullptr, true);
    EXPECT_NEAR(child->localRotationZ, 10, 1e-4);
}

// ---- teardown ----------------------------------------------------------------------------------

TEST(RuntimeTeardown, OnDestroyMayReachOtherObjectsAndSpawnNewOnes) {
    int spawnedDestroys = 0, seen = 0;
    {
        Runtime rt;
        Node* a = rt.CreateNode("A");
        Node* b = rt.CreateNode("B");
        auto* ha = a->AddComponent<Hook>();
        auto* hb = b->AddComponent<Hook>();
        // Each one's OnDestroy touches the other through a raw pointer, as singletons do.
        ha->onDestroy = [&, hb](Hook&) { seen += hb->awakes; };
        hb->onDestroy = [&, ha](Hook&) { seen += ha->awakes; };
        // A node spawned from OnDestroy during teardown is torn down too.
        auto* spawner = rt.CreateNode("Spawner")->AddComponent<Hook>();
        spawner->onDestroy = [&](Hook& self) {
            auto* late = self.runtime().CreateNode("Late")->AddComponent<Hook>();
            late->onDestroy = [&](Hook&) { ++spawnedDestroys; };
        };
        // Destroyed with detachNow but never flushed: still gets its OnDestroy.
        auto* detached = rt.CreateNode("Detached")->AddComponent<Hook>();
        detached->onDestroy = [&](Hook&) { seen += 10; };
        rt.Destroy(detached->node(), true);
    }
    EXPECT_EQ(seen, 12);
    EXPECT_EQ(spawnedDestroys, 1);
}
