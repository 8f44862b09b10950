#pragma once
// Sits on a full-screen background image that also carries an AspectRatioFitter: when it wakes it
// sets the fitter's ratio to the picture's own width over height, so the picture keeps its
// proportions on every screen shape from the first frame on.
#include "engine/core/Component.h"

namespace vimo {

class BackgroundFitter : public Component {
  public:
    void Awake() override;
};

}  // namespace vimo
