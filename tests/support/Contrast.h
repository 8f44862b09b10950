#pragma once
// The readability measures the colour tests use: relative luminance and the contrast ratio between
// two colours (4.5 is the least that body text needs).
#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace vimo {

inline double Luminance(Color c) {
    auto f = [](float v) { return v <= 0.03928f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * f(c.r) + 0.7152 * f(c.g) + 0.0722 * f(c.b);
}

inline double Contrast(Color a, Color b) {
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace vimo
