/*
 * Checks in which frame each routine of CoroutineManager acts, ends or completes, with a World
 * stepped by hand in frames of 1/60 s. Starting a routine runs it at once up to its first wait and
 * later frames resume it, so a test counts frames from the start. Times add up whole frames, the
 * starting one included, which is why a length is rounded up to a frame. The later tests cover who
 * hosts a routine, its owner or a shared manager made on demand, and what happens when that host
 * is destroyed, its scene goes or the program quits.
 */
#include "libs/utilities/CoroutineManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "libs/utilities/CoroutineManagerExtensions.h"
#include "libs/utilities/TimeHelper.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

class Host : public Component {};

class RoutinesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host = world.runtime.CreateNode("Host")->AddComponent<Host>();
        world.Frames(1);  // from here on every frame, the current one included, lasts 1/60 s
    }
    long long frame() const { return world.runtime.time.frameCount; }
    // The host owns a routine started here, so destroying the host's node ends it.
    RoutineHandle Start(Routine r) { return CoroutineManagerExtensions::StartCoroutine(std::move(r), host); }

    World world;
    Host* host = nullptr;
};

// The frame (counted from the one in which the routine starts) in which an action runs.
struct DelayCase {
    std::string name;
    std::function<Routine(CoroutineManager::Action)> build;
    long long expectedFrame;
};

TEST_F(RoutinesTest, DelayedActionsRunInTheExpectedFrame) {
    const auto never = [] { return false; };
    const auto always = [] { return true; };
    // A wait in seconds lasts at least one frame even at 0, while a wait of 0 or fewer frames runs
    // the action inside Start. The custom clock counts 0.5 s a frame: 0.5 is below 1 at the first
    // resume, and 1.0 is reached at the second. The interrupt condition is asked before the first
    // wait, so one that is already true gives frame 0.
    const std::vector<DelayCase> cases = {
        {"zero seconds waits one frame", [](auto a) { return CoroutineManager::RunDelayedCoroutine(0, a); },
         1},
        {"negative seconds waits one frame",
         [](auto a) { return CoroutineManager::RunDelayedCoroutine(-3, a); }, 1},
        // The starting frame counts: 1/60 at the start, the 4th resume has 4/60 >= 0.06.
        {"0.06 s", [](auto a) { return CoroutineManager::RunDelayedCoroutine(0.06f, a); }, 4},
        {"interrupt already true skips the wait",
         [always](auto a) { return CoroutineManager::RunDelayedCoroutine(10, a, always); }, 0},
        {"false interrupt does not shorten",
         [never](auto a) { return CoroutineManager::RunDelayedCoroutine(0.06f, a, never); }, 4},
        {"custom clock",
         [](auto a) { return CoroutineManager::RunDelayedCoroutine(1, a, nullptr, [] { return 0.5f; }); }, 2},
        {"zero frames runs at once",
         [](auto a) { return CoroutineManager::RunDelayedInFramesCoroutine(a, 0); }, 0},
        {"negative frames runs at once",
         [](auto a) { return CoroutineManager::RunDelayedInFramesCoroutine(a, -2); }, 0},
        {"three frames", [](auto a) { return CoroutineManager::RunDelayedInFramesCoroutine(a, 3); }, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const long long start = frame();
        std::vector<long long> ranAt;
        Start(c.build([&] { ranAt.push_back(frame() - start); }));
        // Goes past the latest expected frame, 4, so that a second run of the action would show in
        // the size.
        world.Frames(10);
        ASSERT_EQ(ranAt.size(), 1u);
        EXPECT_EQ(ranAt[0], c.expectedFrame);
    }
}

TEST_F(RoutinesTest, UnscaledDelayRunsWhileTheGameIsFrozen) {
    world.runtime.time.timeScale = 0;
    // The starting frame counts towards a delay, so one frame has to pass at scale 0 first;
    // otherwise the scaled delay would begin with 1/60 s.
    world.Frames(1);
    int scaled = 0, unscaled = 0;
    Start(CoroutineManager::RunDelayedCoroutine(0.06f, [&] { ++scaled; }));
    Start(CoroutineManager::RunDelayedCoroutine(
        0.06f, [&] { ++unscaled; }, nullptr, TimeHelper::UnscaledDeltaTimeFunc()));
    world.Frames(30);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
}

// The seconds wait is still running after its start and ends at the first resume; the two-frame
// wait ends at the second.
TEST_F(RoutinesTest, WaitRoutinesEndAfterTheirLength) {
    auto seconds = Start(CoroutineManager::WaitForSecondsCoroutine(0));
    auto frames = Start(CoroutineManager::WaitForFramesCoroutine(2));
    EXPECT_TRUE(seconds.running()) << "a wait of 0 s still lasts one frame";
    world.Frames(1);
    EXPECT_FALSE(seconds.running());
    EXPECT_TRUE(frames.running());
    world.Frames(1);
    EXPECT_FALSE(frames.running());
}

TEST_F(RoutinesTest, LerpGoesFromZeroToExactlyOne) {
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed steps" : "frames");
        std::vector<float> values;
        int completed = 0;
        Start(CoroutineManager::LerpCoroutine([&](float v) { values.push_back(v); },
                                              [&] {
                                                  EXPECT_FALSE(values.empty());
                                                  EXPECT_EQ(values.back(), 1.f) << "completes after the 1";
                                                  ++completed;
                                              },
                                              nullptr, nullptr, 0.25f, fixed));
        world.Frames(40);
        ASSERT_GE(values.size(), 3u);
        EXPECT_EQ(values.front(), 0.f);
        EXPECT_EQ(values.back(), 1.f);
        EXPECT_EQ(completed, 1);
        for (size_t i = 1; i + 1 < values.size(); ++i) {
            EXPECT_GT(values[i], values[i - 1]);
            EXPECT_LT(values[i], 1.f);
        }
        // Fixed steps advance by fixedDeltaTime (0.02 s), not by the 1/60 s frame.
        const float step = fixed ? 0.02f / 0.25f : (1.f / 60.f) / 0.25f;
        // The step is 0.08 for fixed steps and about 0.067 for frames. At 0.08 the length is 12.5
        // steps, so the last one would land on 1.04, yet the final value checked above is exactly
        // 1.
        EXPECT_NEAR(values[1] - values[0], step, 1e-5f);
    }
}

TEST_F(RoutinesTest, LerpOfZeroDurationCallsOneAndCompletesAtOnce) {
    std::vector<float> values;
    int completed = 0;
    Start(CoroutineManager::LerpCoroutine([&](float v) { values.push_back(v); }, [&] { ++completed; },
                                          nullptr, nullptr, 0));
    // No frame has been stepped: both calls happen inside Start, and the usual first 0 is left
    // out.
    EXPECT_EQ(values, std::vector<float>{1.f});
    EXPECT_EQ(completed, 1);
}

TEST_F(RoutinesTest, LerpWithoutActionLogsAndDoesNothing) {
    int completed = 0;
    Start(CoroutineManager::LerpCoroutine(
        nullptr, [&] { ++completed; }, nullptr, nullptr, 1));
    world.Frames(5);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(world.log.Count("LerpCoroutine --> lerpAction cannot be null!", spdlog::level::err), 1);
}

TEST_F(RoutinesTest, RunInEveryUpdateRepeatsEachFrameThenCompletes) {
    int repeats = 0, completed = 0;
    // 0.09 s: 1/60 counted at the start, ends on the 6th resume (6/60 >= 0.09).
    Start(CoroutineManager::RunInEveryUpdateForAWhileCoroutine(
        0.09f, [&] { ++repeats; }, [&] { ++completed; }));
    world.Frames(20);
    // The time is looked at once per frame: 5/60 is 0.083 and still short of 0.09, while 6/60 is
    // 0.1 and ends the routine.
    EXPECT_EQ(repeats, 6);
    EXPECT_EQ(completed, 1);
}

TEST_F(RoutinesTest, PeriodicActionRunsAtZeroAndEveryPeriodUntilTheDuration) {
    std::vector<long long> ranAt;
    int completed = 0;
    const long long start = frame();
    // A period of 0.09 s lasts 6 frames (0.1 s); actions at 0, 0.1, 0.2, 0.3, 0.4 < 0.45.
    Start(CoroutineManager::RunPeriodicallyForAWhileCoroutine(
        0.45f, 0.09f, [&] { ranAt.push_back(frame() - start); }, 0, [&] { ++completed; }));
    world.Frames(60);
    // Each period starts its count afresh and drops the excess. If the excess were carried over,
    // the second period would end at 0.18 s, in frame 11 and not 12.
    EXPECT_EQ(ranAt, (std::vector<long long>{0, 6, 12, 18, 24}));
    EXPECT_EQ(completed, 1);
}

TEST_F(RoutinesTest, PeriodicFirstDelayLastsFirstTimeDelay) {
    std::vector<long long> ranAt;
    const long long start = frame();
    // The duration is counted from the first action, not from the start; otherwise 0.15 s would be
    // over before the delay of 0.24 s is. After frame 15 comes frame 21, 0.1 s later, and then
    // frame 27, 0.2 s later, which is past the 0.15 s and gets no action.
    Start(CoroutineManager::RunPeriodicallyForAWhileCoroutine(
        0.15f, 0.09f, [&] { ranAt.push_back(frame() - start); }, 0.24f));
    world.Frames(60);
    // 0.24 s: 15th resume (15/60 >= 0.24); then the usual period of 6 frames.
    EXPECT_EQ(ranAt, (std::vector<long long>{15, 21}));
}

// How each routine treats an interrupt condition that becomes true while it runs.
struct InterruptCase {
    std::string name;
    // Builds the routine; `act` is its repeated or delayed action, `done` its completion.
    std::function<Routine(CoroutineManager::Action act, CoroutineManager::Action done,
                          CoroutineManager::Condition interrupt)>
        build;
    int actionsAfterInterrupt;
    int completions;
};

TEST_F(RoutinesTest, InterruptConditionTable) {
    using CM = CoroutineManager;
    // Lengths of 10 s, or no end at all, cannot run out in the six frames of a case, so only the
    // condition can end a routine. In the periodic routine it cuts short the current wait, and the
    // action after that wait still runs once.
    const std::vector<InterruptCase> cases = {
        {"RunDelayedCoroutine: the action runs at once",
         [](auto act, auto, auto stop) { return CM::RunDelayedCoroutine(10, act, stop); }, 1, 0},
        {"WaitForSecondsCoroutine: ends",
         [](auto, auto, auto stop) { return CM::WaitForSecondsCoroutine(10, nullptr, stop); }, 0, 0},
        {"LerpCoroutine: completes without lerp(1)",
         [](auto act, auto done, auto stop) {
             // Only a value of exactly 1 counts as an action here, so the expected 0 shows that
             // the final call is left out on an interrupt.
             return CM::LerpCoroutine(
                 [act](float v) {
                     if (v == 1.f) act();
                 },
                 done, stop, nullptr, 10);
         },
         0, 1},
        {"RunInEveryUpdateForAWhileCoroutine: ends without completing",
         [](auto act, auto done, auto stop) {
             return CM::RunInEveryUpdateForAWhileCoroutine(10, act, done, stop);
         },
         0, 0},
        {"RunPeriodicallyForAWhileCoroutine: one more action, no completion",
         [](auto act, auto done, auto stop) {
             return CM::RunPeriodicallyForAWhileCoroutine(10, 1, act, 0, done, stop);
         },
         1, 0},
        {"RunPeriodicallyForAWhileCoroutine in its first delay: one action, no completion",
         [](auto act, auto done, auto stop) {
             return CM::RunPeriodicallyForAWhileCoroutine(10, 1, act, 5, done, stop);
         },
         1, 0},
        {"RunForeverInEveryUpdateCoroutine: completes",
         [](auto act, auto done, auto stop) { return CM::RunForeverInEveryUpdateCoroutine(act, done, stop); },
         0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool interrupted = false;
        int actionsAfter = 0, completions = 0;
        auto handle = Start(c.build([&] { actionsAfter += interrupted ? 1 : 0; }, [&] { ++completions; },
                                    [&] { return interrupted; }));
        world.Frames(3);
        // Rules out a routine that ended before the condition changed, which would make the checks
        // below meaningless.
        ASSERT_TRUE(handle.running());
        interrupted = true;
        world.Frames(3);
        EXPECT_FALSE(handle.running());
        EXPECT_EQ(actionsAfter, c.actionsAfterInterrupt);
        EXPECT_EQ(completions, c.completions);
    }
}

TEST_F(RoutinesTest, OwnerlessRoutineRunsOnTheSharedManagerCreatedOnDemand) {
    EXPECT_EQ(world.runtime.Find("CoroutineManager"), nullptr);
    Ref<Host> gone = world.runtime.CreateNode("Gone")->AddComponent<Host>();
    // The frame after this lets the destruction take effect, and the Ref then tests false. The
    // routine thus gets an owner that existed once, not one that was null from the start.
    world.runtime.Destroy(gone->node());
    world.Frames(1);
    ASSERT_FALSE(gone);

    int ran = 0;
    auto handle = CoroutineManagerExtensions::StartCoroutine(
        CoroutineManager::RunDelayedInFramesCoroutine([&] { ++ran; }, 2), gone);
    ASSERT_TRUE(handle.running());
    Node* shared = world.runtime.Find("CoroutineManager");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetComponent<CoroutineManager>(), CoroutineManager::Instance());
    world.Frames(2);
    EXPECT_EQ(ran, 1);

    // Absent owner: the same host, not a second one.
    CoroutineManagerExtensions::StartCoroutine(CoroutineManager::WaitForFramesCoroutine(1), nullptr);
    EXPECT_EQ(world.runtime.FindObjectsOfType<CoroutineManager>().size(), 1u);
}

TEST_F(RoutinesTest, RoutineEndsWithItsOwnerAndStopsByHandle) {
    int repeats = 0;
    auto forever = [&] { return CoroutineManager::RunForeverInEveryUpdateCoroutine([&] { ++repeats; }); };

    auto onShared = CoroutineManagerExtensions::StartCoroutine(forever(), nullptr);
    auto onHost = Start(forever());
    world.Frames(2);
    CoroutineManagerExtensions::StopCoroutine(onShared, nullptr);
    world.runtime.Destroy(host->node());
    world.Frames(1);
    // Taken when both routines are over; either one, if still alive, would add to repeats in the
    // next three frames.
    const int after = repeats;
    world.Frames(3);
    EXPECT_EQ(repeats, after);
    EXPECT_FALSE(onShared.running());
    EXPECT_FALSE(onHost.running());
}

TEST_F(RoutinesTest, SharedManagerComesBackAfterItsSceneGoes) {
    world.runtime.RegisterScene("Other", [](Runtime&) {});
    CoroutineManager* first = CoroutineManager::Instance();
    ASSERT_NE(first, nullptr);
    world.runtime.LoadSceneNow("Other");
    // The manager is asked for again because the earlier one belonged to the scene that went; the
    // count of one shows that no old one is left beside it.
    CoroutineManager* second = CoroutineManager::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(world.runtime.FindObjectsOfType<CoroutineManager>().size(), 1u);
}

TEST(CoroutineManagerQuit, NoSharedHostWhileQuittingAndNoLeakIntoTheNextRun) {
    {
        World world;
        ASSERT_NE(CoroutineManager::Instance(), nullptr);
        world.runtime.Quit();
        EXPECT_TRUE(CoroutineManager::IsQuitting());
        EXPECT_EQ(CoroutineManager::Instance(), nullptr);
        int ran = 0;
        // With 0 frames the action would normally run inside this call, so ran staying 0 shows
        // that the routine is not even begun while quitting.
        auto handle = CoroutineManagerExtensions::StartCoroutine(
            CoroutineManager::RunDelayedInFramesCoroutine([&] { ++ran; }, 0), nullptr);
        EXPECT_FALSE(handle);
        EXPECT_EQ(ran, 0);
    }
    // The first world is gone by now, and the quitting flag has to go with it, or this run would
    // get no shared manager.
    World next;
    EXPECT_FALSE(CoroutineManager::IsQuitting());
    CoroutineManager* fresh = CoroutineManager::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->node()->runtime().FindObjectOfType<CoroutineManager>(), fresh);
}

}  // namespace
}  // namespace vimo
