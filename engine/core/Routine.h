#pragma once
// Timed routines as C++20 coroutines. A routine is written as straight-line code:
//
//     Routine Panel::SlideIn() {
//         co_await WaitSeconds(0.1f);
//         co_await FadeDimmer();          // a nested routine; resumes us in the frame it ends
//         while (!ready) co_await NextFrame();
//     }
//
// A Routine does nothing until it is started on a component (Component::StartCoroutine) or awaited
// by another routine. It runs at once up to its first wait; the runtime resumes it afterwards. A wait
// never resumes in the frame in which it began.
//
// Two traps of C++ coroutines that bite here:
//  - A lambda that is a coroutine keeps its captures in the closure, not in the coroutine frame.
//    Call it only while the closure lives (a named local or member), never as a temporary
//    `[&]() -> Routine {...}()` that dies before the routine resumes. Member functions are safe:
//    the routine dies with its owner.
//  - g++ 12 destroys a braced aggregate temporary in a co_await expression twice. Every awaitable
//    with a non-trivial member therefore has a constructor (see WaitForRoutine).
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace vimo {

class Component;
class Runtime;
struct RoutineEntry;

class Routine {
  public:
    struct promise_type {
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    bool valid() const { return static_cast<bool>(h_); }
    Handle release() { return std::exchange(h_, {}); }

    // Awaiting a routine runs it nested: it starts now and hands control back when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
        h_.promise().continuation = parent;
        return h_;
    }
    void await_resume() {
        if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
    }

  private:
    Handle h_;
};

// Handle of a started routine, used to stop it or to wait for it. Empty when the start failed.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineEntry> e) : entry_(std::move(e)) {}
    // True while the routine has neither ended nor been stopped.
    bool running() const;
    explicit operator bool() const { return !entry_.expired(); }
    bool operator==(const RoutineHandle& o) const { return entry_.lock() == o.entry_.lock(); }
    std::shared_ptr<RoutineEntry> lock() const { return entry_.lock(); }

  private:
    std::weak_ptr<RoutineEntry> entry_;
};

// ---- what a routine can wait for ---------------------------------------------------------------
struct RoutineWait {
    enum class Kind { None, NextFrame, Seconds, SecondsRealtime, Until, While, FixedUpdate, Routine };
    RoutineWait() = default;
    explicit RoutineWait(Kind k) : kind(k) {}
    Kind kind = Kind::None;
    double until = 0;                    // Seconds / SecondsRealtime: resume when the clock reaches it
                                         // Until with a recheck: the real time the wait began
    double recheck = 0;                  // Until: see WaitUntil
    long long frame = 0;                 // frame in which the wait began
    long long fixedStep = 0;             // FixedUpdate: fixed step count when the wait began
    std::function<bool()> predicate;     // Until / While
    std::weak_ptr<RoutineEntry> target;  // Routine
};

namespace detail {
// Records the wait for the routine being resumed and remembers which coroutine frame to resume.
void SuspendCurrent(std::coroutine_handle<> h, RoutineWait&& wait);
double CurrentScaledTime();
double CurrentUnscaledTime();
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        detail::SuspendCurrent(h, RoutineWait{RoutineWait::Kind::NextFrame});
    }
    void await_resume() const noexcept {}
};

// Waits on the scaled game clock (Time.time).
struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        RoutineWait w{RoutineWait::Kind::Seconds};
        w.until = detail::CurrentScaledTime() + seconds;
        detail::SuspendCurrent(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

// Waits on the unscaled clock, unaffected by the time scale.
struct WaitSecondsRealtime {
    float seconds;
    explicit WaitSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        RoutineWait w{RoutineWait::Kind::SecondsRealtime};
        w.until = detail::CurrentUnscaledTime() + seconds;
        detail::SuspendCurrent(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

// Checked once per frame from the next frame on; resumes in the first frame it holds.
// GCC 12 destroys a lambda written inside the co_await expression twice: a predicate that captures
// something with a destructor (a shared_ptr, a string) is named first, `auto ready = [p] {...};
// co_await WaitUntil(ready);`, or its capture is freed early.
// With `recheckSeconds`, the condition is one that changes in frames run for other reasons (a
// screen opened by a tap) or, rarely, off the main thread: it is still looked at in every frame
// that runs, but keeps no frames coming by itself; a window at rest looks at it every
// `recheckSeconds` of real time.
struct WaitUntil {
    std::function<bool()> predicate;
    float recheck = 0;
    explicit WaitUntil(std::function<bool()> p, float recheckSeconds = 0)
        : predicate(std::move(p)), recheck(recheckSeconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        RoutineWait w{RoutineWait::Kind::Until};
        w.predicate = std::move(predicate);
        if (recheck > 0) {
            w.recheck = recheck;
            w.until = detail::CurrentUnscaledTime();
        }
        detail::SuspendCurrent(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> predicate;
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        RoutineWait w{RoutineWait::Kind::While};
        w.predicate = std::move(predicate);
        detail::SuspendCurrent(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

// Resumes at the next fixed-update step. One instance may be shared and awaited many times.
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
        detail::SuspendCurrent(h, RoutineWait{RoutineWait::Kind::FixedUpdate});
    }
    void await_resume() const noexcept {}
};

// Waits for a routine that was started separately (not nested) to end or be stopped.
struct WaitForRoutine {
    RoutineHandle handle;
    explicit WaitForRoutine(RoutineHandle h) : handle(std::move(h)) {}
    bool await_ready() const noexcept { return !handle.running(); }
    void await_suspend(std::coroutine_handle<> h) const {
        RoutineWait w{RoutineWait::Kind::Routine};
        w.target = std::weak_ptr<RoutineEntry>(handle.lock());
        detail::SuspendCurrent(h, std::move(w));
    }
    void await_resume() const noexcept {}
};

// One started routine, owned by the runtime's scheduler.
struct RoutineEntry {
    Routine::Handle root;
    std::coroutine_handle<> leaf;  // the innermost frame that is waiting
    RoutineWait wait;
    Component* owner = nullptr;
    bool stopped = false;
    bool finished = false;
    bool running = false;  // being resumed right now
    ~RoutineEntry() {
        if (root) root.destroy();
    }
};

inline bool RoutineHandle::running() const {
    auto e = entry_.lock();
    return e && !e->stopped && !e->finished;
}

}  // namespace vimo
