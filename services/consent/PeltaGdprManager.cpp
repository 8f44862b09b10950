/*
 * Drives the consent flow up to the ad start and answers questions about the player's choices.
 * Init requests a consent update, the answer goes to OnConsentInfoUpdated, and the paths that
 * allow ads meet in InitAdManager, which starts them and releases the queued subscribers. The
 * dialog can open or close only once Instance or Awake has recorded a manager. Subscribers, the
 * do-not-sell choice and the initialized flag are class-wide, while the guard against a second ad
 * start belongs to the object.
 */
#include "services/consent/PeltaGdprManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/services/PlayerPrefs.h"
#include "libs/utilities/StaticReset.h"
#include "libs/utilities/ThreadDispatcher.h"
#include "services/consent/ConsentSettings.h"
#include "services/consent/CustomGdpr.h"
#include "services/consent/PeltaGdprUtilities.h"

namespace vimo {

using platform::ConsentPlatform;
using platform::FormError;

// Searches for an existing manager before creating one, because a created one has no dialog set.
// Awake compares _instance with this, so an object recorded here before its Awake runs is not
// taken for a duplicate.
PeltaGdprManager* PeltaGdprManager::Instance() {
    if (!_instance) {
        Runtime& rt = Runtime::Current();
        PeltaGdprManager* found = rt.FindObjectOfType<PeltaGdprManager>(true);
        if (!found) {
            Node* n = rt.CreateNode("PeltaGdprManager");
            found = n->AddComponent<PeltaGdprManager>();
        }
        _instance = found;
        rt.DontDestroyOnLoad(found->node());
    }
    return _instance.get();
}

void PeltaGdprManager::Awake() {
    if (_instance && _instance.get() != this) {
        // The scene was built again around the consent manager that survived: it keeps its state
        // and its one run of the flow, and takes the new scene's dialog, as its old one went with
        // the old scene.
        if (customGdpr) _instance->customGdpr = customGdpr;
        runtime().Destroy(this);
        // Leaving before _instance is set keeps the survivor in place. This copy's OnDestroy
        // clears only its own _alive flag, so answers the survivor is waiting for still count.
        return;
    }
    _instance = this;
    runtime().DontDestroyOnLoad(node());
    // Class-wide state belongs to one run; tests build many runtimes.
    ResetOnTeardown(s_resetRegistered, [] {
        _instance.reset();
        _onInitialized.clear();
        _isInitialized = false;
        _isDoNotSell.reset();
        PeltaGdprUtilities::ResetForNewRun();
    });
}

void PeltaGdprManager::Init(std::function<void()> initAdManager) {
    _initAdManager = std::move(initAdManager);
    ConsentPlatform* consent = ConsentPlatform::Current();
    if (!consent) {
        Debug::LogError("PeltaGdprManager: no consent platform in this build; ads start without it");
        InitAdManager();
        return;
    }
    platform::ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    request.consentDebugSettings.debugGeography = platform::DebugGeography::EEA;
    request.consentDebugSettings.testDeviceHashedIds = ConsentSettings::Current().testDeviceHashedIds;
    // The answer may arrive after this component is gone. The shared flag outlives it, so the
    // posted action can test the flag before touching any member.
    auto alive = _alive;
    consent->Update(request, [this, alive](std::optional<FormError> error) {
        ThreadDispatcher::AddAction([this, alive, error] {
            if (*alive) OnConsentInfoUpdated(error);
        });
    });
    CloseCustomGdpr();
}

void PeltaGdprManager::OnConsentInfoUpdated(std::optional<FormError> error) {
    if (error) {
        InitAdManager();
        return;
    }
    ConsentPlatform* consent = ConsentPlatform::Current();
    if (!consent) {
        InitAdManager();
        return;
    }
    auto alive = _alive;
    consent->LoadAndShowConsentFormIfRequired([this, alive](std::optional<FormError> formError) {
        ThreadDispatcher::AddAction([this, alive, formError] {
            if (!*alive) return;
            ConsentPlatform* c = ConsentPlatform::Current();
            if (formError || (c && c->CanRequestAds())) InitAdManager();
            // Dismissed without error while ads still may not be requested: no ads this run.
        });
    });
    // Ads need not wait for the form when they may already be requested. The form's callback can
    // then call InitAdManager a second time, which its guard turns into nothing.
    if (consent->CanRequestAds()) InitAdManager();
}

// The ad start is posted ahead of the subscribers. Their list is moved out and then cleared, since
// a moved-from vector has no guaranteed content. If ads may not be requested, this method is not
// reached: subscribers stay queued and _isInitialized stays false.
void PeltaGdprManager::InitAdManager() {
    if (_isInitAdManagerCalled) return;
    _isInitAdManagerCalled = true;
    if (_initAdManager) ThreadDispatcher::AddAction(_initAdManager);
    auto subscribers = std::move(_onInitialized);
    _onInitialized.clear();
    for (auto& action : subscribers) ThreadDispatcher::AddAction(std::move(action));
    _isInitialized = true;
}

void PeltaGdprManager::SubscribeOnInitialize(std::function<void()> onInitialized) {
    if (!onInitialized) return;
    if (_isInitialized)
        onInitialized();
    else
        _onInitialized.push_back(std::move(onInitialized));
}

// Reads storage once and then answers from the held value. Only a stored 1 counts as true, so a
// missing key gives false.
bool PeltaGdprManager::IsDoNotSell() {
    if (!_isDoNotSell) _isDoNotSell = PlayerPrefs::GetInt(DO_NOT_SELL_KEY, 0) == 1;
    return *_isDoNotSell;
}

void PeltaGdprManager::SetIsDoNotSell(bool value) {
    // An equal held value skips the write. With nothing held yet, the value is written even if
    // storage already has it.
    if (_isDoNotSell && *_isDoNotSell == value) return;
    _isDoNotSell = value;
    PlayerPrefs::SetInt(DO_NOT_SELL_KEY, value ? 1 : 0);
    PlayerPrefs::Save();  // a choice about personal data must survive a crash
}

// Obtained gives Default and NotRequired leaves the choice to the region lookup. Every other
// status gives None, as does a missing platform, which is read as Unknown.
void PeltaGdprManager::GdprType(std::function<void(PeltaGdprType)> onType) {
    if (!onType) return;
    ConsentPlatform* consent = ConsentPlatform::Current();
    const auto status = consent ? consent->GetConsentStatus() : platform::ConsentStatus::Unknown;
    if (status == platform::ConsentStatus::Obtained) return onType(PeltaGdprType::Default);
    if (status != platform::ConsentStatus::NotRequired) return onType(PeltaGdprType::None);
    PeltaGdprUtilities::IsCustomGdprRegion([onType = std::move(onType)](bool custom) {
        onType(custom ? PeltaGdprType::Custom : PeltaGdprType::None);
    });
}

void PeltaGdprManager::ShowPrivacyOptionsFormNow(ConsentPlatform& consent) {
    consent.ShowPrivacyOptionsForm([](std::optional<FormError> error) {
        if (!error) return;
        ThreadDispatcher::AddAction([message = error->Message] {
            Debug::LogError("Show privacy options form with error: " + message);
        });
    });
}

void PeltaGdprManager::ShowPrivacyOptionsForm() {
    ConsentPlatform* consent = ConsentPlatform::Current();
    if (!consent) return;
    if (consent->IsConsentFormAvailable()) {
        ShowPrivacyOptionsFormNow(*consent);
        return;
    }
    consent->LoadConsentForm([](bool loaded, std::optional<FormError> error) {
        ThreadDispatcher::AddAction([loaded, error] {
            if (error || !loaded) {
                Debug::LogError("Loading consent form with error: " +
                                (error ? error->Message : std::string()));
                return;
            }
            // The platform is fetched again because it may have gone while the form was loading.
            if (ConsentPlatform* c = ConsentPlatform::Current()) ShowPrivacyOptionsFormNow(*c);
        });
    });
}

void PeltaGdprManager::OpenCustomGdpr() {
    if (auto* m = _instance.get(); m && m->customGdpr) m->customGdpr->Open();
}

void PeltaGdprManager::CloseCustomGdpr() {
    if (auto* m = _instance.get(); m && m->customGdpr) m->customGdpr->Close();
}

}  // namespace vimo
