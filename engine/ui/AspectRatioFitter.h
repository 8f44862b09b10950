#pragma once
// Sizes its node to keep width / height = aspectRatio: from its width, from its height,
// fitted inside its parent, or covering its parent (a full-screen background keeps its proportions).
#include <memory>

#include "engine/ui/LayoutController.h"

namespace vimo {

class AspectRatioFitter : public Cloneable<AspectRatioFitter, LayoutController> {
  public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1;

    void SetLayout() override;
    int layoutPass() const override { return 0; }
};

}  // namespace vimo
