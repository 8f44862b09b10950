/*
 * Builds timed routines as coroutines and keeps one shared component that can host them. The
 * time-based loops add a frame's delta before suspending and compare the total with the duration
 * only after resuming, so the frame in which a routine starts counts towards its time. Interrupt
 * conditions are polled once per pass, and whether completedAction still runs after one differs
 * between the builders.
 */
#include "libs/utilities/CoroutineManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "libs/utilities/StaticReset.h"
#include "libs/utilities/TimeHelper.h"

namespace vimo {

// Awake and Instance can both come here for the same object, which is harmless because the slot
// registers the reset once per runtime. The reset also clears s_isQuitting; otherwise a later
// runtime in the same process would never get a host.
void CoroutineManager::Register(CoroutineManager* manager) {
    s_instance = manager;
    ResetOnTeardown(s_resetRegistered, [] {
        s_instance.reset();
        s_isQuitting = false;
    });
}

CoroutineManager* CoroutineManager::Instance() {
    Runtime* rt = Runtime::CurrentOrNull();
    // Checked before the cached instance, so even a live host is not handed out once quitting has
    // begun.
    if (s_isQuitting || !rt || rt->isQuitting()) return nullptr;
    // One that is being destroyed this frame could no longer start a routine.
    if (auto* live = s_instance.get(); live && !live->destroyRequested()) return live;
    Node* node = rt->CreateNode("CoroutineManager");
    auto* manager = node->AddComponent<CoroutineManager>();
    // Inside a scene build the wake-up is deferred; the caller needs the host now.
    Register(manager);
    return manager;
}

void CoroutineManager::Awake() { Register(this); }

void CoroutineManager::OnApplicationQuit() { s_isQuitting = true; }

Routine CoroutineManager::RunDelayedCoroutine(float delayInSeconds, Action action,
                                              Condition interruptCondition,
                                              DeltaTimeFunction deltaTimeFunction) {
    co_await WaitForSecondsCoroutine(delayInSeconds, std::move(deltaTimeFunction),
                                     std::move(interruptCondition));
    if (action) action();
}

Routine CoroutineManager::RunDelayedInFramesCoroutine(Action action, int delayInFrames) {
    for (int i = 0; i < delayInFrames; ++i) co_await NextFrame();
    if (action) action();
}

Routine CoroutineManager::WaitForFramesCoroutine(int delayInFrames) {
    for (int i = 0; i < delayInFrames; ++i) co_await NextFrame();
}

// With duration 1 and deltas of 0.4 the total reads 0.4, 0.8, 1.2 and the wait ends after three
// frames. The interrupt is tested before suspending, so one that already holds ends the wait
// without costing a frame.
Routine CoroutineManager::WaitForSecondsCoroutine(float duration, DeltaTimeFunction deltaTimeFunction,
                                                  Condition interruptCondition) {
    if (!deltaTimeFunction) deltaTimeFunction = TimeHelper::DeltaTimeFunc();
    float time = 0;
    for (;;) {
        time += deltaTimeFunction();
        if (interruptCondition && interruptCondition()) co_return;
        co_await NextFrame();
        if (time >= duration) co_return;
    }
}

Routine CoroutineManager::LerpCoroutine(LerpAction lerpAction, Action completedAction,
                                        Condition interruptCondition, DeltaTimeFunction deltaTimeFunction,
                                        float durationInSeconds, bool useFixedUpdate) {
    if (!lerpAction) {
        Debug::LogError("LerpCoroutine --> lerpAction cannot be null!");
        co_return;
    }
    if (!deltaTimeFunction)
        deltaTimeFunction = useFixedUpdate ? TimeHelper::FixedDeltaTimeFunc() : TimeHelper::DeltaTimeFunc();
    float value = 0;
    // Handled apart because progress divides by the duration; the interrupt condition is not
    // consulted on this path.
    if (durationInSeconds <= 0) {
        lerpAction(1);
        if (completedAction) completedAction();
        co_return;
    }
    for (;;) {
        if (interruptCondition && interruptCondition()) {
            if (completedAction) completedAction();
            co_return;
        }
        lerpAction(value);
        value += deltaTimeFunction() / durationInSeconds;
        if (useFixedUpdate)
            co_await s_waitForFixedUpdate;
        else
            co_await NextFrame();
        // Tested before the loop gets back to the interrupt check, so a run that has reached its
        // end finishes with lerpAction(1) even if the condition has just turned true. With
        // duration 1 and deltas of 0.4 the calls receive 0, 0.4, 0.8 and 1.
        if (value >= 1) {
            lerpAction(1);
            if (completedAction) completedAction();
            co_return;
        }
    }
}

Routine CoroutineManager::RunInEveryUpdateForAWhileCoroutine(float duration, Action actionToRepeat,
                                                             Action completedAction,
                                                             Condition interruptCondition,
                                                             DeltaTimeFunction deltaTimeFunction) {
    if (!deltaTimeFunction) deltaTimeFunction = TimeHelper::DeltaTimeFunc();
    float time = 0;
    for (;;) {
        time += deltaTimeFunction();
        if (interruptCondition && interruptCondition()) co_return;
        if (actionToRepeat) actionToRepeat();
        co_await NextFrame();
        if (time >= duration) {
            if (completedAction) completedAction();
            co_return;
        }
    }
}

Routine CoroutineManager::RunPeriodicallyForAWhileCoroutine(float duration, float period,
                                                            Action actionToRepeat, float firstTimeDelay,
                                                            Action completedAction,
                                                            Condition interruptCondition,
                                                            DeltaTimeFunction deltaTimeFunction) {
    if (!deltaTimeFunction) deltaTimeFunction = TimeHelper::DeltaTimeFunc();
    // The functions are copied, not moved, because the loop below still needs them. The delay is
    // not counted in t.
    if (firstTimeDelay > 0)
        co_await WaitForSecondsCoroutine(firstTimeDelay, deltaTimeFunction, interruptCondition);
    // The nested per-period routines live inside this frame, so they may refer to its locals.
    float t = 0;
    // The time function is called twice per frame, by the nested routine for the period and here
    // for the total, so it must return the frame's delta rather than consume elapsed time.
    const Action addTime = [&t, &deltaTimeFunction] { t += deltaTimeFunction(); };
    // Also cuts the last period short: with duration 1, period 0.75 and deltas of 0.25 the action
    // runs at t = 0 and 0.75, and the second period ends once t reaches 1.
    const Condition periodOver = [&t, &duration, &interruptCondition] {
        return t >= duration || (interruptCondition && interruptCondition());
    };
    for (;;) {
        if (actionToRepeat) actionToRepeat();
        if (interruptCondition && interruptCondition()) co_return;
        co_await RunInEveryUpdateForAWhileCoroutine(period, addTime, {}, periodOver, deltaTimeFunction);
        if (t >= duration) {
            if (completedAction) completedAction();
            co_return;
        }
    }
}

Routine CoroutineManager::RunForeverInEveryUpdateCoroutine(Action actionToRepeat, Action completedAction,
                                                           Condition interruptCondition) {
    for (;;) {
        // Without an interrupt condition the loop has no end of its own and runs until the routine
        // is stopped from outside.
        if (interruptCondition && interruptCondition()) {
            if (completedAction) completedAction();
            co_return;
        }
        if (actionToRepeat) actionToRepeat();
        co_await NextFrame();
    }
}

}  // namespace vimo
