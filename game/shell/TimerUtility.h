#pragma once
// The pacing clocks of play: the hint after some idle seconds, and the two long clocks (rating
// prompt, interstitials) whose totals survive restarts. They count only while the game state is
// Playing.
#include "engine/core/Routine.h"
#include "engine/core/UpdateSchedule.h"
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class BoardManager;
class GameDataController;

class TimerUtility : public Cloneable<TimerUtility, SingletonBehaviour<TimerUtility>>, public UpdateSchedule {
  public:
    // Handed in by the builders: the game data whose mode lets the clocks run (once, both live as
    // long as the run), and the board of the main scene that shows the hint (again with every
    // build of that scene; absent in the tutorial, where no hint comes).
    Ref<GameDataController> gameData;
    Ref<BoardManager> boardManager;

    float HintDuration = 8;
    float HintDurationDec = 8;
    float RateDuration = 0;
    float RateDurationInGame = 0;
    bool RateController = false;
    float FullScreenAdsDuration = 0;
    float FullScreenAdsDurationInGame = 0;
    bool FullScreenAdsController = false;
    bool RemoteIsReady = false;
    RoutineHandle hintcor;
    // Only measurements of a board at rest set this (VIMO_NO_HINT=1), to see what the hint costs:
    // the hint clock then stands still.
    bool hintOff = false;

    void InitRateDuration();
    void InitFullScreenAdsDuration();
    void SaveDurations();
    void CancelHint();

    void Awake() override;
    void Start() override;
    void Update() override;
    double SecondsUntilUpdateDue() const override;
};

}  // namespace vimo
