#pragma once
// Sits on the claim button of the end-of-game offer: the button asks the shop for a rewarded
// video for the offered booster, once; the panel enables it again when it shows a new offer.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace vimo {

class Button;
class ShopController;

class ClaimButtonController : public Cloneable<ClaimButtonController> {
  public:
    int boosterId = 0;  // 0: the Swap booster is offered, 1: the Delete booster
    Ref<Button> button;
    Ref<ShopController> shop;  // handed in by the builder: it plays the video

    void EnableButton();
    // Disables the button first, so a second tap while the video starts asks for nothing more.
    void OnClick();
};

}  // namespace vimo
