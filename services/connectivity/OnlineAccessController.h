#pragma once
// Watches the device's reachability: once at start, then every ConnectionCheckIntervalInSeconds
// of real time, announcing each change class-wide. The reachability is the runtime's service
// (platform::Reachability); without one the device counts as reachable.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace vimo {

class OnlineAccessController : public Cloneable<OnlineAccessController> {
  public:
    static constexpr int ConnectionCheckIntervalInSeconds = 10;
    static inline Event<bool> OnConnectionStatusChanged;
    static inline std::optional<bool> HasConnection;

    void Start() override;
    // The offline panel's retry button: look again now.
    void OnButtonClick();
    void CheckConnection();

  private:
    Routine CheckLoop();
    std::optional<bool> _lastConnectionStatus;
};

// Shows the offline panel while the device is offline.
class OnlineAccessPopupController : public Cloneable<OnlineAccessPopupController> {
  public:
    Node* onlineAccessPopup = nullptr;

    void Awake() override;
    void OnDestroy() override;

  private:
    int listener_ = 0;
};

}  // namespace vimo
