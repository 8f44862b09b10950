#include "platform/notifications/DesktopNotifications.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace vimo::platform {

namespace {

PermissionStatus PermissionFrom(const std::string& s) {
    if (s == "allowed") return PermissionStatus::Allowed;
    if (s == "denied") return PermissionStatus::Denied;
    return PermissionStatus::NotRequested;
}

const char* PermissionText(PermissionStatus p) {
    switch (p) {
        case PermissionStatus::Allowed:
            return "allowed";
        case PermissionStatus::Denied:
        case PermissionStatus::DeniedDontAskAgain:
        case PermissionStatus::Blocked:
            return "denied";
        default:
            return "notRequested";
    }
}

}  // namespace

DesktopNotifications::DesktopNotifications(DesktopNotificationOptions options)
    : options_(std::move(options)) {
    Load();
}

DesktopNotifications::~DesktopNotifications() { worker_.Drain(); }

// A missing file is a first start; a broken one is logged and read as empty, since all it could
// hold is timers that will fire once and the permission, which is asked again.
void DesktopNotifications::Load() {
    std::ifstream in(options_.stateFile);
    if (!in) return;
    try {
        const auto j = nlohmann::json::parse(in);
        permission_ = PermissionFrom(j.value("permission", ""));
        nextId_ = std::max(1, j.value("nextId", 1));
        for (const auto& s : j.value("scheduled", nlohmann::json::array())) {
            Scheduled e;
            e.id = s.value("id", 0);
            e.channelId = s.value("channel", "");
            e.title = s.value("title", "");
            e.fireTime = s.value("fireTime", std::time_t{0});
            e.unit = s.value("unit", "");
            e.shown = s.value("shown", 0u);
            scheduled_.push_back(std::move(e));
        }
    } catch (const std::exception& e) {
        Debug::LogError("Notifications: " + options_.stateFile.string() + " cannot be read (" + e.what() +
                        "); starting with nothing scheduled");
        scheduled_.clear();
    }
}

void DesktopNotifications::SaveLocked() {
    nlohmann::json j;
    j["permission"] = PermissionText(permission_.load());
    j["nextId"] = nextId_;
    j["scheduled"] = nlohmann::json::array();
    for (const auto& s : scheduled_)
        j["scheduled"].push_back({{"id", s.id},
                                  {"channel", s.channelId},
                                  {"title", s.title},
                                  {"fireTime", s.fireTime},
                                  {"unit", s.unit},
                                  {"shown", s.shown}});
    // Through a temporary and a rename: a kill leaves the old file or the new one, never half.
    std::error_code ec;
    std::filesystem::create_directories(options_.stateFile.parent_path(), ec);
    const auto tmp = options_.stateFile.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump(1);
        if (!out.flush()) {
            Debug::LogError("Notifications: cannot write " + tmp);
            return;
        }
    }
    std::filesystem::rename(tmp, options_.stateFile, ec);
    if (ec)
        Debug::LogError("Notifications: cannot write " + options_.stateFile.string() + ": " + ec.message());
}

std::vector<DesktopNotifications::Scheduled> DesktopNotifications::scheduled() const {
    std::lock_guard lock(mutex_);
    return scheduled_;
}

sd_bus* DesktopNotifications::BusOrNull() {
    if (!busTried_) {
        busTried_ = true;
        std::string error;
        bus_ = desktopbus::OpenSessionBus(options_.busAddress, &error);
        if (!bus_)
            Debug::LogWarning("Notifications: no session bus (" + error + "); notices are recorded in " +
                              options_.stateFile.string() + " and not shown");
    }
    return bus_.get();
}

std::string DesktopNotifications::IconPath(const std::string& name) const {
    if (name.empty() || options_.iconFolder.empty()) return name;
    auto file = options_.iconFolder / (name + ".svg");
    std::error_code ec;
    return std::filesystem::exists(file, ec) ? file.string() : name;
}

std::vector<std::string> DesktopNotifications::NoticeCommand(const PlatformNotification& n) const {
    std::vector<std::string> argv{options_.noticeProgram.string(),
                                  "--app-name",
                                  options_.appName,
                                  "--title",
                                  n.Title,
                                  "--body",
                                  n.Text};
    if (auto icon = IconPath(n.LargeIcon); !icon.empty()) argv.insert(argv.end(), {"--icon", icon});
    if (!options_.busAddress.empty()) argv.insert(argv.end(), {"--bus", options_.busAddress});
    return argv;
}

void DesktopNotifications::RegisterNotificationChannel(const NotificationChannel& channel) {
    if (channel.importance == Importance::High &&
        std::find(channelUrgency_.begin(), channelUrgency_.end(), channel.Id) == channelUrgency_.end())
        channelUrgency_.push_back(channel.Id);
}

int DesktopNotifications::SendNotification(const PlatformNotification& n, const std::string& channelId) {
    Scheduled entry;
    {
        std::lock_guard lock(mutex_);
        entry.id = nextId_++;
    }
    entry.channelId = channelId;
    entry.title = n.Title;
    entry.fireTime = n.FireTime;
    const bool high =
        std::find(channelUrgency_.begin(), channelUrgency_.end(), channelId) != channelUrgency_.end();
    const auto argv = NoticeCommand(n);
    const std::string unit =
        options_.unitPrefix + "-" + std::to_string(n.FireTime) + "-" + std::to_string(entry.id);
    worker_.Post([this, entry, n, high, argv, unit]() mutable {
        const std::time_t now = std::time(nullptr);
        if (sd_bus* bus = BusOrNull()) {
            std::string error;
            if (n.FireTime <= now) {
                desktopbus::Notice notice{options_.appName,
                                          IconPath(n.LargeIcon),
                                          n.Title,
                                          n.Text,
                                          static_cast<uint8_t>(high ? 1 : 0),
                                          -1};
                if (auto id = desktopbus::Notify(bus, notice, &error))
                    entry.shown = *id;
                else
                    Debug::LogWarning("Notifications: the notice could not be posted (" + error + ")");
            } else if (desktopbus::StartTimer(bus, unit, n.FireTime, argv, options_.appName + ": " + n.Title,
                                              &error)) {
                entry.unit = unit;
            } else if (!timerWarned_) {
                timerWarned_ = true;
                Debug::LogWarning("Notifications: the desktop's timer service cannot be reached (" + error +
                                  "); a notice due after the game has quit is recorded and not shown");
            }
        }
        std::lock_guard lock(mutex_);
        scheduled_.push_back(std::move(entry));
        SaveLocked();
    });
    return entry.id;
}

void DesktopNotifications::CancelAllNotifications() {
    worker_.Post([this] {
        std::vector<Scheduled> all;
        {
            std::lock_guard lock(mutex_);
            all.swap(scheduled_);
        }
        if (sd_bus* bus = BusOrNull()) {
            for (const auto& s : all) {
                std::string error;
                if (!s.unit.empty() && !desktopbus::StopUnit(bus, s.unit + ".timer", &error))
                    Debug::LogWarning("Notifications: cannot stop " + s.unit + ".timer (" + error + ")");
                if (s.shown) desktopbus::CloseNotification(bus, s.shown, &error);
            }
        }
        std::lock_guard lock(mutex_);
        SaveLocked();
    });
}

void DesktopNotifications::RequestPermission() {
    permission_ = PermissionStatus::RequestPending;
    worker_.Post([this] {
        sd_bus* bus = BusOrNull();
        const bool service = bus && desktopbus::NameHasOwner(bus, "org.freedesktop.Notifications");
        std::lock_guard lock(mutex_);
        permission_ = service ? PermissionStatus::Allowed : PermissionStatus::Denied;
        SaveLocked();
    });
}

}  // namespace vimo::platform
