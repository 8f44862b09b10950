/*
 * Shares one process-wide wake callback between threads through an atomic pointer, without a lock.
 */
#include "engine/core/UpdateSchedule.h"

#include <atomic>

namespace vimo {

namespace {
std::atomic<void (*)()> g_waker{nullptr};
}

void SetLoopWaker(void (*waker)()) { g_waker.store(waker, std::memory_order_release); }

void WakeLoop() {
    // Loaded once, so a concurrent removal cannot null it between test and call.
    if (auto* waker = g_waker.load(std::memory_order_acquire)) waker();
}

}  // namespace vimo
