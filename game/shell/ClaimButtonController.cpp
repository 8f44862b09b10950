/*
 * Answers a claim tap by locking the button and then passing the current boosterId to the shop; an
 * empty reference skips its own step.
 */
#include "game/shell/ClaimButtonController.h"

#include "engine/ui/Button.h"
#include "game/economy/ShopController.h"

namespace vimo {

void ClaimButtonController::EnableButton() {
    if (Button* b = button.get()) b->interactable = true;
}

void ClaimButtonController::OnClick() {
    if (Button* b = button.get()) b->interactable = false;
    if (ShopController* s = shop.get()) s->WatchRVForBooster(boosterId);
}

}  // namespace vimo
