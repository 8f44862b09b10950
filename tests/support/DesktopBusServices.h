#pragma once
// A private session bus for tests (a dbus-daemon started for the test and stopped with it) and a
// listener on it that stands in for the desktop's services: the notification service
// (org.freedesktop.Notifications), the user's service manager (org.freedesktop.systemd1: transient
// units started and stopped) and NetworkManager's State property. It records every call on its
// own thread; tests read the records and wait for them with WaitFor.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <systemd/sd-bus.h>

namespace vimo {

class TestSessionBus {
  public:
    TestSessionBus();
    ~TestSessionBus();
    TestSessionBus(const TestSessionBus&) = delete;
    TestSessionBus& operator=(const TestSessionBus&) = delete;
    bool ok() const { return !address_.empty(); }
    const std::string& address() const { return address_; }

  private:
    int pid_ = -1;
    std::string address_;
};

class FakeDesktopServices {
  public:
    enum Service : unsigned { Notifications = 1, ServiceManager = 2, NetworkManager = 4 };
    FakeDesktopServices(const std::string& address, unsigned services);
    ~FakeDesktopServices();
    FakeDesktopServices(const FakeDesktopServices&) = delete;
    FakeDesktopServices& operator=(const FakeDesktopServices&) = delete;
    bool ok() const { return ok_; }

    struct NoticeCall {
        std::string appName, icon, summary, body;
        int urgency = -1;
    };
    struct TimerCall {
        std::string unit, calendar, service, description;
        std::vector<std::string> argv;
    };
    std::vector<NoticeCall> notices() const;
    std::vector<TimerCall> timers() const;
    std::vector<std::string> stoppedUnits() const;
    std::vector<uint32_t> closedNotices() const;
    int stateReads() const { return stateReads_.load(); }

    // NetworkManager's State: 70 connected, 20 disconnected, ...
    void SetNetworkState(uint32_t state) { networkState_ = state; }
    // A delay before every answer, for a service that is slow to reply.
    void SetAnswerDelay(std::chrono::milliseconds d) { delayMs_ = static_cast<int>(d.count()); }

    // Polls `done` until it holds or `timeout` passes.
    static bool WaitFor(const std::function<bool()>& done,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

    // sd-bus handlers (public for the vtables).
    static int OnNotify(sd_bus_message* m, void* self, sd_bus_error* error);
    static int OnCloseNotification(sd_bus_message* m, void* self, sd_bus_error* error);
    static int OnStartTransientUnit(sd_bus_message* m, void* self, sd_bus_error* error);
    static int OnStopUnit(sd_bus_message* m, void* self, sd_bus_error* error);
    static int OnGetState(sd_bus* bus, const char* path, const char* interface, const char* property,
                          sd_bus_message* reply, void* self, sd_bus_error* error);

  private:
    void Run();
    void Delay() const;

    sd_bus* bus_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    bool ok_ = false;
    std::atomic<uint32_t> networkState_{70};
    std::atomic<int> delayMs_{0};
    std::atomic<int> stateReads_{0};
    mutable std::mutex mutex_;
    std::vector<NoticeCall> notices_;
    std::vector<TimerCall> timers_;
    std::vector<std::string> stopped_;
    std::vector<uint32_t> closed_;
    uint32_t nextNotice_ = 1;
};

}  // namespace vimo
