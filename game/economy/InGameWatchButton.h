#pragma once
// The watch-video button of the gameplay screen. WatchButtonController decides when it may show;
// it then pulses three times and its ring fills over WatchDurationToDisappear seconds. A tap plays
// a rewarded video for coins (source InGame); a full ring takes it away. Either way the countdown
// to its next appearance starts again from WatchButtonWaitingTime.
#include <memory>

#include "engine/core/Routine.h"
#include "game/economy/EconomyShell.h"
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class Button;
class Image;
class ShopController;
class WatchButtonController;

class InGameWatchButton : public Cloneable<InGameWatchButton, SingletonBehaviour<InGameWatchButton>> {
  public:
    // ---- scene data: the button sits on this component's object
    Button* button = nullptr;
    Image* fill = nullptr;  // the ring "Image" that fills while the offer lasts
    // Handed in by the builder: the screens' hooks that scale the button, the shop that plays the
    // video, and the pacing that says how long an offer lasts. The screen manager takes the button
    // away through HideNow, handed to it by the same builder.
    std::shared_ptr<const EconomyShell> shell;
    Ref<ShopController> shop;
    Ref<WatchButtonController> pacing;

    // Registers the show hook of WatchButtonController.
    void Awake() override;

    void ShowWatchButtonInGame();
    // The plain variant: no pulses, straight up and filling.
    void ShowWatchButtonInGame2();
    void WatchvideoInGame();
    // Gone at once: tweens cancelled, scale 0, flag cleared, countdown reset.
    void HideNow();

  private:
    Routine Pulses();
    void StartFill(float delay);
    // The offer is over (used, timed out or taken away): the countdown starts again.
    void EndOffer();
    void KillAll();
    RoutineHandle pulses_;
};

}  // namespace vimo
