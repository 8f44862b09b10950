/*
 * Records each request by name in `calls` and answers it from the public script fields, through
 * Deliver(). The scripted error is copied when the request is made, so changing the script later
 * does not alter an answer already queued. The status and the ads flags, in contrast, are read at
 * the moment they are asked for.
 */
#include "platform/consent/FakeConsentPlatform.h"

#include <algorithm>

namespace vimo::platform {

FakeConsentPlatform::FakeConsentPlatform(Runtime& runtime) : runtime_(runtime), threads_(3, 11) {
    runtime_.SetService<ConsentPlatform>(this);
}

FakeConsentPlatform::~FakeConsentPlatform() {
    threads_.Drain();
    if (runtime_.GetService<ConsentPlatform>() == this) runtime_.SetService<ConsentPlatform>(nullptr);
}

int FakeConsentPlatform::Count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void FakeConsentPlatform::Deliver(std::function<void()> task) {
    if (callOnCallingThread)
        task();
    else
        threads_.Post(std::move(task));
}

void FakeConsentPlatform::Update(const ConsentRequestParameters& request, FormErrorCallback onUpdated) {
    calls.push_back("Update");
    lastRequest = request;
    Deliver([cb = std::move(onUpdated), e = updateError] { cb(e); });
}

void FakeConsentPlatform::LoadAndShowConsentFormIfRequired(FormErrorCallback onDismissed) {
    calls.push_back("LoadAndShowConsentFormIfRequired");
    std::optional<FormError> error;
    // dismissError is reported only when a form is shown. formShown_ is set before delivery and
    // never cleared, so CanRequestAds() already follows canRequestAdsAfter inside the callback.
    if (formRequired) {
        formShown_ = true;
        error = dismissError;
    }
    Deliver([cb = std::move(onDismissed), error] { cb(error); });
}

void FakeConsentPlatform::LoadConsentForm(std::function<void(bool, std::optional<FormError>)> onLoaded) {
    calls.push_back("LoadConsentForm");
    const auto error = loadFormError;
    // A scripted error leaves formAvailable as the test set it.
    if (!error) formAvailable = true;
    Deliver([cb = std::move(onLoaded), error] { cb(!error, error); });
}

void FakeConsentPlatform::ShowPrivacyOptionsForm(FormErrorCallback onDismissed) {
    calls.push_back("ShowPrivacyOptionsForm");
    Deliver([cb = std::move(onDismissed), e = privacyOptionsError] { cb(e); });
}

}  // namespace vimo::platform
