#pragma once
// The claim button of the end-of-game offer: asks for a rewarded video that pays the offered
// booster for free.
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class Button;

class ClaimButtonController : public Component {
  public:
    int boosterId = 0;  // 0: Swap is offered, 1: Delete
    Button* button = nullptr;

    void EnableButton();
    void OnClick();

    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace vimo
