// Reachability on the desktop: NetworkManager's state over a real bus (a private one, with a
// listener standing in for NetworkManager), else the interfaces of a /sys/class/net-like folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "platform/reachability/DesktopReachability.h"
#include "tests/support/DesktopBusServices.h"

namespace vimo::platform {
namespace {

namespace fs = std::filesystem;
using R = NetworkReachability;

// Checks how the desktop decides whether it is online, from NetworkManager's state on a private
// bus or, when nothing answers there, from a folder of interface files. Interface writes such a
// folder by hand, and the first test judges it directly through FromInterfaces. The others build a
// DesktopReachability, which looks on a thread of its own, so they wait until its count of looks
// is high enough before they read the result. After a change they call Refresh and wait for the
// next look.
class DesktopReachabilityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vimo-net-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void Interface(const std::string& name, const std::string& operstate, const std::string& type = "1") {
        fs::create_directories(dir / name);
        std::ofstream(dir / name / "operstate") << operstate << "\n";
        std::ofstream(dir / name / "type") << type << "\n";
    }
    // At least n is asked for, not exactly n, so a further look finishing meanwhile does not make
    // the wait fail.
    static bool WaitLooks(const DesktopReachability& r, int n) {
        return FakeDesktopServices::WaitFor([&] { return r.looks() >= n; });
    }

    LogCapture log;
    fs::path dir;
};

TEST_F(DesktopReachabilityTest, TheInterfacesThatAreUpDecide) {
    struct Case {
        const char* what;
        std::vector<std::tuple<std::string, std::string, std::string>> interfaces;
        R expected;
    };
    // Only the state up counts, so dormant is offline. Loopback is known by type 772, whatever its
    // name, while wwan0 has the same type as a cable and is told apart by its name. A local
    // network wins over the modem.
    const Case cases[] = {
        {"loopback only", {{"lo", "unknown", "772"}}, R::NotReachable},
        {"a cable", {{"lo", "unknown", "772"}, {"eth0", "up", "1"}}, R::ReachableViaLocalAreaNetwork},
        {"a cable unplugged", {{"eth0", "down", "1"}, {"wlan0", "dormant", "1"}}, R::NotReachable},
        {"loopback under another name", {{"loop1", "up", "772"}}, R::NotReachable},
        {"mobile broadband", {{"wwan0", "up", "1"}}, R::ReachableViaCarrierDataNetwork},
        {"wifi beats the modem",
         {{"wwan0", "up", "1"}, {"wlp2s0", "up", "1"}},
         R::ReachableViaLocalAreaNetwork},
        {"no folder", {}, R::NotReachable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a folder, and the last one, having no interfaces, stays that
        // way.
        fs::remove_all(dir);
        for (const auto& [name, state, type] : c.interfaces) Interface(name, state, type);
        EXPECT_EQ(DesktopReachability::FromInterfaces(dir), c.expected);
    }
}

TEST_F(DesktopReachabilityTest, NetworkManagersStateDecidesWhereItAnswers) {
    TestSessionBus bus;
    ASSERT_TRUE(bus.ok());
    FakeDesktopServices nm(bus.address(), FakeDesktopServices::NetworkManager);
    ASSERT_TRUE(nm.ok());
    // The two sources disagree on purpose: if the folder were consulted, the result would be
    // reachable.
    Interface("eth0", "up");  // the interfaces would say online
    nm.SetNetworkState(20);   // disconnected
    DesktopReachability r({bus.address(), dir, 60});
    ASSERT_TRUE(WaitLooks(r, 1));
    EXPECT_EQ(r.internetReachability(), R::NotReachable);
    EXPECT_EQ(r.source(), "NetworkManager");
    nm.SetNetworkState(70);
    r.Refresh();
    ASSERT_TRUE(WaitLooks(r, 2));
    EXPECT_EQ(r.internetReachability(), R::ReachableViaLocalAreaNetwork);
}

TEST_F(DesktopReachabilityTest, WithoutNetworkManagerTheInterfacesDecideAndTheLogSaysSoOnce) {
    TestSessionBus bus;
    ASSERT_TRUE(bus.ok());
    Interface("eth0", "down");
    DesktopReachability r({bus.address(), dir, 60});
    ASSERT_TRUE(WaitLooks(r, 1));
    EXPECT_EQ(r.internetReachability(), R::NotReachable);
    Interface("eth0", "up");
    r.Refresh();
    // Waiting for the second look matters, as the first one still saw the cable down.
    ASSERT_TRUE(WaitLooks(r, 2));
    EXPECT_EQ(r.internetReachability(), R::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(r.source(), "interfaces");
    // Both looks went without an answer from NetworkManager, yet the log has one line.
    EXPECT_EQ(log.Count("NetworkManager does not answer"), 1);
}

// A NetworkManager that takes its time holds its own thread only: a read answers at once with what
// was known.
TEST_F(DesktopReachabilityTest, ASlowNetworkManagerNeverHoldsARead) {
    TestSessionBus bus;
    ASSERT_TRUE(bus.ok());
    FakeDesktopServices nm(bus.address(), FakeDesktopServices::NetworkManager);
    nm.SetAnswerDelay(std::chrono::milliseconds(400));
    Interface("eth0", "up");
    DesktopReachability r({bus.address(), dir, 60});
    // This confirms that the reads below happen before a first look has finished; otherwise they
    // would prove nothing about waiting.
    ASSERT_TRUE(FakeDesktopServices::WaitFor([&] { return nm.stateReads() == 0 && r.looks() == 0; }));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 100; ++i) r.internetReachability();
    // A single read that waited for the answer would take up to 400 ms, so a hundred within 20 ms
    // show that none did.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    ASSERT_TRUE(WaitLooks(r, 1));
    // The slow answer is still used once it arrives, and the interfaces do not take its place.
    EXPECT_EQ(r.source(), "NetworkManager");
}

}  // namespace
}  // namespace vimo::platform
