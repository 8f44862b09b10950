#pragma once
// Pays a rewarded video by the reason it was asked for (coins, or a free Swap or Delete on the
// end-of-game panel), and makes room for the banner under the main layout once per run.
#include <functional>
#include <memory>

#include "engine/core/Routine.h"
#include "game/economy/EconomyShell.h"
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class BoardManager;
class GameDataController;
class LevelManager;
class Node;
class ShopController;

class AdsController : public Cloneable<AdsController, SingletonBehaviour<AdsController>> {
  public:
    // A Swap or Delete is being granted by a video: no credit check, no charge.
    bool isfromRewardedVideo = false;
    // The main layout panel that is raised above the banner.
    Node* MainUIPanel = nullptr;

    // Handed in by the scene's builder: the shop that pays, the board that grants a free booster,
    // what the reward's analytics read, and the screens' hooks (the banner waits for the main menu).
    Ref<ShopController> shop;
    Ref<BoardManager> board;
    Ref<GameDataController> data;
    std::shared_ptr<const EconomyShell> shell;
    Ref<LevelManager> levels;

    // The daily gift's pending amount (its credittoadd), doubled by a DailyGift2X video. Set by the
    // daily gift; absent, that video pays nothing and says so in the log.
    static inline std::function<int()> DailyGiftCreditToAdd;

    // Hands the ad facade the reward of a paid-out video.
    void Awake() override;
    void Start() override;
    void RewardUser();
    Routine PauseMenuForSwapCR();
    Routine PauseMenuDeleteCR();
    Routine SetGameLayoutForBanner();

    // 75 density-independent pixels at `dpi`, truncated; a non-finite value gives the smallest int.
    static int BannerHeight(float dpi);
    // The share of the screen height the layout gives up: 110 % of the banner, 0 without one.
    static float BannerRaise(int bannerHeight, int screenHeight);

  private:
    Routine FreeBooster(bool swap);
};

}  // namespace vimo
