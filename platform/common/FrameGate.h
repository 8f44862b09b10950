#pragma once
// Ties an SDK stand-in's threads to the runtime's frames. While the gate lives, the threads hold
// what they are handed and the gate drains them at the start of every frame, before any component
// updates: a callback raised during frame N has run on its SDK thread, and posted its work to the
// main-thread dispatcher, before frame N+1's updates. Delays therefore follow the runtime's clock
// alone (the fixed automation step, or real time in the window), and a seed with a script
// replays the same on a busy machine. Gates drain in the order they were made, so two SDKs that
// answer in the same frame reach the game in a fixed order too.
#include "engine/core/Runtime.h"
#include "engine/core/UpdateSchedule.h"
#include "platform/common/CallbackThreads.h"

namespace vimo::platform {

class FrameGate : public System, public UpdateSchedule {
  public:
    FrameGate(Runtime& runtime, CallbackThreads& threads);
    ~FrameGate() override;
    FrameGate(const FrameGate&) = delete;
    FrameGate& operator=(const FrameGate&) = delete;

    void EarlyUpdate() override;
    double SecondsUntilUpdateDue() const override;

  private:
    Runtime& runtime_;
    CallbackThreads& threads_;
};

}  // namespace vimo::platform
