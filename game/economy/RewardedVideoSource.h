#pragma once

namespace vimo {

// Why a rewarded video is shown, remembered until the video pays out.
enum class RewardedVideoSource {
    DailyGift2X = 0,
    PauseMenuSwap = 1,
    PauseMenuDelete = 2,
    InGame = 3,
    None = 4,
    AfterShopPanelClosed = 5,
};

}  // namespace vimo
