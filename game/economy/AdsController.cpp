/*
 * Pays out a watched rewarded video and lifts the main layout to clear the banner. Awake points
 * MyAdManager::RewardUser at this controller; when that hook is called, RewardUser picks the
 * payout from the shop's rewardedVideoSource, which must therefore be set before the video is
 * asked for. Coins are paid through the shop's animations, free boosters through the board after a
 * short wait. Separately, Start launches a routine that waits for the main menu and then moves the
 * panel once.
 */
#include "game/economy/AdsController.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "game/board/BoardManager.h"
#include "game/board/GameDataController.h"
#include "game/board/LevelManager.h"
#include "game/economy/ShopController.h"
#include "game/rules/BoardRules.h"
#include "game/rules/Puzzle.h"
#include "libs/ads/MyAdManager.h"
#include "libs/utilities/StaticReset.h"
#include "services/analytics/FirebaseController.h"
#include "services/tunables/FirebaseRemoteConfigController.h"

namespace vimo {

namespace {
Runtime* s_hookReset = nullptr;

bool FourByFour(const BoardManager* board) { return board && board->boardSize == BoardSize::_4X4; }
}  // namespace

void AdsController::Awake() {
    SingletonBehaviour<AdsController>::Awake();
    if (destroyRequested()) return;
    // Only the registered controller gets here (a later copy has removed itself); once it has gone,
    // a late reward pays nothing until the next scene's controller registers.
    MyAdManager::RewardUser = [self = Ref<AdsController>(this)] {
        if (self) self->RewardUser();
    };
    ResetOnTeardown(s_hookReset, [] {
        MyAdManager::RewardUser = nullptr;
        DailyGiftCreditToAdd = nullptr;
    });
}

void AdsController::Start() { StartCoroutine(SetGameLayoutForBanner()); }

void AdsController::RewardUser() {
    // Counted before the shop is looked up, so a video that ends up paying nothing is still in the
    // total.
    FirebaseController::SendFirebaseData("c_ad_rewarded_total");
    ShopController* shop = this->shop.get();
    if (!shop) {
        Debug::Log("RewardUser: no shop in the scene, the video pays nothing");
        return;
    }
    const int cost = FirebaseRemoteConfigController::CostOfVideo();
    switch (shop->rewardedVideoSource) {
        case RewardedVideoSource::DailyGift2X:
            if (!DailyGiftCreditToAdd) {
                Debug::Log("RewardUser: no daily gift to double, the video pays nothing");
                break;
            }
            {
                // The amount is asked for when the video pays, and the doubled sum goes out in one
                // animation: a gift of 35 pays 70.
                const int32_t gift = DailyGiftCreditToAdd();
                shop->StartCoroutine(shop->AnimateCoin(rules::SaturatingAdd(gift, gift)));
            }
            FirebaseController::SendFirebaseData("c_ad_rewarded_daily");
            break;
        case RewardedVideoSource::PauseMenuSwap:
            StartCoroutine(PauseMenuForSwapCR());
            break;
        case RewardedVideoSource::PauseMenuDelete:
            StartCoroutine(PauseMenuDeleteCR());
            break;
        case RewardedVideoSource::InGame:
            shop->StartCoroutine(shop->AnimateCoinForGamePlay(cost));
            FirebaseController::SendFirebaseData(FourByFour(board.get()) ? "c_ad_rewarded_4x4_gameplay"
                                                                         : "c_ad_rewarded_5x5_gameplay");
            break;
        case RewardedVideoSource::AfterShopPanelClosed: {
            const bool playing = data && data->gamestate() == GameState::Playing;
            // The coins go the in-game way if either sign of play holds: the shop's screen is
            // Gameplayscreen or the game state is Playing. Without game data only the screen
            // decides.
            if (shop->currentScreen != Screens::Gameplayscreen && !playing)
                shop->StartCoroutine(shop->AnimateCoin(cost));
            else
                shop->StartCoroutine(shop->AnimateCoinForGamePlay(cost));
            shop->CloseWatchPanel();
            if (levels && levels->IsPlaying)
                FirebaseController::SendFirebaseData(FourByFour(board.get()) ? "c_ad_rewarded_4x4_shopclose"
                                                                             : "c_ad_rewarded_5x5_shopclose");
            else
                FirebaseController::SendFirebaseData("c_menu_shop_rewarded");
            break;
        }
        case RewardedVideoSource::None:
            break;
    }
}

Routine AdsController::PauseMenuForSwapCR() { co_await FreeBooster(true); }
Routine AdsController::PauseMenuDeleteCR() { co_await FreeBooster(false); }

Routine AdsController::FreeBooster(bool swap) {
    // Raised before the wait so that it is already set when Swap or Hammer runs.
    isfromRewardedVideo = true;
    co_await WaitSeconds(0.1f);
    if (board) {
        if (swap)
            board->Swap();
        else
            board->Hammer();
    }
    if (shell) shell->HideReachLevelText();
    FirebaseController::SendFirebaseData(board::SizedLevelName("c_ad_rewarded_claim_",
                                                               PlayerPrefs::GetInt("boardSize", 5), "_level_",
                                                               levels ? levels->CurrentLevel() : 1));
}

int AdsController::BannerHeight(float dpi) {
    // The base is 160 dots per inch: 320 dpi gives 150, and 420 gives 196.875, cut to 196.
    const double h = static_cast<double>(dpi) / 160.0 * 75.0;
    // Converting a double outside int's range is undefined behaviour, so the range is tested
    // before the cast.
    if (!std::isfinite(h) || h < std::numeric_limits<int>::min() || h > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::min();
    return static_cast<int>(h);
}

float AdsController::BannerRaise(int bannerHeight, int screenHeight) {
    if (bannerHeight <= 0 || screenHeight <= 0) return 0.f;
    // A 150 px banner on a 1920 px screen gives 165 / 1920, about 0.086. A height of 0 or less,
    // BannerHeight's smallest int included, has already returned 0.
    return static_cast<float>(bannerHeight * 1.1 / screenHeight);
}

Routine AdsController::SetGameLayoutForBanner() {
    const int h = BannerHeight(Screen::dpi());
    Debug::Log("banner height " + std::to_string(h));
    const float raise = BannerRaise(h, Screen::height());
    for (;;) {
        if (shell && shell->IsActiveScreen(Screens::WelcomeScreen)) break;
        co_await NextFrame();
    }
    if (MainUIPanel) {
        MainUIPanel->anchorMin = {0, MainUIPanel->anchorMin.y + raise};
        // Lower-left corner onto the anchors, upper-right corner where it was.
        Node* n = MainUIPanel;
        // Worked out from the old size and position, so it must come before either is written.
        // With pivot 0.5, position 10 and size -40 it is -10; the size then becomes -10 and the
        // position -5, which puts the lower edge at 0 and leaves the upper one at -10.
        const Vec2 offsetMax{n->anchoredPosition.x + n->sizeDelta.x * (1 - n->pivot.x),
                             n->anchoredPosition.y + n->sizeDelta.y * (1 - n->pivot.y)};
        n->sizeDelta = offsetMax;
        n->anchoredPosition = {offsetMax.x * n->pivot.x, offsetMax.y * n->pivot.y};
    }
}

}  // namespace vimo
