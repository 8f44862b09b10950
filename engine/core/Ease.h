#pragma once
// Easing curves over progress 0..1, named like the tween library the game was designed with.
#include <functional>

namespace vimo {

enum class Ease {
    Unset,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    Custom,
};

constexpr float kDefaultOvershoot = 1.70158f;

// Eased value of progress t (0..1). `overshoot` applies to the Back eases (and is the amplitude
// of the Elastic ones, as in the library we follow); the rest ignore it.
float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot);

// A curve defined by the scene (an animation curve): any float(float).
using EaseCurve = std::function<float(float)>;

}  // namespace vimo
