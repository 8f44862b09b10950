#pragma once
// Ready-made timed routines (run after a delay, interpolate over a duration, repeat for a while)
// and the shared host that runs routines whose owner is gone. Every builder only builds: the
// routine starts when it is handed to CoroutineManagerExtensions::StartCoroutine (or awaited).
//
//     auto handle = CoroutineManagerExtensions::StartCoroutine(
//         CoroutineManager::RunDelayedCoroutine(2.f, [this] { LoadAd(); }, nullptr,
//                                               TimeHelper::UnscaledDeltaTimeFunc()),
//         this);
//
// Absent actions, conditions and time functions are allowed; an absent time function means
// TimeHelper::DeltaTimeFunc (FixedDeltaTimeFunc for a LerpCoroutine on fixed steps).
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace vimo {

class Runtime;

class CoroutineManager : public Component {
  public:
    using Action = std::function<void()>;
    using LerpAction = std::function<void(float)>;
    using Condition = std::function<bool()>;
    using DeltaTimeFunction = std::function<float()>;

    // The shared host. Created on demand as a scene object "CoroutineManager" of the current scene
    // (it goes with the scene and comes back on the next request); absent once the app quits.
    static CoroutineManager* Instance();
    static bool IsQuitting() { return s_isQuitting; }

    // Waits `delayInSeconds` (at least one frame), then runs `action`. A true interrupt condition
    // only cuts the wait short: the action still runs, at once.
    static Routine RunDelayedCoroutine(float delayInSeconds, Action action = {},
                                       Condition interruptCondition = {},
                                       DeltaTimeFunction deltaTimeFunction = {});
    // Waits `delayInFrames` frames, then runs `action`; 0 or less runs it in the starting frame.
    static Routine RunDelayedInFramesCoroutine(Action action, int delayInFrames);
    // Calls lerpAction(0), then rising progress below 1 once per frame (or fixed step), and
    // lerpAction(1) exactly at the end, followed by completedAction. An interruption calls only
    // completedAction. Without lerpAction nothing runs and an error is logged.
    static Routine LerpCoroutine(LerpAction lerpAction, Action completedAction, Condition interruptCondition,
                                 DeltaTimeFunction deltaTimeFunction, float durationInSeconds,
                                 bool useFixedUpdate = false);
    // Lasts at least one frame; the starting frame's time counts.
    static Routine WaitForSecondsCoroutine(float duration, DeltaTimeFunction deltaTimeFunction = {},
                                           Condition interruptCondition = {});
    static Routine WaitForFramesCoroutine(int delayInFrames);
    // Runs actionToRepeat every frame until `duration` has passed, then completedAction. An
    // interruption ends it without completedAction.
    static Routine RunInEveryUpdateForAWhileCoroutine(float duration, Action actionToRepeat,
                                                      Action completedAction = {},
                                                      Condition interruptCondition = {},
                                                      DeltaTimeFunction deltaTimeFunction = {});
    // Runs actionToRepeat at once and again each time another `period` has passed, while less than
    // `duration` has passed, then completedAction. A positive firstTimeDelay is waited first (that
    // many seconds). An interruption runs actionToRepeat once more and ends without completedAction.
    static Routine RunPeriodicallyForAWhileCoroutine(float duration, float period, Action actionToRepeat,
                                                     float firstTimeDelay = 0, Action completedAction = {},
                                                     Condition interruptCondition = {},
                                                     DeltaTimeFunction deltaTimeFunction = {});
    // Runs actionToRepeat every frame until the interrupt condition holds, then completedAction.
    static Routine RunForeverInEveryUpdateCoroutine(Action actionToRepeat, Action completedAction = {},
                                                    Condition interruptCondition = {});

    void Awake() override;
    void OnApplicationQuit() override;

  private:
    static void Register(CoroutineManager* manager);

    static inline Ref<CoroutineManager> s_instance;
    static inline bool s_isQuitting = false;
    // Shared by every interpolation on fixed steps: awaiting it allocates nothing.
    static inline const WaitForFixedUpdate s_waitForFixedUpdate{};
    static inline Runtime* s_resetRegistered = nullptr;
};

}  // namespace vimo
