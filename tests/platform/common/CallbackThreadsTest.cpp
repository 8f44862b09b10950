/*
 * Checks that a pool runs each posted task once on threads of its own, and that a pool of one
 * keeps the posting order; results are read only after Drain has waited for the tasks.
 */
#include "platform/common/CallbackThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

namespace vimo::platform {
namespace {

TEST(CallbackThreads, EveryTaskRunsOnceOffTheCallingThreadOnSeveralThreads) {
    CallbackThreads threads(4);
    std::atomic<int> ran{0};
    std::mutex m;
    std::set<std::thread::id> seen;
    const auto caller = std::this_thread::get_id();
    for (int i = 0; i < 3000; ++i)
        threads.Post([&] {
            // Up to four threads run this task at once, so the counter is atomic and the set takes
            // a lock.
            ++ran;
            std::lock_guard lock(m);
            seen.insert(std::this_thread::get_id());
        });
    threads.Drain();
    EXPECT_EQ(ran.load(), 3000);
    EXPECT_EQ(threads.pending(), 0);
    EXPECT_EQ(seen.count(caller), 0u);
    EXPECT_GT(seen.size(), 1u) << "tasks are spread over the threads";
}

TEST(CallbackThreads, OneThreadKeepsTheOrderOfPosting) {
    CallbackThreads threads(1);
    // Needs no lock: one thread does all the writing, and the vector is read only after Drain.
    std::vector<int> order;
    for (int i = 0; i < 500; ++i) threads.Post([&order, i] { order.push_back(i); });
    threads.Drain();
    ASSERT_EQ(order.size(), 500u);
    for (int i = 0; i < 500; ++i) EXPECT_EQ(order[i], i);
}

}  // namespace
}  // namespace vimo::platform
