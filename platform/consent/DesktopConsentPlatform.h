#pragma once
// The consent platform on the desktop. The consent situation (the status, whether the region
// needs the form, whether ads may be requested before it) comes from settings ("consent" ->
// "desktop") so that every branch can be tried; the consent form and the privacy options form
// are dialogs of our own drawn on a top canvas. Every callback is handed to a worker thread, as
// the phone platform may answer from any thread; that thread runs in step with the frames
// (FrameGate).
#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "platform/common/CallbackThreads.h"
#include "platform/common/FrameGate.h"
#include "platform/common/Settings.h"
#include "platform/consent/ConsentPlatform.h"

namespace vimo {
class Node;
}

namespace vimo::platform {

struct DesktopConsentSituation {
    ConsentStatus status = ConsentStatus::Required;
    bool formRequired = true;
    bool canRequestAdsBeforeForm = false;
    double formLoadSeconds = 0.5;
    // Reads assets' settings "consent" -> "desktop"; missing values keep the defaults above, and a
    // value of the wrong type is logged and keeps its default too.
    static DesktopConsentSituation Load();
    static DesktopConsentSituation FromSettings(std::shared_ptr<const SettingsFile> file);
};

class DesktopConsentPlatform : public ConsentPlatform {
  public:
    explicit DesktopConsentPlatform(Runtime& runtime,
                                    DesktopConsentSituation situation = DesktopConsentSituation::Load());
    ~DesktopConsentPlatform() override;

    void Update(const ConsentRequestParameters& request, FormErrorCallback onUpdated) override;
    void LoadAndShowConsentFormIfRequired(FormErrorCallback onDismissed) override;
    bool CanRequestAds() const override { return canRequestAds_; }
    ConsentStatus GetConsentStatus() const override { return status_; }
    bool IsConsentFormAvailable() const override { return formLoaded_; }
    void LoadConsentForm(std::function<void(bool, std::optional<FormError>)> onLoaded) override;
    void ShowPrivacyOptionsForm(FormErrorCallback onDismissed) override;

    // The dialog on screen, if any (for scripts and tests): "ConsentForm" or "PrivacyOptionsForm",
    // with the buttons "Consent" and "DoNotConsent".
    Node* dialog() const { return dialog_.get(); }
    bool personalisedAdsConsented() const { return consented_; }
    // The game's language identifier at the time a dialog opens ("en" when not set), so the
    // dialogs speak the language the player chose rather than the machine's.
    void SetLanguage(std::function<std::string()> currentLanguageId) {
        language_ = std::move(currentLanguageId);
    }
    void Drain() { threads_.Drain(); }

  private:
    void ShowDialog(const char* name, bool privacyOptions, FormErrorCallback onDismissed);

    Runtime& runtime_;
    DesktopConsentSituation situation_;
    std::atomic<ConsentStatus> status_{ConsentStatus::Unknown};
    std::atomic<bool> canRequestAds_{false};
    std::atomic<bool> formLoaded_{false};
    bool consented_ = false;
    std::function<std::string()> language_;
    Ref<Node> canvas_, dialog_;
    CallbackThreads threads_{1, 3};
    FrameGate gate_{runtime_, threads_};
};

}  // namespace vimo::platform
