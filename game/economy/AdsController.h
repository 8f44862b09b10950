#pragma once
// Pays a rewarded video by the reason it was asked for. What is here is the booster reward the
// puzzle relies on; the coin rewards and the banner layout come with the economy.
#include "engine/core/Routine.h"
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class AdsController : public SingletonBehaviour<AdsController> {
  public:
    // A Swap or Delete is being granted by a video: no credit check, no charge.
    bool isfromRewardedVideo = false;

    // Hands the ad facade the reward of a paid-out video.
    void Awake() override;
    void RewardUser();
    Routine PauseMenuForSwapCR();
    Routine PauseMenuDeleteCR();

    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

  private:
    Routine FreeBooster(bool swap);
};

}  // namespace vimo
