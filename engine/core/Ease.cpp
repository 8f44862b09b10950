/*
 * Turns linear progress into eased progress by choosing a formula for each curve. Progress is
 * clamped first, then passed either to tweeny's easing functions or to the exponential and back
 * formulas written out here, which need exact end points or an adjustable overshoot.
 */
#include "engine/core/Ease.h"

#include <tweeny/easing.h>
#include <cmath>
#include <cstdint>  // tweeny's headers need the fixed-width integers first

namespace vimo {
namespace {
template <class E>
float Run(const E& e, float t) {
    // Running from 0 to 1 makes the result a fraction that the caller can scale to its own range.
    return e.run(t, 0.f, 1.f);
}
// Goes below zero before rising to 1: with s = 1.70158, t = 0.5 gives 0.25 * (1.35079 - 1.70158),
// about -0.088.
float Back(float t, float s) { return t * t * ((s + 1) * t - s); }
}  // namespace

float Evaluate(Ease ease, float t, float s) {
    using namespace tweeny;
    // Clamping yields exactly 0 or 1 at the ends, which the equality tests in the exponential
    // cases rely on.
    if (t <= 0) t = 0;
    if (t >= 1) t = 1;
    switch (ease) {
        case Ease::Unset:
        case Ease::OutQuad:
            return Run(easing::quadraticOut, t);
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return Run(easing::sinusoidalIn, t);
        case Ease::OutSine:
            return Run(easing::sinusoidalOut, t);
        case Ease::InOutSine:
            return Run(easing::sinusoidalInOut, t);
        case Ease::InQuad:
            return Run(easing::quadraticIn, t);
        case Ease::InOutQuad:
            return Run(easing::quadraticInOut, t);
        case Ease::InCubic:
            return Run(easing::cubicIn, t);
        case Ease::OutCubic:
            return Run(easing::cubicOut, t);
        case Ease::InOutCubic:
            return Run(easing::cubicInOut, t);
        case Ease::InQuart:
            return Run(easing::quarticIn, t);
        case Ease::OutQuart:
            return Run(easing::quarticOut, t);
        case Ease::InOutQuart:
            return Run(easing::quarticInOut, t);
        case Ease::InQuint:
            return Run(easing::quinticIn, t);
        case Ease::OutQuint:
            return Run(easing::quinticOut, t);
        case Ease::InOutQuint:
            return Run(easing::quinticInOut, t);
        case Ease::InExpo:
            // The power alone would give 2^-10, about 0.001, at t = 0, so the start is returned
            // explicitly.
            return t == 0 ? 0 : std::pow(2.f, 10 * (t - 1));
        case Ease::OutExpo:
            return t == 1 ? 1 : 1 - std::pow(2.f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            // Both halves give 0.5 at t = 0.5, so the curve has no jump where they meet.
            return t < 0.5f ? 0.5f * std::pow(2.f, 20 * t - 10) : 1 - 0.5f * std::pow(2.f, -20 * t + 10);
        case Ease::InCirc:
            return Run(easing::circularIn, t);
        case Ease::OutCirc:
            return Run(easing::circularOut, t);
        case Ease::InOutCirc:
            return Run(easing::circularInOut, t);
        case Ease::InElastic:
            return Run(easing::elasticIn, t);
        case Ease::OutElastic:
            return Run(easing::elasticOut, t);
        case Ease::InOutElastic:
            return Run(easing::elasticInOut, t);
        // The back eases take the overshoot of the tween (tweeny fixes it at 1.70158).
        case Ease::InBack:
            return Back(t, s);
        case Ease::OutBack:
            // The in curve mirrored in time and value: at t = 0.5 and the default overshoot it
            // gives about 1.088, past the target.
            return 1 - Back(1 - t, s);
        case Ease::InOutBack: {
            // Each half is drawn at half height, so the overshoot is enlarged, from 1.70158 to
            // about 2.595 by default.
            float s2 = s * 1.525f;
            return t < 0.5f ? 0.5f * Back(2 * t, s2) : 1 - 0.5f * Back(2 - 2 * t, s2);
        }
        case Ease::InBounce:
            return Run(easing::bounceIn, t);
        case Ease::OutBounce:
            return Run(easing::bounceOut, t);
        case Ease::InOutBounce:
            return Run(easing::bounceInOut, t);
        // No curve function is passed in here, so progress comes back unchanged apart from the
        // clamp.
        case Ease::Custom:
            return t;
    }
    return t;
}

}  // namespace vimo
