// The runtime's scheduler of routines and delayed calls (Invoke): what StartCoroutine, the waits of
// Routine.h and Invoke end up in. The frame loop calls RunRoutines, SweepRoutines and RunInvokes.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/UpdateSchedule.h"

namespace vimo {

namespace detail {
// Called when a coroutine suspends while ResumeRoutine is running it. It writes the innermost
// suspended coroutine and its wait into the current entry, which is where WaitOver and the next
// ResumeRoutine read them. The stamps taken here let the scheduler tell a later frame or fixed
// step from the one in which the wait began.
void SuspendCurrent(std::coroutine_handle<> h, RoutineWait&& wait) {
    Runtime* rt = Runtime::CurrentOrNull();
    if (!rt || !rt->currentRoutine_) {
        Debug::LogError("A routine waited outside the runtime's scheduler; it will not resume.");
        return;
    }
    wait.frame = rt->time.frameCount;
    wait.fixedStep = rt->time.fixedStepCount;
    rt->currentRoutine_->leaf = h;
    rt->currentRoutine_->wait = std::move(wait);
}
double CurrentScaledTime() { return Time::Current().time; }
double CurrentUnscaledTime() { return Time::Current().unscaledTime; }
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Routines

RoutineHandle Runtime::StartRoutine(Component* owner, Routine routine) {
    // An invalid routine yields an empty handle, which StopRoutine ignores.
    if (!routine.valid()) return {};
    auto e = std::make_shared<RoutineEntry>();
    e->root = routine.release();
    e->leaf = e->root;
    e->owner = owner;
    // Listed before its first resume, so that StopRoutinesOf can find it if the body stops its own
    // owner. The body then runs at once, inside this call, up to its first wait.
    routines_.push_back(e);
    ResumeRoutine(*e);
    RoutineHandle handle{e};
    if (e->finished || e->stopped) {
        // Ran to the end at once: nothing to keep.
        auto it = std::find(routines_.begin(), routines_.end(), e);
        // RunRoutines walks this list by index, so nothing may be erased during its pass; a
        // finished entry then stays until SweepRoutines.
        if (it != routines_.end() && !runningRoutines_) routines_.erase(it);
    }
    return handle;
}

// Runs one stretch of a routine, from its last wait to the next one or to its end, then settles
// the entry. The previous current routine is restored afterwards, because a body may start another
// routine and land here again.
void Runtime::ResumeRoutine(RoutineEntry& e) {
    RoutineEntry* prev = currentRoutine_;
    currentRoutine_ = &e;
    e.running = true;
    // Reset to Kind::None so that a wait left by the previous stretch cannot be mistaken for a new
    // one: if it is still None after the resume, SuspendCurrent was not reached.
    e.wait = RoutineWait{};
    // The leaf is resumed, since it is where execution stopped, but completion is judged on the
    // root, which owns the whole run.
    e.leaf.resume();
    e.running = false;
    currentRoutine_ = prev;
    if (e.root.done()) {
        e.finished = true;
        // The error is rethrown only to read its message; it is logged here and does not reach
        // whoever resumed the routine.
        if (auto err = e.root.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& ex) {
                Debug::LogError(std::string("Routine ended by an exception: ") + ex.what());
            } catch (...) {
                Debug::LogError("Routine ended by an unknown exception.");
            }
        }
        e.root.destroy();
        e.root = {};
    } else if (e.stopped && e.root) {
        e.root.destroy();  // stopped itself (or its owner) while running
        e.root = {};
    } else if (e.wait.kind == RoutineWait::Kind::None) {
        Debug::LogError("A routine suspended on something the scheduler does not know; it was stopped.");
        e.stopped = true;
        e.root.destroy();
        e.root = {};
    }
}

// Timed and conditional waits also need a later frame, so a wait of 0 seconds begun in frame 10
// ends in frame 11 at the earliest.
bool Runtime::WaitOver(const RoutineEntry& e) const {
    const RoutineWait& w = e.wait;
    bool later = time.frameCount > w.frame;
    switch (w.kind) {
        case RoutineWait::Kind::None:
            return false;
        case RoutineWait::Kind::NextFrame:
            return later;
        case RoutineWait::Kind::Seconds:
            return later && time.time >= w.until;
        case RoutineWait::Kind::SecondsRealtime:
            return later && time.unscaledTime >= w.until;
        case RoutineWait::Kind::Until:
            // A missing predicate never ends an Until, whereas it ends a While on the next frame.
            return later && w.predicate && w.predicate();
        case RoutineWait::Kind::While:
            return later && !(w.predicate && w.predicate());
        case RoutineWait::Kind::FixedUpdate:
            // Fixed-step waits are decided in RunRoutines, against the step count rather than the
            // frame.
            return false;
        case RoutineWait::Kind::Routine: {
            auto t = w.target.lock();
            // No later frame is needed here: if the awaited routine ends earlier in the same pass,
            // the waiter goes on in that pass. A target that was stopped or is gone counts as over
            // too.
            return !t || t->finished || t->stopped;
        }
    }
    return false;
}

void Runtime::RunRoutines(bool fixedStep) {
    bool outer = !runningRoutines_;
    runningRoutines_ = true;
    // The count is fixed up front: routines started during the pass have already run their first
    // stretch in StartRoutine and wait for the next pass.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        // A copy of the pointer, because a resumed body may start routines and make the vector
        // reallocate.
        std::shared_ptr<RoutineEntry> e = routines_[i];
        if (e->finished || e->stopped || !e->root) continue;
        bool over = fixedStep ? (e->wait.kind == RoutineWait::Kind::FixedUpdate &&
                                 time.fixedStepCount > e->wait.fixedStep)
                              : WaitOver(*e);
        if (over) ResumeRoutine(*e);
    }
    if (outer) runningRoutines_ = false;
}

void Runtime::SweepRoutines() {
    // Frames are torn down before the list is compacted: their locals' destructors may start
    // routines, which must not land in a list being rearranged.
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& e = *routines_[i];
        // The root is emptied before the frame is destroyed, so code re-entered from a local's
        // destructor finds nothing left to destroy.
        if (!e.running && (e.stopped || e.finished) && e.root) std::exchange(e.root, {}).destroy();
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const std::shared_ptr<RoutineEntry>& e) {
                                       return !e->running && (e->stopped || e->finished);
                                   }),
                    routines_.end());
}

void Runtime::StopRoutine(const RoutineHandle& handle) {
    auto e = handle.lock();
    if (!e || e->finished || e->stopped) return;
    e->stopped = true;
    // A running routine cannot have its frame destroyed beneath it, so it is only marked, and
    // ResumeRoutine destroys the frame once control returns.
    if (!e->running && e->root) std::exchange(e->root, {}).destroy();
}

void Runtime::StopRoutinesOf(const Component* owner) {
    // By index: tearing a routine's frame down runs its locals' destructors, which may start others.
    for (size_t i = 0; i < routines_.size(); ++i) {
        std::shared_ptr<RoutineEntry> e = routines_[i];
        if (e->owner == owner && !e->finished && !e->stopped) StopRoutine(RoutineHandle{e});
    }
}

int Runtime::RunningRoutineCount() const {
    return static_cast<int>(std::count_if(routines_.begin(), routines_.end(),
                                          [](auto& e) { return !e->finished && !e->stopped; }));
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

void Runtime::AddInvoke(Component* owner, std::string key, std::function<void()> fn, float delay,
                        float repeat) {
    // The due time is in scaled time, so it stands still while the clock does. The owner must not
    // be null, as its liveness record is taken here.
    auto e = std::make_unique<InvokeEntry>(
        InvokeEntry{owner, owner->liveness(), std::move(key), std::move(fn), time.time + delay, repeat});
    (runningInvokes_ ? newInvokes_ : invokes_).push_back(std::move(e));
}

// Only marks entries, so a call may cancel itself or others while RunInvokes is walking the list.
// An empty key matches every call of the owner.
void Runtime::CancelInvoke(const Component* owner, const std::string& key) {
    for (auto* list : {&invokes_, &newInvokes_})
        for (auto& e : *list)
            if (e->owner == owner && (key.empty() || e->key == key)) e->cancelled = true;
}

bool Runtime::IsInvoking(const Component* owner, const std::string& key) const {
    for (auto* list : {&invokes_, &newInvokes_})
        for (auto& e : *list)
            if (!e->cancelled && e->owner == owner && (key.empty() || e->key == key)) return true;
    return false;
}

void Runtime::RunInvokes() {
    runningInvokes_ = true;
    // Calls added during the pass collect in newInvokes_ and join afterwards, so a zero-delay call
    // that re-adds itself runs once per pass instead of looping.
    for (size_t i = 0; i < invokes_.size(); ++i) {
        InvokeEntry& e = *invokes_[i];
        // Liveness is tested before the owner is touched, because the owner may already be freed
        // while the shared record remains.
        if (e.cancelled || !e.ownerLife->alive || e.owner->destroyRequested()) {
            e.cancelled = true;
            continue;
        }
        if (time.time < e.due) continue;
        if (e.repeat > 0)
            e.due += e.repeat;
        else
            e.cancelled = true;
        detail::Guard("a delayed call", [&e] { e.fn(); });
    }
    runningInvokes_ = false;
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](auto& e) { return e->cancelled; }),
                   invokes_.end());
    for (auto& e : newInvokes_) invokes_.push_back(std::move(e));
    newInvokes_.clear();
}

}  // namespace vimo

namespace vimo {

// Takes the minimum over every source of work, returning 0 as soon as one needs the next frame. It
// runs nothing, and wait predicates are not called.
double Runtime::SecondsUntilDue() const {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    if (!pendingScene_.empty() || quitRequested_ || !awakeQueue_.empty() || !destroyQueue_.empty() ||
        !destroyComponentQueue_.empty() || !detached_.empty() || tweens.ActiveCount() > 0)
        return 0;
    // A disabled component waits in the start queue until something enables it, which only a
    // frame's own work or input does.
    for (const Component* c : startQueue_)
        if (c && !c->started_ && !c->destroyRequested() && c->isActiveAndEnabled()) return 0;
    // Scaled seconds pass 1/timeScale times slower in real time; a stopped clock never gets there.
    auto scaled = [this](double seconds) {
        // For example, 3 scaled seconds at a timeScale of 0.5 are 6 real ones.
        return time.timeScale > 0 ? seconds / static_cast<double>(time.timeScale) : kNever;
    };
    double due = kNever;
    for (const auto& entry : routines_) {
        const RoutineEntry& e = *entry;
        if (e.stopped || e.finished) continue;
        switch (e.wait.kind) {
            case RoutineWait::Kind::Seconds:
                due = std::min(due, scaled(e.wait.until - time.time));
                break;
            case RoutineWait::Kind::SecondsRealtime:
                due = std::min(due, e.wait.until - time.unscaledTime);
                break;
            case RoutineWait::Kind::Until:
                // Without a recheck interval the condition needs every frame. With a recheck of
                // 0.5, a wait begun at 10.0 and the clock at 11.2, 0.2 of the current beat has
                // passed, so the next look is due in 0.3 seconds.
                if (e.wait.recheck <= 0) return 0;
                // Looked at on a fixed beat from the start of the wait, so that no record of the
                // last look is needed.
                due =
                    std::min(due, e.wait.recheck - std::fmod(std::max(0.0, time.unscaledTime - e.wait.until),
                                                             e.wait.recheck));
                break;
            case RoutineWait::Kind::Routine:
            case RoutineWait::Kind::None:
                break;  // the awaited routine's own wait counts
            default:
                return 0;  // the next frame, a condition polled every frame, a fixed step
        }
    }
    for (const auto* list : {&invokes_, &newInvokes_})
        for (const auto& e : *list)
            if (!e->cancelled) due = std::min(due, scaled(e->due - time.time));
    // Only the components with an Update or a FixedUpdate: the runtime keeps those in two lists.
    for (const FrameList* list : {&fixedUpdaters_, &updaters_})
        for (size_t i = 0; i < list->size() && due > 0; ++i) {
            const Component* c = (*list)[i];
            if (!c || !c->started_ || c->destroyRequested() || !c->isActiveAndEnabled()) continue;
            // When this bit is set the component's schedule is not consulted and the poll interval
            // applies, as it does for a component without a schedule.
            const auto* schedule = (c->frameCalls_ & 2) ? nullptr : c->As<UpdateSchedule>();
            due = std::min(due, schedule ? schedule->SecondsUntilUpdateDue() : kUpdatePollSeconds);
        }
    for (const System* s : systems_)
        if (const auto* schedule = dynamic_cast<const UpdateSchedule*>(s))
            due = std::min(due, schedule->SecondsUntilUpdateDue());
    // Overdue work gives a negative difference, which is reported as 0.
    return std::max(due, 0.0);
}

}  // namespace vimo
