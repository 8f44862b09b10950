#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/UpdateSchedule.h"
#include "tests/support/World.h"

using namespace vimo;

namespace {

struct Host : Component {
    void Nothing() {}
};

struct RoutineTest : ::testing::Test {
    World world;
    // Members are initialised in declaration order: the node needs the world and the host needs
    // the node, so these three must stay in this order.
    Node* node = world.runtime.CreateNode("Host");
    Host* host = node->AddComponent<Host>();
    std::vector<std::string> trace;
    long long frame() const { return world.runtime.time.frameCount; }
    void Mark(const std::string& what) { trace.push_back(what + "@" + std::to_string(frame())); }
};

}  // namespace

TEST_F(RoutineTest, ZeroWaitsResumeNextFrameNeverTheSame) {
    auto r = [this]() -> Routine {
        Mark("start");
        co_await WaitSeconds(0);
        Mark("seconds0");
        co_await NextFrame();
        Mark("next");
        co_await WaitUntil([] { return true; });
        Mark("until");
    };
    world.Frames(1);  // frame 1
    host->StartCoroutine(r());
    world.Frames(3);
    // Waits that are already satisfied still cost a frame each: zero seconds and a true predicate
    // end in the frame after they began, just like NextFrame.
    EXPECT_EQ(trace, (std::vector<std::string>{"start@1", "seconds0@2", "next@3", "until@4"}));
}

TEST_F(RoutineTest, NestedRoutineResumesParentInTheFrameItEnds) {
    auto child = [this]() -> Routine {
        Mark("child-start");
        co_await NextFrame();
        Mark("child-end");
    };
    auto parent = [this, child]() -> Routine {
        Mark("parent-start");
        // The child starts at once, in the parent's frame, and its end resumes the parent within
        // the same frame. The two children thus cost one frame each: the parent starts in frame 1
        // and ends in frame 3.
        co_await child();
        Mark("parent-after");
        co_await child();
        Mark("parent-end");
    };
    world.Frames(1);
    host->StartCoroutine(parent());
    world.Frames(3);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"parent-start@1", "child-start@1", "child-end@2", "parent-after@2",
                                        "child-start@2", "child-end@3", "parent-end@3"}));
}

TEST_F(RoutineTest, WaitSecondsScaledAndRealtime) {
    world.runtime.time.timeScale = 0.5f;
    int scaledDone = -1, realDone = -1;
    auto scaled = [&]() -> Routine {
        co_await WaitSeconds(0.5f);
        scaledDone = static_cast<int>(frame());
    };
    auto real = [&]() -> Routine {
        co_await WaitSecondsRealtime(0.5f);
        realDone = static_cast<int>(frame());
    };
    host->StartCoroutine(scaled());
    host->StartCoroutine(real());
    world.Frames(120);
    // Half a second of real time is 30 frames of 1/60 s. At time scale 0.5 each frame adds 1/120 s
    // of scaled time, so the other wait takes 60.
    EXPECT_EQ(realDone, 30);
    EXPECT_EQ(scaledDone, 60);
}

TEST_F(RoutineTest, StoppingEndsTheRoutineAndItsNestedChild) {
    int steps = 0;
    bool childDestroyed = false;
    struct Guard {
        bool* flag;
        // The child's loop never returns, so this runs when the child's coroutine frame is
        // destroyed, which is what the flag proves.
        ~Guard() { *flag = true; }
    };
    auto child = [&]() -> Routine {
        Guard g{&childDestroyed};
        for (;;) {
            ++steps;
            co_await NextFrame();
        }
    };
    auto parent = [&]() -> Routine { co_await child(); };
    auto handle = host->StartCoroutine(parent());
    world.Frames(3);
    EXPECT_TRUE(handle.running());
    // Takes effect inside the call: the checks below hold before another frame runs.
    host->StopCoroutine(handle);
    EXPECT_FALSE(handle.running());
    EXPECT_TRUE(childDestroyed);
    int at = steps;
    world.Frames(3);
    EXPECT_EQ(steps, at);
}

TEST_F(RoutineTest, OwnerLifecycleEndsRoutines) {
    // Destroying the owner ends its routines at the end of the frame; deactivating its node ends them
    // at once; starting one on an inactive node is refused with a log line.
    int ticks = 0;
    auto loop = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    };
    host->StartCoroutine(loop());
    world.Frames(2);
    world.runtime.Destroy(node);
    world.Frames(1);
    int at = ticks;
    world.Frames(3);
    EXPECT_EQ(ticks, at);
    EXPECT_EQ(world.runtime.RunningRoutineCount(), 0);

    Node* other = world.runtime.CreateNode("Other");
    auto* h2 = other->AddComponent<Host>();
    h2->StartCoroutine(loop());
    other->SetActive(false);
    EXPECT_EQ(world.runtime.RunningRoutineCount(), 0);
    EXPECT_FALSE(h2->StartCoroutine(loop()));
    EXPECT_EQ(world.log.Count("inactive"), 1);
}

TEST_F(RoutineTest, RoutineMayStopItselfOrDestroyItsOwner) {
    int after = 0;
    auto body = [&]() -> Routine {
        co_await NextFrame();
        // The fixture's node and host dangle from here on, so the rest of the test must not touch
        // them.
        world.runtime.DestroyImmediate(node);  // frees the component that owns this very routine
        ++after;                               // the frame is still valid until we suspend
        co_await NextFrame();
        ++after;
    };
    host->StartCoroutine(body());
    // Enough frames for the second wait to end if the routine were still scheduled, so a count of
    // 1 shows it was dropped.
    world.Frames(4);
    EXPECT_EQ(after, 1);
}

TEST_F(RoutineTest, FixedUpdateWaitAndWaitForRoutine) {
    std::vector<long long> fixedSteps;
    auto work = [&]() -> Routine {
        for (int i = 0; i < 3; ++i) {
            co_await WaitForFixedUpdate{};
            fixedSteps.push_back(world.runtime.time.fixedStepCount);
        }
    };
    auto worker = host->StartCoroutine(work());
    long long waitedUntil = -1;
    auto waiter = [&]() -> Routine {
        co_await WaitForRoutine{worker};
        waitedUntil = frame();
    };
    host->StartCoroutine(waiter());
    world.Frames(10);
    // Each wait lasts exactly one fixed step, so no step count is skipped or seen twice.
    EXPECT_EQ(fixedSteps, (std::vector<long long>{1, 2, 3}));
    EXPECT_GT(waitedUntil, 0);
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutineWithALogLine) {
    bool survivor = false;
    auto thrower = []() -> Routine {
        // Waiting first moves the throw out of StartCoroutine and into a frame, where the runtime
        // resumes the routine.
        co_await NextFrame();
        throw std::runtime_error("boom");
    };
    auto other = [&]() -> Routine {
        co_await WaitSeconds(0.1f);
        survivor = true;
    };
    host->StartCoroutine(thrower());
    host->StartCoroutine(other());
    world.Step(0.2f);
    EXPECT_TRUE(survivor);
    EXPECT_EQ(world.log.Count("boom"), 1);
}

TEST_F(RoutineTest, AwaitingATweenGoesOnAfterItCompletesOrIsKilled) {
    Node* ball = world.runtime.CreateNode("Ball");
    Tween endless;
    auto steps = [&]() -> Routine {
        co_await DOScale(ball, 2.f, 0.1f);  // 6 frames
        Mark("moved");
        co_await Tween{};  // no tween: goes on at once
        Mark("empty");
        endless = DOScale(ball, 3.f, 0.5f).SetLoops(-1, LoopType::Yoyo);
        co_await endless;
        Mark("killed");
    };
    world.Frames(1);  // frame 1
    host->StartCoroutine(steps());
    // Frames 2 to 7 are the tween's six. The routine learns of the end in frame 8, so the scale is
    // already final while the trace is still empty.
    world.Frames(6);  // the scale tween ends in frame 7
    EXPECT_FLOAT_EQ(ball->localScale.x, 2);
    EXPECT_TRUE(trace.empty());
    world.Frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"moved@8", "empty@8"}));
    world.Frames(30);
    EXPECT_EQ(trace.size(), 2u);  // an endless loop is waited for until it is killed
    endless.Kill();
    world.Frames(1);
    EXPECT_EQ(trace.back(), "killed@" + std::to_string(frame()));
}

// What a waiting predicate captures lives as long as the wait: the predicate is the only owner of
// the counter once the caller lets go, is still called on it every frame, and frees it when done.
// (Named first: written inside the co_await, GCC 12 destroys the lambda twice and frees it early.)
TEST_F(RoutineTest, AWaitingPredicateKeepsWhatItCapturesUntilItHolds) {
    auto counter = std::make_shared<int>(0);
    std::weak_ptr<int> watch = counter;
    auto r = [this](std::shared_ptr<int> mine) -> Routine {
        // Counts its own calls and holds on the third alone: a further call would make the counter
        // 4 and the result false, so the wait must end at the first true.
        auto holds = [mine] { return ++*mine == 3; };
        co_await WaitUntil(holds);
        Mark("done");
    };
    host->StartCoroutine(r(std::move(counter)));
    world.Frames(1);
    ASSERT_FALSE(watch.expired());
    world.Frames(5);
    EXPECT_EQ(trace.size(), 1u);
    EXPECT_TRUE(watch.expired());
}

// The app's loop sleeps on SecondsUntilDue when a frame showed nothing, so an answer too late
// would freeze a timed step and one too early only costs frames: each case pins the exact wait.
TEST_F(RoutineTest, SecondsUntilDueIsTheNearestTimedStep) {
    world.Frames(1);
    EXPECT_EQ(world.runtime.SecondsUntilDue(), std::numeric_limits<double>::infinity());
    // A disabled component waits to start until something enables it: nothing is due for it.
    node->AddComponent<Host>()->setEnabled(false);
    world.Frames(2);
    EXPECT_EQ(world.runtime.SecondsUntilDue(), std::numeric_limits<double>::infinity());

    struct Case {
        const char* name;
        float timeScale;
        std::function<void()> start;
        double due;
    };
    const Case cases[] = {
        {"scaled wait", 1, [this] { host->StartCoroutine([]() -> Routine { co_await WaitSeconds(2); }()); },
         2},
        {"scaled wait at half speed", 0.5f,
         [this] { host->StartCoroutine([]() -> Routine { co_await WaitSeconds(2); }()); }, 4},
        {"real-time wait at half speed", 0.5f,
         [this] { host->StartCoroutine([]() -> Routine { co_await WaitSecondsRealtime(3); }()); }, 3},
        {"delayed call", 1, [this] { host->Invoke(&Host::Nothing, 1.5f); }, 1.5},
        {"nearest of two", 1,
         [this] {
             host->Invoke(&Host::Nothing, 5);
             host->StartCoroutine([]() -> Routine { co_await WaitSeconds(0.5f); }());
         },
         0.5},
        {"a frame wait", 1,
         [this] {
             host->StartCoroutine([]() -> Routine {
                 for (;;) co_await NextFrame();
             }());
         },
         0},
        {"a polled condition", 1,
         [this] { host->StartCoroutine([]() -> Routine { co_await WaitUntil([] { return false; }); }()); },
         0},
        {"a tween", 1, [this] { DOScale(node, 2.f, 1); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.runtime.time.timeScale = c.timeScale;
        c.start();
        world.Frames(1);  // what starts begins in the next frame
        // The step that started it may already count against the wait.
        double due = world.runtime.SecondsUntilDue();
        EXPECT_LE(due, c.due + 1e-6);
        EXPECT_GE(due, c.due - 2.0 * World::kFrame / c.timeScale - 1e-6);
        host->StopAllCoroutines();
        host->CancelInvoke();
        world.runtime.tweens.Kill(node);
        world.Frames(1);
        EXPECT_EQ(world.runtime.SecondsUntilDue(), std::numeric_limits<double>::infinity());
    }
}

namespace {
struct Polling : Component {
    void Update() override {}
};
struct Scheduled : Component, UpdateSchedule {
    double due = 2.5;
    void Update() override {}
    double SecondsUntilUpdateDue() const override { return due; }
};
struct ScheduledSystem : System, UpdateSchedule {
    double SecondsUntilUpdateDue() const override { return 4; }
};
}  // namespace

// Updates and systems count towards the wait too: an Update that cannot say when it acts is looked
// at kUpdatePollSeconds apart, one that can is asked, and one not running asks for nothing.
TEST_F(RoutineTest, SecondsUntilDueAsksTheUpdatesAndSystems) {
    const double never = std::numeric_limits<double>::infinity();
    Node* other = world.runtime.CreateNode("Other");
    ScheduledSystem system;
    struct Case {
        const char* name;
        std::function<void()> add, remove;
        double due;
    };
    Scheduled* scheduled = nullptr;
    const Case cases[] = {
        {"a polled Update", [&] { other->AddComponent<Polling>(); },
         [&] { world.runtime.Destroy(other->GetComponent<Polling>()); }, kUpdatePollSeconds},
        {"a scheduled Update", [&] { scheduled = other->AddComponent<Scheduled>(); },
         [&] { world.runtime.Destroy(scheduled); }, 2.5},
        {"a scheduled Update on an inactive node",
         [&] {
             scheduled = other->AddComponent<Scheduled>();
             world.Frames(1);
             other->SetActive(false);
         },
         [&] {
             other->SetActive(true);
             world.runtime.Destroy(scheduled);
         },
         never},
        {"a scheduled system", [&] { world.runtime.AddSystem(&system); },
         [&] { world.runtime.RemoveSystem(&system); }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.add();
        world.Frames(1);
        EXPECT_EQ(world.runtime.SecondsUntilDue(), c.due);
        c.remove();
        world.Frames(1);
        EXPECT_EQ(world.runtime.SecondsUntilDue(), never);
    }
}
