// The two connectivity watchers: the web probe against a real local server (online, offline,
// flapping, slow and hanging probes, frames never held) and the reachability watcher with the
// offline strip.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/Node.h"
#include "engine/services/HttpClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/shell/OfflinePanelBuilder.h"
#include "platform/reachability/Reachability.h"
#include "services/analytics/FirebaseController.h"
#include "services/connectivity/InternetConnectionChecker.h"
#include "services/connectivity/OnlineAccessController.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

using Clock = std::chrono::steady_clock;

long InvoluntarySwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
}

class ProbeTest : public ::testing::Test {
  protected:
    // Read by the server's thread.
    std::atomic<int> status{200};
    std::atomic<int> delayMs{0};
    std::atomic<int> arrived{0};  // requests that reached the handler (counted before it answers)
    // Declared before the world: the server stops (ending a slow handler) after the client is gone.
    HttpTestServer server;
    World world;
    HttpClient http{world.runtime};
    InternetConnectionChecker* checker = nullptr;
    int changes = 0;

    void SetUp() override {
        world.runtime.SetService<HttpClient>(&http);
        server.Get("/ping", [this](const httplib::Request&, httplib::Response& res) {
            ++arrived;
            if (int d = delayMs.load()) server.SleepUnlessStopping(std::chrono::milliseconds(d));
            res.status = status.load();
        });
        ASSERT_TRUE(server.Start());
        FirebaseController::InitFirebase();
    }
    void Make(float interval, int timeout, std::string url = "") {
        checker =
            world.runtime.CreateNode("InternetConnectionChecker")->AddComponent<InternetConnectionChecker>();
        checker->URL = url.empty() ? server.Url("/ping") : url;
        checker->interval = interval;
        checker->timeOutInSeconds = timeout;
        checker->OnInternetConnectionChanged.AddListener([this] { ++changes; });
    }
    // Frames at about the real frame rate, so that the game clock and the server's keep step.
    void RunFor(std::chrono::milliseconds wall) {
        const auto end = Clock::now() + wall;
        while (Clock::now() < end) {
            world.Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    bool RunUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        const auto end = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() > end) return false;
            world.Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    int Opens() const { return FirebaseController::CountOf("c_internet_open"); }
    int Closes() const { return FirebaseController::CountOf("c_internet_close"); }
};

TEST_F(ProbeTest, OnlineIsReportedOnceAfterTheFirstInterval) {
    Make(10, 5);
    world.Step(9.9f);
    EXPECT_EQ(server.requestCount(), 0);
    world.Step(0.2f);
    ASSERT_TRUE(RunUntil([&] { return Opens() == 1; }));
    EXPECT_TRUE(checker->InternetConnection);
    EXPECT_EQ(changes, 1);
    // Two more successful probes change nothing.
    world.Step(10.f);
    ASSERT_TRUE(RunUntil([&] { return server.requestCount() == 2 && http.activeCount() == 0; }));
    world.Step(10.f);
    ASSERT_TRUE(RunUntil([&] { return server.requestCount() == 3 && http.activeCount() == 0; }));
    EXPECT_EQ(Opens(), 1);
    EXPECT_EQ(Closes(), 0);
    EXPECT_EQ(changes, 1);
}

TEST_F(ProbeTest, EveryFailureCountsAsOfflineAndIsLoggedWithItsText) {
    struct Case {
        const char* what;
        int status, delayMs;
        bool refused;
        const char* text;
    };
    const Case cases[] = {
        {"not found", 404, 0, false, "Internet Error: HTTP/1.1 404 Not Found"},
        {"server error", 503, 0, false, "Internet Error: HTTP/1.1 503"},
        {"nothing listens", 200, 0, true, "Internet Error: Cannot connect to destination host"},
        {"too slow", 200, 2500, false, "Internet Error: Request timeout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (checker) world.runtime.DestroyImmediate(checker->node());
        world.Frames(1);
        FirebaseController::ClearRecordedEvents();
        world.log.Clear();
        status = c.status;
        delayMs = c.delayMs;
        Make(1, 1, c.refused ? "http://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "/ping" : "");
        world.Step(1.05f);
        ASSERT_TRUE(RunUntil([&] { return Closes() == 1; }));
        EXPECT_FALSE(checker->InternetConnection);
        EXPECT_EQ(Opens(), 0);
        EXPECT_TRUE(world.log.Contains(c.text)) << world.log.Dump();
    }
}

TEST_F(ProbeTest, AFlappingNetworkReportsEachChangeOnce) {
    Make(1, 2);
    const int answers[] = {200, 200, 500, 500, 200, 404, 200};
    for (int a : answers) {
        status = a;
        const int before = server.requestCount();
        world.Step(1.f);
        ASSERT_TRUE(RunUntil([&] { return server.requestCount() > before && http.activeCount() == 0; }));
    }
    EXPECT_EQ(Opens(), 3);
    EXPECT_EQ(Closes(), 2);
    EXPECT_EQ(changes, 5);
    EXPECT_TRUE(checker->InternetConnection);
}

// A probe that outlasts the interval runs on beside the next one; each counts when it completes,
// so a late failure overrides an earlier success. Meanwhile no frame waits for the server.
TEST_F(ProbeTest, ASlowProbeRunsBesideTheNextAndNoFrameWaitsForIt) {
    Make(0.5f, 1);
    delayMs = 3000;  // the first probe hangs until its one-second limit
    world.Step(0.5f);
    ASSERT_TRUE(RunUntil([&] { return arrived.load() == 1; }));
    delayMs = 0;
    // A frame that waited for the server would sleep in the kernel for up to a second. A frame the
    // scheduler took the processor from (a loaded machine) is no sign of that and is left out.
    double longest = 0;
    int measured = 0;
    const auto end = Clock::now() + std::chrono::milliseconds(1300);
    while (Clock::now() < end) {
        const long preemptedBefore = InvoluntarySwitches();
        const auto start = Clock::now();
        world.Frames(1);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (InvoluntarySwitches() == preemptedBefore) {
            longest = std::max(longest, ms);
            ++measured;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    EXPECT_GT(measured, 20);
    EXPECT_LT(longest, 20.0);
    // The second probe answered first (online), then the first timed out (offline).
    ASSERT_TRUE(RunUntil([&] { return Closes() == 1; }));
    ASSERT_GE(Opens(), 1);
    const auto& events = FirebaseController::RecordedEvents();
    std::vector<std::string> names;
    for (const auto& e : events)
        if (e.name.rfind("c_internet_", 0) == 0) names.push_back(e.name);
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "c_internet_open");
    EXPECT_EQ(names[1], "c_internet_close");
}

// ---- reachability and the offline strip

class ReachabilityTest : public ::testing::Test {
  protected:
    World world;
    platform::FakeReachability device;
    OfflinePanelParts panel;
    std::vector<bool> announced;

    void SetUp() override { world.runtime.SetService<platform::Reachability>(&device); }
    void Build() {
        world.canvas();
        panel = BuildOfflinePanel(world.runtime, world.canvas()->node());
        OnlineAccessController::OnConnectionStatusChanged.AddListener(
            [this](bool c) { announced.push_back(c); });
        world.Frames(1);
    }
    bool Shown() const { return panel.onlineAccessPopup->activeSelf(); }
};

TEST_F(ReachabilityTest, OfflineAtStartShowsTheStripAtOnceAndItGoesWhenTheNetworkReturns) {
    device.value = platform::NetworkReachability::NotReachable;
    Build();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(OnlineAccessController::HasConnection, false);
    device.value = platform::NetworkReachability::ReachableViaCarrierDataNetwork;
    world.Step(9.9f);
    EXPECT_TRUE(Shown());
    world.Step(0.2f);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(OnlineAccessController::HasConnection, true);
    // Offline again, then the retry button right after the network is back: hidden at once.
    device.value = platform::NetworkReachability::NotReachable;
    world.Step(10.f);
    EXPECT_TRUE(Shown());
    device.value = platform::NetworkReachability::ReachableViaLocalAreaNetwork;
    world.Tap("OnlineAccessRetryButton");
    EXPECT_FALSE(Shown());
    EXPECT_EQ(announced, (std::vector<bool>{false, true, false, true}));
}

TEST_F(ReachabilityTest, OnlineAtStartKeepsTheStripHiddenAndAnnouncesOnlyChanges) {
    Build();
    EXPECT_FALSE(Shown());
    world.Step(35.f);  // four checks, all online
    EXPECT_GE(device.reads.load(), 4);
    EXPECT_EQ(announced, std::vector<bool>{true});
    // A rebuilt scene's strip unsubscribes with it: only the live one follows.
    world.runtime.DestroyImmediate(panel.onlineAccessPopup);
    const int listeners = OnlineAccessController::OnConnectionStatusChanged.listenerCount();
    world.runtime.DestroyImmediate(panel.watcher->node());
    EXPECT_EQ(OnlineAccessController::OnConnectionStatusChanged.listenerCount(), listeners - 1);
}

}  // namespace
}  // namespace vimo
