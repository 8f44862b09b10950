#pragma once
// Small enums and records shared by several user-interface components.

namespace vimo {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

}  // namespace vimo
