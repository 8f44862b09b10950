#include "game/shell/TimerUtility.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/PlayerPrefs.h"
#include "game/board/BoardManager.h"
#include "game/board/GameDataController.h"
#include "libs/ads/MyAdManager.h"
#include "libs/utilities/StaticReset.h"
#include "services/tunables/FirebaseRemoteConfigController.h"

namespace vimo {

namespace {
using Tunables = FirebaseRemoteConfigController;

// Loads one long clock: the stored total (0 written when missing) against its threshold. Each
// start of play loads again, but the total is stored only at its threshold and in the background:
// the seconds counted since then in this run are kept, or every trip to the menu would lose them.
void InitClock(const char* key, float threshold, float& total, bool& passed) {
    if (!PlayerPrefs::HasKey(key)) PlayerPrefs::SetFloat(key, 0);
    total = std::max(total, PlayerPrefs::GetFloat(key, 0));
    passed = total > threshold;
    if (passed) PlayerPrefs::SetFloat(key, total);
}

void Advance(float dt, const char* key, float threshold, float& total, bool& passed) {
    if (passed) return;
    total += dt;
    if (total > threshold) {
        passed = true;
        PlayerPrefs::SetFloat(key, total);
    }
}
}  // namespace

namespace {
Runtime* s_hookReset = nullptr;
}

void TimerUtility::Awake() {
    SingletonBehaviour<TimerUtility>::Awake();
    if (destroyRequested()) return;
    runtime().DontDestroyOnLoad(node());
    // Interstitials wait until enough play has been counted.
    MyAdManager::ShouldShowInterstitial = [self = Ref<TimerUtility>(this)] {
        return self && self->FullScreenAdsController;
    };
    ResetOnTeardown(s_hookReset, [] { MyAdManager::ShouldShowInterstitial = nullptr; });
}

void TimerUtility::Start() {
    HintDuration = 8;
    HintDurationDec = HintDuration;
    const char* noHint = std::getenv("VIMO_NO_HINT");
    hintOff = noHint && std::string_view(noHint) == "1";
    InitFullScreenAdsDuration();
}

void TimerUtility::InitRateDuration() {
    RateDuration = static_cast<float>(Tunables::RateUsTimeInSeconds());
    InitClock("RateDuration", RateDuration, RateDurationInGame, RateController);
    RemoteIsReady = true;
}

void TimerUtility::InitFullScreenAdsDuration() {
    FullScreenAdsDuration = static_cast<float>(Tunables::InterstitialAdsDurationInSeconds());
    InitClock("FullScreenAdsDuration", FullScreenAdsDuration, FullScreenAdsDurationInGame,
              FullScreenAdsController);
    Debug::Log("init fullscreen durations from pref " + std::to_string(FullScreenAdsDurationInGame));
    Debug::Log("init fullscreen durations threshold " + std::to_string(FullScreenAdsDuration));
    Debug::Log(std::string("init fullscreen durations threshold ") +
               (FullScreenAdsController ? "True" : "False"));
}

void TimerUtility::SaveDurations() {
    PlayerPrefs::SetFloat("FullScreenAdsDuration", FullScreenAdsDurationInGame);
    PlayerPrefs::SetFloat("RateDuration", RateDurationInGame);
    Debug::Log("SaveDurations FullScreenAdsDuration " + std::to_string(FullScreenAdsDurationInGame));
    Debug::Log("SaveDurations RateDuration " + std::to_string(RateDurationInGame));
}

void TimerUtility::CancelHint() {
    if (hintcor) StopCoroutine(hintcor);
    HintDurationDec = HintDuration;
}

double TimerUtility::SecondsUntilUpdateDue() const {
    const GameDataController* data = gameData.get();
    if (!data || data->gamestate() != GameState::Playing) return kNeverDue;
    // Each clock acts once, when it runs out; the frame that passes that point runs it.
    double due = hintOff ? kNeverDue : HintDurationDec;
    if (RemoteIsReady) {
        if (!RateController) due = std::min(due, static_cast<double>(RateDuration - RateDurationInGame));
        if (!FullScreenAdsController)
            due = std::min(due, static_cast<double>(FullScreenAdsDuration - FullScreenAdsDurationInGame));
    }
    // The clocks count scaled frame time.
    const float scale = runtime().time.timeScale;
    return scale > 0 ? std::max(due, 0.0) / scale : kNeverDue;
}

void TimerUtility::Update() {
    const GameDataController* data = gameData.get();
    if (!data || data->gamestate() != GameState::Playing) return;
    const float dt = runtime().time.deltaTime;
    if (!hintOff) HintDurationDec -= dt;
    if (HintDurationDec < 0) {
        HintDurationDec = HintDuration;
        // The board runs its own routine: these clocks outlive its scene, and a hint under way
        // must end with the board it pops.
        if (BoardManager* board = boardManager.get()) hintcor = board->StartCoroutine(board->CheckForHint());
    }
    if (!RemoteIsReady) return;
    Advance(dt, "RateDuration", RateDuration, RateDurationInGame, RateController);
    Advance(dt, "FullScreenAdsDuration", FullScreenAdsDuration, FullScreenAdsDurationInGame,
            FullScreenAdsController);
}

}  // namespace vimo
