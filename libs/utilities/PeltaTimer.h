#pragma once
// Seconds of play counted across runs, in whole seconds. The fraud-prevention check compares it with
// a number of minutes, so it must survive restarts: it is kept through the stored-value pipeline
// under "PeltaTimer.SecondsPast", rewritten every 5 counted seconds and flushed to disk every 60.
//
//     PeltaTimer::Instance()->StartTimer();
//     if (PeltaTimer::Instance()->SecondsPast() >= minutes * 60) ...
//
// At most one second is added per frame; a longer frame is caught up one second per frame through
// the remainder kept in `fraction`.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/UpdateSchedule.h"

namespace vimo {

class Runtime;

class PeltaTimer : public Component, public UpdateSchedule {
  public:
    static constexpr const char* TIMER_SAVE_KEY = "PeltaTimer.SecondsPast";

    // Made on first access as the scene object "PeltaTimer", kept across scene loads.
    static PeltaTimer* Instance();

    int32_t SecondsPast() const { return secondsPast; }
    void SetSecondsPast(int32_t value) { secondsPast = value; }

    bool IsPaused() const { return isPaused; }
    // Pausing stores the seconds and skips the first frame after the pause is lifted; lifting it
    // only clears the flag.
    void SetIsPaused(bool paused);

    bool IsStarted() const { return isStarted; }
    float Fraction() const { return fraction; }

    // Continues from the stored seconds. A stored value that does not decode is logged and the
    // timer stays stopped (the entry is left as it is).
    void StartTimer();
    void StopTimer();
    void ResetTimer();

    void Update() override;
    double SecondsUntilUpdateDue() const override;
    void OnApplicationPause(bool paused) override;

  private:
    // Writes the seconds through the pipeline; a failure is logged and counting goes on.
    void Store(bool flushToDisk);

    int32_t secondsPast = 0;
    float fraction = 0;
    bool isStarted = false;
    bool isPaused = false;
    bool justUnpaused = false;

    static inline Ref<PeltaTimer> instance;
    static inline Runtime* s_resetRegistered = nullptr;
};

}  // namespace vimo
