#pragma once
// What the MAX stand-ins (the scripted fake and the desktop house-ad network) keep the same way:
// the runtime service they register as, what the game told the SDK (key, privacy flags, banner
// place and colour), which ad units hold a loaded ad, the banner's visibility, and how a load's
// answer, a failed display and a closed ad become MAX's notifications. A stand-in supplies how a
// load is answered, how a full-screen ad is shown and what an impression reports.
#include <map>
#include <optional>
#include <string>

#include "engine/core/Runtime.h"
#include "platform/ads_max/MaxSdk.h"

namespace vimo::platform {

class MaxSdkStandIn : public MaxSdk {
  public:
    // What the game has told the SDK.
    std::string sdkKey;
    bool hasUserConsent = false;
    bool doNotSell = false;
    bool creativeDebuggerEnabled = true;
    MaxBannerPosition bannerPosition = MaxBannerPosition::BottomCenter;
    Color bannerColor = Color::white();
    bool bannerVisible = false;

    void SetSdkKey(const std::string& key) override;
    void SetHasUserConsent(bool v) override;
    void SetDoNotSell(bool v) override;
    bool IsInitialized() const override { return initialized_; }
    void SetCreativeDebuggerEnabled(bool enabled) override;
    void ShowMediationDebugger() override { Note("ShowMediationDebugger"); }
    void CreateBanner(const std::string& adUnitId, MaxBannerPosition position) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, Color color) override;
    void LoadBanner(const std::string& adUnitId) override { Load(adUnitId, Format::Banner); }
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void DestroyBanner(const std::string& adUnitId) override;
    void LoadInterstitial(const std::string& adUnitId) override { Load(adUnitId, Format::Interstitial); }
    bool IsInterstitialReady(const std::string& adUnitId) const override { return Loaded(adUnitId); }
    void LoadRewardedAd(const std::string& adUnitId) override { Load(adUnitId, Format::Rewarded); }
    bool IsRewardedAdReady(const std::string& adUnitId) const override { return Loaded(adUnitId); }

  protected:
    enum class Format { Banner, Interstitial, Rewarded };
    static const char* FormatName(Format format);  // "BANNER", "INTER", "REWARDED"

    // Registers itself as the runtime's MaxSdk until destroyed.
    explicit MaxSdkStandIn(Runtime& runtime);
    ~MaxSdkStandIn() override;

    // One call the game made, e.g. "LoadInterstitial inter-unit" (the fake keeps them).
    virtual void Note(const std::string&) {}
    virtual void Load(const std::string& adUnitId, Format format) = 0;
    virtual MaxAdInfo Info(const std::string& adUnitId, Format format) = 0;
    // The banner came on screen or went.
    virtual void BannerShown(const std::string&) {}
    virtual void BannerHidden(const std::string&) {}

    bool Loaded(const std::string& adUnitId) const;
    void SetLoaded(const std::string& adUnitId, bool loaded) { loaded_[adUnitId] = loaded; }
    // A load's answer: the unit's ad is loaded (no error) or not, and the format's notification
    // is raised.
    void RaiseLoadAnswer(const std::string& adUnitId, Format format, std::optional<MaxErrorInfo> error);
    void RaiseDisplayFailed(const std::string& adUnitId, Format format, const MaxAdInfo& info);
    // A full-screen ad closed: its revenue, then the hidden notification.
    void RaiseClosed(const std::string& adUnitId, Format format, const MaxAdInfo& info);

    Runtime& runtime_;
    bool initialized_ = false;

  private:
    std::map<std::string, bool> loaded_;
};

}  // namespace vimo::platform
