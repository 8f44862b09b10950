// The desktop SDK threads in step with the frames: however slow an SDK thread is, what a frame
// handed it has run before the next frame's updates, and two SDKs answer in the order their gates
// were made.
#include "platform/common/FrameGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vimo::platform {
namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(FrameGate, ASlowSdkThreadStillAnswersByTheNextFrame) {
    Runtime runtime;
    CallbackThreads threads(1);
    std::atomic<int> answered{0};
    std::atomic<bool> offMainThread{true};
    const auto main = std::this_thread::get_id();
    {
        FrameGate gate(runtime, threads);
        for (int frame = 1; frame <= 4; ++frame) {
            threads.Post([&, frame] {
                Sleep(25);  // slower than a frame
                offMainThread = offMainThread && std::this_thread::get_id() != main;
                answered = frame;
            });
            Sleep(5);
            EXPECT_EQ(answered.load(), frame - 1) << "held until the frame starts";
            runtime.Step(1.f / 60);
            EXPECT_EQ(answered.load(), frame);
        }
        threads.Post([&] { answered = 99; });
    }
    EXPECT_EQ(answered.load(), 99) << "what was held when the gate went has still run";
    EXPECT_TRUE(offMainThread.load());
    threads.Post([&] { answered = 100; });
    threads.Drain();
    EXPECT_EQ(answered.load(), 100) << "without a gate the threads run freely again";
}

TEST(FrameGate, TwoSdksAnsweringInOneFrameReachTheGameInTheOrderOfTheirGates) {
    for (int slowFirst : {0, 30}) {
        SCOPED_TRACE(slowFirst);
        Runtime runtime;
        CallbackThreads first(1), second(1);
        std::mutex m;
        std::vector<std::string> order;
        auto note = [&](const char* who) {
            std::lock_guard lock(m);
            order.push_back(who);
        };
        FrameGate a(runtime, first), b(runtime, second);
        second.Post([&] { note("second"); });
        first.Post([&] {
            Sleep(slowFirst);
            note("first");
        });
        runtime.Step(1.f / 60);
        EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    }
}

}  // namespace
}  // namespace vimo::platform
