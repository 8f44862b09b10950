#include "game/economy/WatchButtonController.h"

#include "engine/core/Runtime.h"
#include "game/board/GameDataController.h"
#include "libs/ads/MyAdManager.h"
#include "libs/utilities/StaticReset.h"
#include "services/tunables/FirebaseRemoteConfigController.h"

namespace vimo {

namespace {
Runtime* s_hookReset = nullptr;
}

void WatchButtonController::Awake() {
    SingletonBehaviour<WatchButtonController>::Awake();
    if (destroyRequested()) return;
    runtime().DontDestroyOnLoad(node());
    ResetOnTeardown(s_hookReset, [] { ShowWatchButtonInGame = nullptr; });
}

void WatchButtonController::Start() {
    using Tunables = FirebaseRemoteConfigController;
    WatchButtonWaitingTime = Tunables::WatchButtonWaitingTime();
    WatchButtonFirstWaitingTime = Tunables::WatchButtonFirstWaitingTime();
    ThresholdCreditOfWatchButtonToAppear = Tunables::ThresholdCreditOfWatchButtonToAppear();
    WatchDurationToDisappear = Tunables::WatchDurationToDisappear();
    WatchDurationToAppear = WatchButtonFirstWaitingTime;
    isready = true;
}

void WatchButtonController::ResetTresholdValuesForWatchButton() {
    WatchDurationToAppear = WatchButtonWaitingTime;
}

void WatchButtonController::Update() {
    GameDataController* data = gameData.get();
    if (!isready || !data || !shell || data->gamestate() != GameState::Playing ||
        !shell->IsActiveScreen(Screens::Gameplayscreen))
        return;
    if (WatchDurationToAppear > 0 && !showWathcButtonInGame) {
        WatchDurationToAppear -= runtime().time.deltaTime;
    } else if (data->credit() < ThresholdCreditOfWatchButtonToAppear && MyAdManager::IsRewardedAdReady() &&
               !showWathcButtonInGame) {
        showWathcButtonInGame = true;
        if (ShowWatchButtonInGame) ShowWatchButtonInGame();
    }
}

}  // namespace vimo
