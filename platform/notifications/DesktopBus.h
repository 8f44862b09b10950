#pragma once
// The few D-Bus calls the desktop layers make, over sd-bus: posting and closing a notice through
// org.freedesktop.Notifications, and starting and stopping a transient timer in the user's service
// manager (org.freedesktop.systemd1). Every call blocks until the bus answers (a local round trip),
// so callers make them on a thread of their own. Each returns false or nothing on failure, with
// the bus's error text in `error`.
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sd_bus;

namespace vimo::platform::desktopbus {

struct BusCloser {
    void operator()(sd_bus* bus) const;
};
using Bus = std::unique_ptr<sd_bus, BusCloser>;

// The bus at `address`, or with an empty address the user's session bus as the environment names
// it (DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus).
Bus OpenSessionBus(const std::string& address, std::string* error);
// The system bus (NetworkManager lives there).
Bus OpenSystemBus(std::string* error);

bool NameHasOwner(sd_bus* bus, const std::string& name);

struct Notice {
    std::string appName;
    std::string icon;  // a file path or an icon name; may be empty
    std::string summary;
    std::string body;
    uint8_t urgency = 1;  // 0 low, 1 normal, 2 critical
    int32_t expireTimeoutMs = -1;
};
// The server's id of the notice.
std::optional<uint32_t> Notify(sd_bus* bus, const Notice& notice, std::string* error);
bool CloseNotification(sd_bus* bus, uint32_t id, std::string* error);

// Starts `unit`.timer firing once at `when` (to the second, given in UTC so that a daylight-saving
// change between now and then cannot move it) and running `argv` as `unit`.service. argv[0] is
// the program's absolute path; nothing is interpreted by a shell.
bool StartTimer(sd_bus* bus, const std::string& unit, std::time_t when, const std::vector<std::string>& argv,
                const std::string& description, std::string* error);
// Stops a unit; a unit that is already gone counts as stopped.
bool StopUnit(sd_bus* bus, const std::string& unitName, std::string* error);

// The calendar text of an instant for a timer: "2027-01-03 10:05:00 UTC".
std::string CalendarSpec(std::time_t when);

}  // namespace vimo::platform::desktopbus
