#pragma once
// The one facade through which the game shows ads. This first cut holds only its enumerations;
// the facade itself comes with the network adapters.

namespace vimo {

class AdManager {
  public:
    enum class InitState { NotInitialized = 0, Initializing = 1, Initialized = 2 };
    enum class RewardedAdResult {
        NotInitialized = 0,
        NotLoaded = 1,
        Rewarded = 2,
        Cancelled = 3,
        FailedToDisplay = 4,
        FailedToLoad = 5,
    };
    enum class BannerPosition {
        TopLeft = 0,
        TopCenter = 1,
        TopRight = 2,
        Centered = 3,
        CenterLeft = 4,
        CenterRight = 5,
        BottomLeft = 6,
        BottomCenter = 7,
        BottomRight = 8,
    };
};

}  // namespace vimo
