#pragma once
// The MAX SDK on the desktop: the house-ad network with the "max" load time and failure rate.
// Notifications arrive on the main thread, as MAX's do.
#include <map>
#include <string>

#include "engine/core/Runtime.h"
#include "platform/ads_max/MaxSdk.h"

namespace vimo::platform {

class HouseAdNetwork;

class DesktopMaxSdk : public MaxSdk {
  public:
    explicit DesktopMaxSdk(Runtime& runtime);
    ~DesktopMaxSdk() override;

    void SetSdkKey(const std::string&) override {}
    void SetHasUserConsent(bool) override {}
    void SetDoNotSell(bool doNotSell) override { doNotSell_ = doNotSell; }
    bool doNotSell() const { return doNotSell_; }
    void InitializeSdk() override;
    bool IsInitialized() const override { return initialized_; }
    void SetCreativeDebuggerEnabled(bool) override {}
    void ShowMediationDebugger() override;
    void CreateBanner(const std::string& adUnitId, MaxBannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, Color color) override;
    void LoadBanner(const std::string& adUnitId) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void DestroyBanner(const std::string& adUnitId) override;
    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId) override;

  private:
    HouseAdNetwork& Network();
    MaxAdInfo Info(const std::string& unit, const char* format);
    void Load(const std::string& unit, int format);

    Runtime& runtime_;
    std::map<std::string, bool> loaded_;
    MaxBannerPosition bannerPosition_ = MaxBannerPosition::BottomCenter;
    Color bannerColor_ = Color::white();
    bool initialized_ = false;
    bool doNotSell_ = false;
};

}  // namespace vimo::platform
