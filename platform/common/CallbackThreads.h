#pragma once
// A few worker threads standing in for the threads a phone SDK calls back on. Post() hands a task
// to one of them picked at random; tasks given to the same thread run in the order posted, tasks on
// different threads in no particular order. A task that must follow another (a reward and then the
// close of the same ad) is posted as one task.
//
// Held (HoldUntilDrained), a posted task waits until the next Drain() hands it to its thread. The
// desktop SDK layers run that way, drained at the start of every frame (FrameGate), so a callback
// reaches the game a fixed number of frames after its cause however busy the machine is.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace vimo::platform {

class CallbackThreads {
  public:
    explicit CallbackThreads(int threadCount = 4, uint32_t seed = 7);
    ~CallbackThreads();
    CallbackThreads(const CallbackThreads&) = delete;
    CallbackThreads& operator=(const CallbackThreads&) = delete;

    void Post(std::function<void()> task);
    // Blocks until every task posted so far has run. What those tasks post meanwhile waits for the
    // next Drain() when held.
    void Drain();
    // Tasks posted and not yet finished (held ones included).
    int pending() const;
    void HoldUntilDrained(bool held);

  private:
    struct Worker {
        std::thread thread;
        std::deque<std::function<void()>> tasks;
    };
    void Run(Worker& worker);
    void Dispatch(std::function<void()> task);  // mutex_ held

    std::deque<std::function<void()>> held_;
    bool holding_ = false;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::mt19937 random_;
    int pending_ = 0;
    bool stopping_ = false;
};

}  // namespace vimo::platform
