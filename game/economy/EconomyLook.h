#pragma once
// The elements of the economy's panels that a colour theme recolours. The panel builders fill the
// ones they make; the scene hands them on to its theme manager (the economy keeps no theme itself).
namespace vimo {

class Graphic;

struct EconomyLook {
    Graphic* ShopHeader = nullptr;
    Graphic* WatchPanelWatchButton = nullptr;
    Graphic* WatchPanelCloseButton = nullptr;
    Graphic* DailygiftHeader = nullptr;
    Graphic* DailyGiftButton = nullptr;
    Graphic* DailyGift2xButton = nullptr;
    Graphic* RateHeader = nullptr;
    Graphic* RateButton1 = nullptr;
    Graphic* RateButton2 = nullptr;
};

}  // namespace vimo
