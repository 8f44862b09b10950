/*
 * Checks that ThreadDispatcher takes actions from threads and runs them on the main thread during
 * a frame. The fixture creates the dispatcher and steps one frame; a test then posts with the
 * static AddAction, steps frames and looks at what the actions left behind. Because actions run
 * only inside world.Frames, the results they write need no lock, as long as the posting threads
 * never touch them. The later tests cover actions that post or throw, scene loads, and a queue
 * left over when its runtime ends.
 */
#include "libs/utilities/ThreadDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/UpdateSchedule.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

constexpr int kThreads = 8;

class ThreadDispatcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ThreadDispatcher::Init();
        world.Frames(1);
    }
    World world;
};

// Atomic because a post from another thread sets off the count, and global because the waker
// lambda captures nothing.
std::atomic<int> g_wakes{0};

// A window's loop may be asleep on events: an action from another thread wakes it, and until then
// the dispatcher asks for no frame of its own.
TEST_F(ThreadDispatcherTest, AnActionFromAnotherThreadWakesTheLoop) {
    g_wakes = 0;
    SetLoopWaker([] { ++g_wakes; });
    EXPECT_EQ(world.runtime.SecondsUntilDue(), std::numeric_limits<double>::infinity());
    bool ran = false;
    // The join ensures the post has finished before the wakes are counted, so no waiting is
    // needed.
    std::thread([&ran] { ThreadDispatcher::AddAction([&ran] { ran = true; }); }).join();
    SetLoopWaker(nullptr);
    // The wake comes with the post itself, before a frame has been stepped, and one action causes
    // exactly one.
    EXPECT_EQ(g_wakes, 1);
    world.Frames(1);
    EXPECT_TRUE(ran);
}

TEST_F(ThreadDispatcherTest, ActionsFromManyThreadsRunOnceEachInTheNextFrameInOrderPerThread) {
    constexpr int kPerThread = 2000;
    // Written only on the main thread, by the actions themselves.
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &seen] {
            for (int i = 0; i < kPerThread; ++i)
                ThreadDispatcher::AddAction([t, i, &seen] { seen[t].push_back(i); });
        });
    // With all threads joined, the single frame below has to run the whole backlog of 8 * 2000 =
    // 16000 actions.
    for (auto& th : threads) th.join();
    for (const auto& s : seen) EXPECT_TRUE(s.empty()) << "nothing runs before the dispatcher's frame";

    world.Frames(1);
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPerThread));
        // Position i holding i rules out a lost, doubled or reordered action within one thread.
        // The order between threads is left open.
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i);
    }
}

TEST_F(ThreadDispatcherTest, ThreadsPostingWhileFramesRunLoseNothing) {
    constexpr int kPerThread = 5000;
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &seen, &finished] {
            for (int i = 0; i < kPerThread; ++i) {
                ThreadDispatcher::AddAction([t, i, &seen] { seen[t].push_back(i); });
                // Yielding now and then lets posts and frames interleave instead of each thread
                // finishing in one go.
                if (i % 97 == 0) std::this_thread::yield();
            }
            // Raised only after the thread's last post, so once it reaches kThreads everything has
            // been queued.
            finished.fetch_add(1);
        });
    while (finished.load() < kThreads) world.Frames(1);
    for (auto& th : threads) th.join();
    // The last posts may have arrived after the previous frame had emptied the queue, so one more
    // frame is needed to run them.
    world.Frames(1);
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPerThread));
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i);
    }
}

TEST_F(ThreadDispatcherTest, ActionsPostedByActionsRunInTheSameFrame) {
    std::vector<int> order;
    ThreadDispatcher::AddAction([&] {
        order.push_back(1);
        // Queued behind the action that adds 2, which was posted before the frame began, hence the
        // order 1, 2, 3.
        ThreadDispatcher::AddAction([&] { order.push_back(3); });
    });
    ThreadDispatcher::AddAction([&] { order.push_back(2); });
    world.Frames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(ThreadDispatcherTest, AFailingActionIsLoggedAndTheRestStillRun) {
    int ran = 0;
    ThreadDispatcher::AddAction([&] { ++ran; });
    // Placed between two counting actions, so ran reaches 2 only if the exception does not end the
    // frame's work.
    ThreadDispatcher::AddAction([] { throw std::runtime_error("consent form broke"); });
    ThreadDispatcher::AddAction([&] { ++ran; });
    world.Frames(1);
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(world.log.Count("consent form broke", spdlog::level::err), 1);
}

TEST_F(ThreadDispatcherTest, OneDispatcherSurvivesSceneLoadsAndDuplicatesGo) {
    ThreadDispatcher* first = ThreadDispatcher::Instance();
    ASSERT_NE(first, nullptr);
    // A second Init must leave one dispatcher, and it must be the first one.
    ThreadDispatcher::Init();
    world.runtime.RegisterScene("Main", [](Runtime&) {});
    world.runtime.LoadScene("Main");
    world.Frames(1);
    EXPECT_EQ(world.runtime.FindObjectsOfType<ThreadDispatcher>().size(), 1u);
    EXPECT_EQ(ThreadDispatcher::Instance(), first);
    int ran = 0;
    ThreadDispatcher::AddAction([&] { ++ran; });
    world.Frames(1);
    EXPECT_EQ(ran, 1);
}

// The action is queued but no frame runs before its world ends. ran is declared outside both
// worlds, so a leftover action would still have a valid counter to raise.
TEST(ThreadDispatcherTeardown, ActionsLeftByOneRunDoNotRunInTheNext) {
    int ran = 0;
    {
        World world;
        ThreadDispatcher::Init();
        ThreadDispatcher::AddAction([&] { ++ran; });
    }
    World next;
    EXPECT_EQ(ThreadDispatcher::Instance(), nullptr);
    ThreadDispatcher::Init();
    // Gives a leftover action the chance to run before the count is checked.
    next.Frames(2);
    EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace vimo
