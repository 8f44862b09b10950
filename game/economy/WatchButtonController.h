#pragma once
// The countdown of real play after which the in-game watch-video button is offered. It counts only
// while the game state is Playing and the gameplay screen is the active screen, so a panel open
// over the board holds it. Once it has run out the button is offered in the first frame with the
// balance under the threshold and a rewarded ad ready; it counts again only after a reset.
#include <functional>

#include "engine/core/UpdateSchedule.h"
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class GameDataController;
class GameUIManager;

class WatchButtonController
    : public Cloneable<WatchButtonController, SingletonBehaviour<WatchButtonController>>,
      public UpdateSchedule {
  public:
    // Handed in by the economy's builder with every build of the main scene: the offer counts
    // down only while this game data plays on this screen manager's gameplay screen.
    Ref<GameDataController> gameData;
    Ref<GameUIManager> uiManager;

    float WatchButtonWaitingTime = 120;
    float WatchButtonFirstWaitingTime = 30;
    int ThresholdCreditOfWatchButtonToAppear = 100000;
    float WatchDurationToDisappear = 45;
    float WatchDurationToAppear = 0;
    bool showWathcButtonInGame = false;
    bool isready = false;

    // Brings the button in (the heads-up display's ShowWatchButtonInGame); absent, only the flag
    // says the button is up.
    static inline std::function<void()> ShowWatchButtonInGame;

    // The next countdown runs from WatchButtonWaitingTime.
    void ResetTresholdValuesForWatchButton();

    // Keeps its object across scene loads.
    void Awake() override;
    void Start() override;
    void Update() override;
    double SecondsUntilUpdateDue() const override;
};

}  // namespace vimo
