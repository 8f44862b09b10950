/*
 * A worker thread keeps one cached answer fresh, so a read costs only an atomic load. Each pass of
 * Run() asks NetworkManager over the bus where allowed, falls back to the interface files,
 * publishes the result and sleeps on the condition variable. The mutex guards stop_, refresh_ and
 * source_, while value_ and looks_ are atomic.
 */
#include "platform/reachability/DesktopReachability.h"

#include <systemd/sd-bus.h>

#include <fstream>

#include "engine/core/Log.h"
#include "platform/notifications/DesktopBus.h"

namespace vimo::platform {

namespace {

// A file that cannot be opened gives an empty string, which matches neither comparison below.
std::string FirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

constexpr const char* kLoopbackType = "772";  // ARPHRD_LOOPBACK

}  // namespace

NetworkReachability DesktopReachability::FromInterfaces(const std::filesystem::path& folder) {
    std::error_code ec;
    bool carrier = false;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const auto name = entry.path().filename().string();
        if (name == "lo" || FirstLine(entry.path() / "type") == kLoopbackType) continue;
        if (FirstLine(entry.path() / "operstate") != "up") continue;
        // A ww name only sets the flag and the scan goes on, so wwan0 and eth0 both up give the
        // local network in either order.
        if (name.rfind("ww", 0) != 0) return NetworkReachability::ReachableViaLocalAreaNetwork;
        carrier = true;
    }
    return carrier ? NetworkReachability::ReachableViaCarrierDataNetwork : NetworkReachability::NotReachable;
}

// State 40 gives NotReachable, 50 and 70 both give the local network; this path never reports the
// carrier.
NetworkReachability DesktopReachability::FromNetworkManagerState(uint32_t state) {
    return state >= 50 ? NetworkReachability::ReachableViaLocalAreaNetwork
                       : NetworkReachability::NotReachable;
}

// value_ gets its first answer before the thread starts, so an early read already has a result.
DesktopReachability::DesktopReachability(DesktopReachabilityOptions options)
    : options_(std::move(options)), value_(FromInterfaces(options_.interfaces)) {
    thread_ = std::thread([this] { Run(); });
}

DesktopReachability::~DesktopReachability() {
    {
        // Setting the flag under the mutex keeps the worker from missing the wake between testing
        // its predicate and falling asleep.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void DesktopReachability::Refresh() {
    {
        std::lock_guard lock(mutex_);
        refresh_ = true;
    }
    wake_.notify_all();
}

std::string DesktopReachability::source() const {
    std::lock_guard lock(mutex_);
    return source_;
}

void DesktopReachability::Run() {
    desktopbus::Bus bus;
    bool busTried = false, warned = false;
    std::unique_lock lock(mutex_);
    while (!stop_) {
        // Cleared before the look, so a Refresh() that arrives during it makes the wait below
        // return at once.
        refresh_ = false;
        lock.unlock();
        std::string from = "interfaces";
        std::optional<NetworkReachability> answer;
        if (options_.networkManagerBus != "none") {
            // The bus is opened at most once; if that fails, later passes use the interfaces.
            if (!busTried) {
                busTried = true;
                std::string error;
                bus = options_.networkManagerBus == "system"
                          ? desktopbus::OpenSystemBus(&error)
                          : desktopbus::OpenSessionBus(options_.networkManagerBus, &error);
            }
            uint32_t state = 0;
            sd_bus_error err = SD_BUS_ERROR_NULL;
            if (bus && sd_bus_get_property_trivial(
                           bus.get(), "org.freedesktop.NetworkManager", "/org/freedesktop/NetworkManager",
                           "org.freedesktop.NetworkManager", "State", &err, 'u', &state) >= 0) {
                answer = FromNetworkManagerState(state);
                from = "NetworkManager";
            } else if (!warned) {
                warned = true;
                Debug::Log(std::string("Reachability: NetworkManager does not answer (") +
                           (err.message ? err.message : "no bus") + "); the network interfaces decide");
            }
            sd_bus_error_free(&err);
        }
        if (!answer) answer = FromInterfaces(options_.interfaces);
        value_ = *answer;
        lock.lock();
        source_ = from;
        // Counted after the value and source are stored, so whoever sees the new count can read
        // both.
        ++looks_;
        wake_.wait_for(lock, std::chrono::duration<double>(options_.refreshSeconds),
                       [this] { return stop_ || refresh_; });
    }
}

}  // namespace vimo::platform
