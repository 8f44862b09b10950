#pragma once
// A scriptable consent platform for tests. The script says what the update, the consent form and
// the privacy options form report; every callback runs on a worker thread (or, with
// callOnCallingThread, inside the call). Drain() waits until every callback has run.
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "platform/common/CallbackThreads.h"
#include "platform/consent/ConsentPlatform.h"

namespace vimo::platform {

class FakeConsentPlatform : public ConsentPlatform {
  public:
    explicit FakeConsentPlatform(Runtime& runtime);
    ~FakeConsentPlatform() override;

    // ---- script
    bool callOnCallingThread = false;
    std::optional<FormError> updateError;
    std::optional<FormError> dismissError;  // reported when the consent form is dismissed
    bool formRequired = false;              // the consent form shows during LoadAndShow...
    bool canRequestAdsBefore = true;        // before the consent form (or without one)
    bool canRequestAdsAfter = true;         // after the consent form was dismissed
    ConsentStatus status = ConsentStatus::NotRequired;
    bool formAvailable = true;
    std::optional<FormError> loadFormError;
    std::optional<FormError> privacyOptionsError;

    // ---- what was asked
    std::vector<std::string> calls;
    int Count(const std::string& call) const;
    ConsentRequestParameters lastRequest;
    void Drain() { threads_.Drain(); }

    // ---- ConsentPlatform
    void Update(const ConsentRequestParameters& request, FormErrorCallback onUpdated) override;
    void LoadAndShowConsentFormIfRequired(FormErrorCallback onDismissed) override;
    bool CanRequestAds() const override { return formShown_ ? canRequestAdsAfter : canRequestAdsBefore; }
    ConsentStatus GetConsentStatus() const override { return status; }
    bool IsConsentFormAvailable() const override { return formAvailable; }
    void LoadConsentForm(std::function<void(bool, std::optional<FormError>)> onLoaded) override;
    void ShowPrivacyOptionsForm(FormErrorCallback onDismissed) override;

  private:
    void Deliver(std::function<void()> task);

    Runtime& runtime_;
    CallbackThreads threads_;
    std::atomic<bool> formShown_{false};
};

}  // namespace vimo::platform
