#include "game/economy/ShopController.h"

#include "engine/core/Log.h"
#include "game/ui/GameUIManager.h"
#include "game/ui/PopupSlide.h"
#include "game/ui/SoundManager.h"
#include "libs/ads/MyAdManager.h"

namespace vimo {

void ShopController::OpenShopPanel() {
    if (auto* s = SoundManager::instance.get()) s->PlaySwipemenu();
    if (auto* ui = GameUIManager::instance.get()) {
        currentScreen = ui->ActiveScreen;
        ui->ActiveScreen = Screens::ShopPanel;
    }
    PopupSlide::Open(ShopPanel, false);
}

void ShopController::CloseShopPanel() {
    if (auto* ui = GameUIManager::instance.get()) ui->ActiveScreen = currentScreen;
    if (auto* s = SoundManager::instance.get()) s->PlaySwipemenu();
    PopupSlide::Close(ShopPanel);
    // The watch panel that follows a closed shop comes with the economy.
}

void ShopController::WatchRevardedVideo() {
    if (MyAdManager::IsRewardedAdReady()) MyAdManager::ShowRewardedAd();
}

void ShopController::WatchRVForBooster(int r) {
    rewardedVideoSource = r != 0 ? RewardedVideoSource::PauseMenuDelete : RewardedVideoSource::PauseMenuSwap;
    WatchRevardedVideo();
}

}  // namespace vimo
