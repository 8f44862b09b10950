#pragma once
// The shop: its panel and the rewarded-video requests. What is here is what the puzzle calls:
// opening and closing the panel, and asking for a video for a free booster. The coin packs, the
// watch panel and the coin flights come with the economy.
#include "game/economy/RewardedVideoSource.h"
#include "game/ui/Screens.h"
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class Node;

class ShopController : public SingletonBehaviour<ShopController> {
  public:
    Node* ShopPanel = nullptr;
    Screens currentScreen = Screens::WelcomeScreen;
    RewardedVideoSource rewardedVideoSource = RewardedVideoSource::None;

    void OpenShopPanel();
    void CloseShopPanel();
    void WatchRevardedVideo();
    void WatchRVForBooster(int r);

    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace vimo
