#pragma once
// What the game uses of the consent platform: the update of the consent information, the consent
// form where it is required, the privacy options form, and the answers read afterwards. Every
// callback may arrive on a thread other than the main thread.
//
// The platform in use is a runtime service: ConsentPlatform::Current().
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vimo::platform {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
const char* ToString(ConsentStatus status);

enum class DebugGeography { Disabled, EEA, NotEEA };

struct FormError {
    int ErrorCode = 0;
    std::string Message;
};
using FormErrorCallback = std::function<void(std::optional<FormError>)>;

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings consentDebugSettings;
};

class ConsentPlatform {
  public:
    virtual ~ConsentPlatform() = default;
    static ConsentPlatform* Current();

    virtual void Update(const ConsentRequestParameters& request, FormErrorCallback onUpdated) = 0;
    virtual void LoadAndShowConsentFormIfRequired(FormErrorCallback onDismissed) = 0;
    virtual bool CanRequestAds() const = 0;
    virtual ConsentStatus GetConsentStatus() const = 0;
    virtual bool IsConsentFormAvailable() const = 0;
    // Answers with true once a form has loaded, or false and the error.
    virtual void LoadConsentForm(std::function<void(bool loaded, std::optional<FormError>)> onLoaded) = 0;
    virtual void ShowPrivacyOptionsForm(FormErrorCallback onDismissed) = 0;
};

}  // namespace vimo::platform
