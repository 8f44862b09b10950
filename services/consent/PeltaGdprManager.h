#pragma once
// The privacy consent flow. At start it asks the consent platform for the player's situation,
// lets it show its consent form where required, and then hands the ad start to the main thread,
// at most once per run. Later the privacy settings button reopens the choices: the platform's
// privacy options form, or the game's own dialog in California and Virginia.
//
// The platform may answer on any thread: each answer is carried to the main thread first, so
// everything below runs there.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "platform/consent/ConsentPlatform.h"
#include "services/consent/PeltaGdprType.h"

namespace vimo {

class CustomGdpr;
class Runtime;

class PeltaGdprManager : public Component {
  public:
    static inline const std::string DO_NOT_SELL_KEY = "com.peltagdpr.doNotSell";

    // Scene data: the own dialog; may be absent.
    Ref<CustomGdpr> customGdpr;

    // False until consent handling has finished this run; the new-game step asks for an
    // interstitial only after it.
    static inline bool _isInitialized = false;

    static PeltaGdprManager* Instance();

    void Init(std::function<void()> initAdManager);
    static void SubscribeOnInitialize(std::function<void()> onInitialized);

    static bool IsDoNotSell();
    static void SetIsDoNotSell(bool value);
    // Which consent choices the privacy button offers. Answers at once unless the region must be
    // looked up first; then in the frame the lookup ends (never waiting on the main thread).
    static void GdprType(std::function<void(PeltaGdprType)> onType);

    static void ShowPrivacyOptionsForm();
    static void OpenCustomGdpr();
    static void CloseCustomGdpr();

    void Awake() override;
    void OnDestroy() override { *_alive = false; }

    // Exposed for tests of the flow.
    void OnConsentInfoUpdated(std::optional<platform::FormError> error);
    bool isInitAdManagerCalled() const { return _isInitAdManagerCalled; }

  private:
    void InitAdManager();
    static void ShowPrivacyOptionsFormNow(platform::ConsentPlatform& consent);

    static inline std::vector<std::function<void()>> _onInitialized;
    static inline Ref<PeltaGdprManager> _instance;
    static inline std::optional<bool> _isDoNotSell;
    static inline Runtime* s_resetRegistered = nullptr;

    bool _isInitAdManagerCalled = false;
    std::function<void()> _initAdManager;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace vimo
