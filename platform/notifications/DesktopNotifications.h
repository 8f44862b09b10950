#pragma once
// Local notifications on the desktop. A notice due now is posted to the desktop's notification
// service (org.freedesktop.Notifications on the session bus); a notice due later becomes a one-shot
// timer of the user's service manager that runs the notice program (vimo-notify) at its time, so it
// appears even when the game has quit. What is scheduled is kept in a small file of the data
// folder, so that a later start cancels what an earlier one left behind.
//
// The permission is the desktop's: allowed when a notification service answers on the session
// bus, denied when none does; asked once and remembered in the same file.
//
// Every bus call runs on one worker thread of this object; the calls of the interface return at
// once. Without a session bus (a CI machine) the layer says so once in the log, keeps recording
// what it was asked in its file and shows nothing.
#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/CallbackThreads.h"
#include "platform/notifications/DesktopBus.h"
#include "platform/notifications/NotificationPlatform.h"

namespace vimo::platform {

struct DesktopNotificationOptions {
    std::filesystem::path stateFile;      // e.g. <data folder>/notifications.json
    std::filesystem::path noticeProgram;  // absolute path of vimo-notify
    std::filesystem::path iconFolder;     // "<name>.svg" here stands for the icon resource <name>
    std::string busAddress;               // empty: the user's session bus from the environment
    std::string appName = "Vimo";
    std::string unitPrefix = "vimo-notice";
};

class DesktopNotifications : public NotificationPlatform {
  public:
    explicit DesktopNotifications(DesktopNotificationOptions options);
    ~DesktopNotifications() override;

    void RegisterNotificationChannel(const NotificationChannel& channel) override;
    int SendNotification(const PlatformNotification& notification, const std::string& channelId) override;
    void CancelAllNotifications() override;
    // A desktop notice cannot start the game, so the game is never opened from one.
    std::optional<NotificationIntent> GetLastIntent() override { return std::nullopt; }
    PermissionStatus GetPermissionStatus() override { return permission_.load(); }
    void RequestPermission() override;

    // What the state file holds.
    struct Scheduled {
        int id = 0;
        std::string channelId, title;
        std::time_t fireTime = 0;
        std::string unit;    // the timer's unit name, when one was started
        uint32_t shown = 0;  // the notification service's id, when posted at once
    };
    std::vector<Scheduled> scheduled() const;

    // The state file: read (anything else than what WriteState writes is refused with a reason,
    // and so is a unit name this layer could not have made) and written.
    struct State {
        PermissionStatus permission = PermissionStatus::NotRequested;
        int nextId = 1;
        std::vector<Scheduled> scheduled;
    };
    static std::optional<State> ParseState(std::string_view text, std::string_view unitPrefix,
                                           std::string* error = nullptr);
    static std::string WriteState(const State& state);
    // "<prefix>-<digits and hyphens>", as SendNotification names its timers.
    static bool IsOurUnit(std::string_view unit, std::string_view prefix);
    // Waits until every call made so far has reached the bus (tests and shutdown).
    void Drain() { worker_.Drain(); }

  private:
    void Load();
    void SaveLocked();    // mutex_ held
    sd_bus* BusOrNull();  // worker thread only
    std::string IconPath(const std::string& name) const;
    std::vector<std::string> NoticeCommand(const PlatformNotification& n) const;

    DesktopNotificationOptions options_;
    std::atomic<PermissionStatus> permission_{PermissionStatus::NotRequested};
    mutable std::mutex mutex_;  // scheduled_, nextId_, the file
    std::vector<Scheduled> scheduled_;
    int nextId_ = 1;
    std::vector<std::string> channelUrgency_;  // main thread: channels marked high
    // Worker thread only.
    desktopbus::Bus bus_;
    bool busTried_ = false;
    bool timerWarned_ = false;
    CallbackThreads worker_{1, 11};
};

}  // namespace vimo::platform
