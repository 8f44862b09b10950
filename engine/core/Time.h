#pragma once
// Frame clock of the runtime. The app advances it with real time, tests with a fixed step.

namespace vimo {

struct Time {
    float deltaTime = 0;          // scaled by timeScale
    float unscaledDeltaTime = 0;  // the frame's real length
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    double time = 0;          // scaled time at the start of this frame
    double unscaledTime = 0;  // unscaled time at the start of this frame
    double realtimeSinceStartup = 0;
    long long frameCount = 0;
    long long fixedStepCount = 0;
    bool inFixedStep = false;

    // The clock of the runtime that is current on this thread.
    static Time& Current();
};

}  // namespace vimo
