/*
 * Turns a paid-out rewarded video into a free booster. Awake installs a callback in the ad facade,
 * which leads to RewardUser; that reads the reason stored in the shop and starts the matching
 * coroutine. Both coroutines end in FreeBooster, which raises isfromRewardedVideo before it starts
 * the booster on the board. The reason must therefore be in the shop before the video pays out.
 */
#include "game/economy/AdsController.h"

#include "engine/services/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/board/BoardManager.h"
#include "game/board/BoardRules.h"
#include "game/board/LevelManager.h"
#include "game/economy/ShopController.h"
#include "game/ui/GameUIManager.h"
#include "libs/ads/MyAdManager.h"
#include "libs/utilities/StaticReset.h"
#include "services/analytics/FirebaseController.h"

namespace vimo {

namespace {
Runtime* s_hookReset = nullptr;
}

void AdsController::Awake() {
    SingletonBehaviour<AdsController>::Awake();
    // A duplicate already marked for destruction must not touch the shared callback.
    if (destroyRequested()) return;
    MyAdManager::RewardUser = [] {
        // Looked up at call time, not captured, so a video that pays after this object is gone
        // does nothing.
        if (auto* ads = AdsController::instance.get()) ads->RewardUser();
    };
    ResetOnTeardown(s_hookReset, [] { MyAdManager::RewardUser = nullptr; });
}

void AdsController::RewardUser() {
    FirebaseController::SendFirebaseData("c_ad_rewarded_total");
    auto* shop = ShopController::instance.get();
    if (!shop) return;
    switch (shop->rewardedVideoSource) {
        case RewardedVideoSource::PauseMenuSwap:
            StartCoroutine(PauseMenuForSwapCR());
            break;
        case RewardedVideoSource::PauseMenuDelete:
            StartCoroutine(PauseMenuDeleteCR());
            break;
        default:
            // Coin rewards come with the economy.
            break;
    }
}

Routine AdsController::PauseMenuForSwapCR() { co_await FreeBooster(true); }
Routine AdsController::PauseMenuDeleteCR() { co_await FreeBooster(false); }

Routine AdsController::FreeBooster(bool swap) {
    // Raised before Swap or Hammer runs, so the flag is already set when the booster starts.
    isfromRewardedVideo = true;
    co_await WaitSeconds(0.1f);
    if (auto* board = BoardManager::instance.get()) {
        if (swap)
            board->Swap();
        else
            board->Hammer();
    }
    auto* ui = GameUIManager::instance.get();
    if (ui && ui->BackBoardPanelButtonDisableText)
        ui->BackBoardPanelButtonDisableText->node()->SetActive(false);
    auto* levels = LevelManager::instance.get();
    // Falls back to board size 5 and level 1 when nothing is stored or no level manager exists.
    FirebaseController::SendFirebaseData(board::SizedLevelName("c_ad_rewarded_claim_",
                                                               PlayerPrefs::GetInt("boardSize", 5), "_level_",
                                                               levels ? levels->CurrentLevel() : 1));
}

}  // namespace vimo
