/*
 * Drives PeltaTimer through a simulated runtime, where time moves only when a test steps a frame,
 * and checks the seconds it counts against those it stores. The fixture puts a memory store behind
 * the timer and reads or writes the same entry directly, so a test can plant a value before
 * StartTimer and see what was saved afterwards. The tests follow the count through start, pause,
 * stop and reset, through long frames and scene loads, and into a second runtime. Two kinds of
 * pause are kept apart: one from the application and one through SetIsPaused, which differ in what
 * they store and in how the next frame counts.
 */
#include "libs/utilities/PeltaTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/services/MemoryPreferenceStore.h"
#include "libs/storage/PlayerPrefsExtensions.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

class PeltaTimerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world.runtime.SetService<PreferenceStore>(&store);
        timer = PeltaTimer::Instance();
        ASSERT_NE(timer, nullptr);
    }
    // Gives -1 while the entry has not been written, which tells "nothing stored" apart from a
    // stored zero.
    int32_t stored() { return PlayerPrefsExtensions::GetFromPlayerPrefs<int32_t>(store, key, -1); }
    void Store(int32_t v) { PlayerPrefsExtensions::SetToPlayerPrefs<int32_t>(store, v, key); }

    const std::string key = PeltaTimer::TIMER_SAVE_KEY;
    MemoryPreferenceStore store;  // outlives the runtime that uses it
    World world;
    PeltaTimer* timer = nullptr;
};

TEST_F(PeltaTimerTest, ContinuesFromTheStoredSecondsAndResetStoresZero) {
    Store(120);
    timer->StartTimer();
    EXPECT_EQ(timer->SecondsPast(), 120);
    world.Frames(61);  // a little more than one second
    EXPECT_EQ(timer->SecondsPast(), 121);

    timer->ResetTimer();
    EXPECT_EQ(timer->SecondsPast(), 0);
    EXPECT_EQ(stored(), 0);
    EXPECT_FALSE(timer->IsStarted());
    // The reset has also stopped the timer, so two more seconds of frames must add nothing.
    world.Frames(120);
    EXPECT_EQ(timer->SecondsPast(), 0);
}

// A window at rest sleeps until the runtime has something due: the count asks for a frame at each
// whole second and no more often, and still counts every second.
TEST_F(PeltaTimerTest, AtRestItWakesTheLoopOnceASecondAndCountsEachOne) {
    timer->StartTimer();
    // This frame already counts towards the first second, so from here the tenth second is 10 -
    // kFrame away, as the check below expects.
    world.Frames(1);
    const double start = world.runtime.time.unscaledTime;
    int wakes = 0;
    // The bound on wakes ends the loop if the count ever stalls.
    while (timer->SecondsPast() < 10 && wakes < 1000) {
        // As the window's loop sleeps: in whole milliseconds, at least a display refresh.
        double sleep = std::ceil(std::max(world.runtime.SecondsUntilDue(), 1.0 / 60) * 1000) / 1000;
        world.runtime.Step(static_cast<float>(sleep));
        ++wakes;
    }
    EXPECT_NEAR(world.runtime.time.unscaledTime - start, 10 - World::kFrame, 0.01);
    EXPECT_LE(wakes, 10);
    // Paused, it asks for nothing.
    timer->SetIsPaused(true);
    EXPECT_EQ(world.runtime.SecondsUntilDue(), std::numeric_limits<double>::infinity());
}

TEST_F(PeltaTimerTest, ATamperedMaximumCountStaysWithoutOverflowing) {
    // The count starts at the largest value an int32_t holds, so adding even one of the seconds
    // stepped below would overflow it.
    Store(std::numeric_limits<int32_t>::max());
    timer->StartTimer();
    world.Step(2.1f);
    EXPECT_EQ(timer->SecondsPast(), std::numeric_limits<int32_t>::max());
}

TEST_F(PeltaTimerTest, ALongFrameIsCaughtUpOneSecondPerFrame) {
    timer->StartTimer();
    // One frame adds at most one second and the rest is carried over: 3.5 s gives 1 with 2.5 left,
    // and the next two short frames bring 2 and 3. After that only 0.5 s and the four short frames
    // remain, too little for another second.
    world.runtime.Step(3.5f);
    std::vector<int32_t> seconds{timer->SecondsPast()};
    for (int i = 0; i < 4; ++i) {
        world.runtime.Step(1.f / 60.f);
        seconds.push_back(timer->SecondsPast());
    }
    EXPECT_EQ(seconds, (std::vector<int32_t>{1, 2, 3, 3, 3}));
    EXPECT_NEAR(timer->Fraction(), 0.5f + 4.f / 60.f, 1e-4f);
}

TEST_F(PeltaTimerTest, StoresEveryFiveSecondsAndFlushesEverySixty) {
    struct Row {
        int seconds;
        int32_t stored;
        int saves;
    };
    // Each row gives the seconds counted, the value then stored and the flushes so far. At 59 the
    // entry still holds 55, the last multiple of five, and at 65 it is written again without a new
    // flush.
    const std::vector<Row> rows = {{4, -1, 0},  {5, 5, 0},   {59, 55, 0},
                                   {60, 60, 1}, {65, 65, 1}, {120, 120, 2}};
    timer->StartTimer();
    int elapsed = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.seconds);
        // elapsed runs on from row to row, so the single timer goes from 0 to 120 once.
        for (; elapsed < r.seconds; ++elapsed) world.runtime.Step(1.f);  // one whole second per frame
        EXPECT_EQ(timer->SecondsPast(), r.seconds);
        EXPECT_EQ(stored(), r.stored);
        EXPECT_EQ(store.saveCount(), r.saves);
    }
}

TEST_F(PeltaTimerTest, ApplicationPauseStopsCountingAndResumeCountsTheNextFrame) {
    timer->StartTimer();
    world.runtime.Step(0.5f);
    world.Pause();
    EXPECT_TRUE(timer->IsPaused());
    // These five seconds are dropped, and the half second from before the pause is kept: 0.5 +
    // 0.25 gives 0.75 after resuming.
    world.runtime.Step(5.f);
    EXPECT_EQ(timer->SecondsPast(), 0);
    EXPECT_FLOAT_EQ(timer->Fraction(), 0.5f);
    EXPECT_EQ(stored(), -1) << "an application pause stores nothing";

    world.Resume();
    world.runtime.Step(0.25f);
    EXPECT_FLOAT_EQ(timer->Fraction(), 0.75f) << "the first frame after resuming counts";
}

TEST_F(PeltaTimerTest, PausingThroughIsPausedStoresAndSkipsTheFirstFrameAfter) {
    timer->StartTimer();
    // The regular store at five seconds leaves 5 in the entry, so the 7 expected below can only
    // come from the pause itself.
    for (int i = 0; i < 7; ++i) world.runtime.Step(1.f);
    timer->SetIsPaused(true);
    EXPECT_EQ(stored(), 7);
    world.runtime.Step(3.f);
    EXPECT_EQ(timer->SecondsPast(), 7);

    timer->SetIsPaused(false);
    world.runtime.Step(1.f);
    EXPECT_EQ(timer->SecondsPast(), 7) << "skipped";
    world.runtime.Step(1.f);
    EXPECT_EQ(timer->SecondsPast(), 8);
}

TEST_F(PeltaTimerTest, StopStoresAndStopsCounting) {
    timer->StartTimer();
    // Three seconds fall short of the first regular store, so the stored 3 must be written by
    // StopTimer.
    for (int i = 0; i < 3; ++i) world.runtime.Step(1.f);
    timer->StopTimer();
    EXPECT_EQ(stored(), 3);
    world.runtime.Step(2.f);
    EXPECT_EQ(timer->SecondsPast(), 3);
}

TEST_F(PeltaTimerTest, UnreadableStoredSecondsLeaveTheTimerStoppedAndTheEntryAlone) {
    const std::string storedKey = PlayerPrefsExtensions::StoredKey(key);
    // Writes raw text under the stored key, past the typed helper, so that reading it as a number
    // fails.
    store.SetString(storedKey, "abc");
    timer->StartTimer();
    EXPECT_FALSE(timer->IsStarted());
    EXPECT_EQ(world.log.Count("PeltaTimer --> StartTimer", spdlog::level::err), 1);
    world.runtime.Step(2.f);
    EXPECT_EQ(store.GetString(storedKey), "abc");
}

TEST_F(PeltaTimerTest, OneInstanceThatSurvivesSceneLoads) {
    EXPECT_EQ(PeltaTimer::Instance(), timer);
    world.runtime.RegisterScene("Main", [](Runtime&) {});
    world.runtime.LoadSceneNow("Main");
    EXPECT_EQ(PeltaTimer::Instance(), timer);
    EXPECT_EQ(world.runtime.FindObjectsOfType<PeltaTimer>().size(), 1u);
    EXPECT_EQ(timer->node()->name(), "PeltaTimer");
}

TEST(PeltaTimerTeardown, TheNextRuntimeGetsItsOwnTimer) {
    {
        World world;
        ASSERT_NE(PeltaTimer::Instance(), nullptr);
    }
    // The first world is destroyed by now, so Instance must give a timer whose node belongs to
    // this runtime, not a pointer left from the old one.
    World next;
    PeltaTimer* timer = PeltaTimer::Instance();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(&timer->node()->runtime(), &next.runtime);
    EXPECT_FALSE(timer->IsStarted());
}

}  // namespace
}  // namespace vimo
