#pragma once
// The MAX SDK on the desktop: the house-ad network with the "max" load time and failure rate.
// Notifications arrive on the main thread, as MAX's do.
#include <string>

#include "engine/core/Runtime.h"
#include "platform/ads_max/MaxSdkStandIn.h"

namespace vimo::platform {

class HouseAdNetwork;

class DesktopMaxSdk : public MaxSdkStandIn {
  public:
    explicit DesktopMaxSdk(Runtime& runtime) : MaxSdkStandIn(runtime) {}

    void InitializeSdk() override;
    void ShowMediationDebugger() override;
    void ShowInterstitial(const std::string& adUnitId) override;
    void ShowRewardedAd(const std::string& adUnitId) override;

  protected:
    void Load(const std::string& adUnitId, Format format) override;
    MaxAdInfo Info(const std::string& adUnitId, Format format) override;
    void BannerShown(const std::string& adUnitId) override;
    void BannerHidden(const std::string& adUnitId) override;

  private:
    HouseAdNetwork& Network();
    // False (and the display failure raised) when the unit has no ad or a card is on screen.
    bool CanShow(const std::string& adUnitId, Format format);
};

}  // namespace vimo::platform
