#pragma once
// The device's internet reachability as the phone engine reports it: not reachable, or reachable
// through the mobile network or a local network. Reading it never waits; an implementation that
// asks a service does so on a thread of its own and answers with what it last learnt.
//
// Implementations: DesktopReachability (NetworkManager over D-Bus, else the interfaces that are
// up), FakeReachability for tests. The one in use is a runtime service: Reachability::Current().
#include <atomic>

namespace vimo::platform {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
const char* ToString(NetworkReachability r);

class Reachability {
  public:
    virtual ~Reachability() = default;
    static Reachability* Current();

    virtual NetworkReachability internetReachability() = 0;
    // Asks for a fresh look soon (a retry button); the next reads may still give the last answer.
    virtual void Refresh() {}
};

class FakeReachability : public Reachability {
  public:
    std::atomic<NetworkReachability> value{NetworkReachability::ReachableViaLocalAreaNetwork};
    std::atomic<int> reads{0};
    NetworkReachability internetReachability() override {
        ++reads;
        return value.load();
    }
};

}  // namespace vimo::platform
