#pragma once
// Reachability on the desktop. Where NetworkManager runs, its State property decides (connected
// locally, to a site or globally counts as reachable). Elsewhere, or when it stops answering, the
// network interfaces decide: any interface other than loopback whose operational state is "up"
// (mobile-broadband ones, named ww*, count as the carrier network). A worker thread looks again
// every `refreshSeconds` and at once after Refresh(); reads return what it found last.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "platform/reachability/Reachability.h"

namespace vimo::platform {

struct DesktopReachabilityOptions {
    // "system": the system bus; "none": do not ask NetworkManager; else a D-Bus address.
    std::string networkManagerBus = "system";
    std::filesystem::path interfaces = "/sys/class/net";
    double refreshSeconds = 2;
};

class DesktopReachability : public Reachability {
  public:
    explicit DesktopReachability(DesktopReachabilityOptions options = {});
    ~DesktopReachability() override;
    DesktopReachability(const DesktopReachability&) = delete;
    DesktopReachability& operator=(const DesktopReachability&) = delete;

    NetworkReachability internetReachability() override { return value_.load(); }
    void Refresh() override;
    // Where the last answer came from: "NetworkManager" or "interfaces".
    std::string source() const;
    // Completed looks (tests wait for one).
    int looks() const { return looks_.load(); }

    // The interfaces' answer for a /sys/class/net-like folder.
    static NetworkReachability FromInterfaces(const std::filesystem::path& folder);
    // NetworkManager's NMState: 50 local, 60 site, 70 global are connected.
    static NetworkReachability FromNetworkManagerState(uint32_t state);

  private:
    void Run();
    NetworkReachability Look();

    DesktopReachabilityOptions options_;
    std::atomic<NetworkReachability> value_;
    std::atomic<int> looks_{0};
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool refresh_ = false, stop_ = false;
    std::string source_ = "interfaces";
    std::thread thread_;
};

}  // namespace vimo::platform
