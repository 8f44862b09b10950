/*
 * Switches the claim button off before asking the shop for the video, so it takes no second click
 * until EnableButton.
 */
#include "game/ui/ClaimButtonController.h"

#include "engine/ui/Button.h"
#include "game/economy/ShopController.h"

namespace vimo {

void ClaimButtonController::EnableButton() {
    if (button) button->interactable = true;
}

void ClaimButtonController::OnClick() {
    if (button) button->interactable = false;
    if (auto* shop = ShopController::instance.get()) shop->WatchRVForBooster(boosterId);
}

}  // namespace vimo
