#pragma once
// A few worker threads standing in for the threads a phone SDK calls back on. Post() hands a task
// to one of them picked at random; tasks given to the same thread run in the order posted, tasks on
// different threads in no particular order. A task that must follow another (a reward and then the
// close of the same ad) is posted as one task.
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
    // Blocks until every task posted so far has run.
    void Drain();
    // Tasks posted and not yet finished.
    int pending() const;

  private:
    struct Worker {
        std::thread thread;
        std::deque<std::function<void()>> tasks;
    };
    void Run(Worker& worker);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::mt19937 random_;
    int pending_ = 0;
    bool stopping_ = false;
};

}  // namespace vimo::platform
