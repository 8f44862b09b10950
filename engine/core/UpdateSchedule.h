#pragma once
// When a window's loop, sleeping because a frame showed nothing, must run the next frame for a
// component's Update or a system's frame work. The runtime asks every component with an Update
// and every system (Runtime::SecondsUntilDue):
//
//   - a component that implements UpdateSchedule says when its Update next acts (a countdown: when
//     it runs out, or when the number it shows next changes); one that does not is looked at
//     kUpdatePollSeconds apart, as an Update that polls something;
//   - a system that implements it says the same of its frame work; one that does not works only on
//     input and on what the frame's other parts hand it, so it never asks for a frame itself.
//
// Work arriving from another thread wakes the loop through WakeLoop().
#include <limits>

namespace vimo {

inline constexpr double kNeverDue = std::numeric_limits<double>::infinity();
// Ten looks a second: what an Update that cannot say when it acts has always had at rest.
inline constexpr double kUpdatePollSeconds = 0.1;

class UpdateSchedule {
  public:
    virtual ~UpdateSchedule() = default;
    // Real seconds from the end of this frame until the Update (or frame work) next has something
    // to do, if nothing else changes meanwhile: 0 for the very next frame; kNeverDue while only
    // input, another thread (which wakes the loop) or another part of a frame can give it work,
    // since every such change runs a frame after which the loop asks again.
    virtual double SecondsUntilUpdateDue() const = 0;
};

// Any thread: make a loop sleeping on events run its next frame now. The window's loop installs
// the waker (null removes it); without one this does nothing.
void SetLoopWaker(void (*waker)());
void WakeLoop();

}  // namespace vimo
