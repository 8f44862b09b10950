#pragma once
// Fades and locks a whole subtree: alpha multiplies into every graphic below; with interactable
// off, the buttons below ignore the pointer; with blocksRaycasts off, the pointer passes through.
#include <memory>

#include "engine/core/Component.h"

namespace vimo {

class CanvasGroup : public Cloneable<CanvasGroup> {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace vimo
