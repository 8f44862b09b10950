/*
 * Runs posted tasks on a fixed set of threads, each with its own queue, and lets a caller wait for
 * them all. One mutex guards the queues, the held list, the counters and the random generator. A
 * task moves from Post() or Drain() through Dispatch() to a worker's queue, and pending_ falls
 * only after it has run.
 */
#include "platform/common/CallbackThreads.h"

namespace vimo::platform {

CallbackThreads::CallbackThreads(int threadCount, uint32_t seed) : random_(seed) {
    if (threadCount < 1) threadCount = 1;
    for (int i = 0; i < threadCount; ++i) workers_.push_back(std::make_unique<Worker>());
    for (auto& w : workers_) w->thread = std::thread([this, raw = w.get()] { Run(*raw); });
}

CallbackThreads::~CallbackThreads() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Workers empty their own queues before they exit, so this waits for tasks already dispatched.
    for (auto& w : workers_) w->thread.join();
}

void CallbackThreads::Dispatch(std::function<void()> task) {
    auto pick = std::uniform_int_distribution<size_t>(0, workers_.size() - 1)(random_);
    workers_[pick]->tasks.push_back(std::move(task));
    ++pending_;
}

void CallbackThreads::Post(std::function<void()> task) {
    if (!task) return;
    {
        std::lock_guard lock(mutex_);
        if (holding_) {
            held_.push_back(std::move(task));
            return;
        }
        Dispatch(std::move(task));
    }
    // All workers share wake_, so waking just one could pick a thread whose queue is empty.
    wake_.notify_all();
}

void CallbackThreads::HoldUntilDrained(bool held) {
    std::lock_guard lock(mutex_);
    holding_ = held;
}

void CallbackThreads::Drain() {
    std::unique_lock lock(mutex_);
    if (!held_.empty()) {
        for (auto& task : held_) Dispatch(std::move(task));
        held_.clear();
        wake_.notify_all();
    }
    // Must not be reached from inside a task, since that task counts in pending_ until it returns.
    idle_.wait(lock, [this] { return pending_ == 0; });
}

int CallbackThreads::pending() const {
    std::lock_guard lock(mutex_);
    return pending_ + static_cast<int>(held_.size());
}

void CallbackThreads::Run(Worker& worker) {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !worker.tasks.empty(); });
        if (worker.tasks.empty()) return;  // stopping with nothing left
        auto task = std::move(worker.tasks.front());
        worker.tasks.pop_front();
        lock.unlock();
        // Run unlocked, so the task may call Post() itself.
        task();
        // Destroys the captures before the count drops, so they are gone when Drain() returns.
        task = nullptr;
        lock.lock();
        if (--pending_ == 0) idle_.notify_all();
    }
}

}  // namespace vimo::platform
