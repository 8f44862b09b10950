#pragma once
// The three clocks routines measure with. Each function object is made once and handed out by
// reference, so a routine started every frame copies a captureless function and allocates nothing.
#include <functional>

namespace vimo {

class TimeHelper {
  public:
    using TimeFunc = std::function<float()>;

    // This frame's length scaled by the time scale.
    static const TimeFunc& DeltaTimeFunc();
    // This frame's length ignoring the time scale (keeps running while the game is slowed or frozen).
    static const TimeFunc& UnscaledDeltaTimeFunc();
    // The length of one fixed-update step.
    static const TimeFunc& FixedDeltaTimeFunc();
};

}  // namespace vimo
