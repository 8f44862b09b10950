#include "platform/common/FrameGate.h"

namespace vimo::platform {

FrameGate::FrameGate(Runtime& runtime, CallbackThreads& threads) : runtime_(runtime), threads_(threads) {
    threads_.HoldUntilDrained(true);
    runtime_.AddSystem(this);
}

FrameGate::~FrameGate() {
    runtime_.RemoveSystem(this);
    // Whatever is still held runs now rather than never.
    threads_.HoldUntilDrained(false);
    threads_.Drain();
}

void FrameGate::EarlyUpdate() { threads_.Drain(); }

// What the threads still work on reaches the game only through a drain.
double FrameGate::SecondsUntilUpdateDue() const {
    return threads_.pending() > 0 ? kUpdatePollSeconds : kNeverDue;
}

}  // namespace vimo::platform
