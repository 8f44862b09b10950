/*
 * Runs the countdown to the in-game video offer and tells the scheduler when it next needs a
 * frame. Start copies the tunables and sets isready, before which Update does nothing. Update
 * spends WatchDurationToAppear and then raises showWathcButtonInGame and calls the hook.
 * SecondsUntilUpdateDue tests the same conditions as Update, so a change to one has to be made in
 * the other.
 */
#include "game/economy/WatchButtonController.h"

#include "engine/core/Runtime.h"
#include "game/board/GameDataController.h"
#include "game/shell/GameUIManager.h"
#include "libs/ads/MyAdManager.h"
#include "libs/utilities/StaticReset.h"
#include "services/tunables/FirebaseRemoteConfigController.h"

namespace vimo {

namespace {
Runtime* s_hookReset = nullptr;
}

void WatchButtonController::Awake() {
    SingletonBehaviour<WatchButtonController>::Awake();
    // The base Awake may have asked for this object's destruction; such an object must not be kept
    // across scene loads.
    if (destroyRequested()) return;
    runtime().DontDestroyOnLoad(node());
    // The hook is static and would otherwise outlive the runtime it was set for.
    ResetOnTeardown(s_hookReset, [] { ShowWatchButtonInGame = nullptr; });
}

void WatchButtonController::Start() {
    using Tunables = FirebaseRemoteConfigController;
    WatchButtonWaitingTime = Tunables::WatchButtonWaitingTime();
    WatchButtonFirstWaitingTime = Tunables::WatchButtonFirstWaitingTime();
    ThresholdCreditOfWatchButtonToAppear = Tunables::ThresholdCreditOfWatchButtonToAppear();
    WatchDurationToDisappear = Tunables::WatchDurationToDisappear();
    // Only the first countdown uses this time; later ones start from WatchButtonWaitingTime
    // through the reset.
    WatchDurationToAppear = WatchButtonFirstWaitingTime;
    isready = true;
}

void WatchButtonController::ResetTresholdValuesForWatchButton() {
    // The flag showWathcButtonInGame is not touched here, and Update does not count while it is
    // true.
    WatchDurationToAppear = WatchButtonWaitingTime;
}

double WatchButtonController::SecondsUntilUpdateDue() const {
    GameDataController* data = gameData.get();
    const GameUIManager* ui = uiManager.get();
    if (!isready || !data || !ui || data->gamestate() != GameState::Playing ||
        ui->ActiveScreen != Screens::Gameplayscreen || showWathcButtonInGame)
        return kNeverDue;
    if (WatchDurationToAppear > 0) {
        // The countdown is in game time, the answer in real seconds: 10 left at scale 2 is due in
        // 5, and at scale 0 it never runs out.
        const float scale = runtime().time.timeScale;
        return scale > 0 ? WatchDurationToAppear / scale : kNeverDue;
    }
    if (data->credit() < ThresholdCreditOfWatchButtonToAppear && MyAdManager::IsRewardedAdReady()) return 0;
    // Run out and waiting for a ready ad: a network may get one on its own thread without handing
    // the main thread anything, so it is looked for once a second.
    return 1.0;
}

void WatchButtonController::Update() {
    GameDataController* data = gameData.get();
    const GameUIManager* ui = uiManager.get();
    if (!isready || !data || !ui || data->gamestate() != GameState::Playing ||
        ui->ActiveScreen != Screens::Gameplayscreen)
        return;
    if (WatchDurationToAppear > 0 && !showWathcButtonInGame) {
        WatchDurationToAppear -= runtime().time.deltaTime;
    } else if (data->credit() < ThresholdCreditOfWatchButtonToAppear && MyAdManager::IsRewardedAdReady() &&
               !showWathcButtonInGame) {
        // Set before the hook is called, so the offer is made once even when no hook is there.
        showWathcButtonInGame = true;
        if (ShowWatchButtonInGame) ShowWatchButtonInGame();
    }
}

}  // namespace vimo
