/*
 * Turns sends, cancels and permission requests into jobs for the worker, which talks to the bus
 * and then rewrites the state file. The caller's thread only takes an id, copies what the job
 * needs and returns. The list of notices and the next id are shared under mutex_, while the
 * permission is atomic and can be read without it. The constructor loads the file, so a cancel in
 * this run also reaches timers and notices recorded by an earlier one.
 */
#include "platform/notifications/DesktopNotifications.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace vimo::platform {

namespace {

// Unknown or missing text reads as NotRequested, so the permission is simply asked again.
PermissionStatus PermissionFrom(const std::string& s) {
    if (s == "allowed") return PermissionStatus::Allowed;
    if (s == "denied") return PermissionStatus::Denied;
    return PermissionStatus::NotRequested;
}

// Narrower than the enum: the three refusals share one word and come back as Denied. A request
// still pending is written as "notRequested", so quitting before the answer does not leave a later
// run waiting for it.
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

// A whole number of the file, in range of its field: anything else (a fraction, a number too large,
// text) is refused rather than converted.
template <class T>
T Whole(const nlohmann::json& object, const char* key, T fallback) {
    const auto it = object.find(key);
    if (it == object.end()) return fallback;
    // The parser stores non-negative numbers as unsigned, and is_number_integer is true for those
    // too, so this test must come first. For an int field 3000000000 lands here, is out of range
    // and falls through to the throw; -1 for a uint32_t does the same from the branch below.
    if (it->is_number_unsigned()) {
        const auto v = it->get<uint64_t>();
        if (std::in_range<T>(v)) return static_cast<T>(v);
    } else if (it->is_number_integer()) {
        const auto v = it->get<int64_t>();
        if (std::in_range<T>(v)) return static_cast<T>(v);
    }
    throw std::invalid_argument(std::string("\"") + key + "\" is not a whole number in range");
}

}  // namespace

DesktopNotifications::DesktopNotifications(DesktopNotificationOptions options)
    : options_(std::move(options)) {
    Load();
}

// Queued jobs use this object, so they must finish while its members still exist. It also lets a
// notice sent just before quitting reach the bus.
DesktopNotifications::~DesktopNotifications() { worker_.Drain(); }

bool DesktopNotifications::IsOurUnit(std::string_view unit, std::string_view prefix) {
    // The length test comes first because it guards the index after it. With the prefix
    // "vimo-notice", "vimo-notice-1700000000-7" passes, "vimo-notice-" is too short and
    // "vimo-notice-7.service" fails on its dot. An empty prefix is refused.
    if (prefix.empty() || unit.size() <= prefix.size() + 1 || unit.substr(0, prefix.size()) != prefix ||
        unit[prefix.size()] != '-')
        return false;
    for (char c : unit.substr(prefix.size() + 1))
        if (!(c >= '0' && c <= '9') && c != '-') return false;
    return true;
}

// All or nothing: one bad entry refuses the whole text, and the reason goes to error when that is
// not null. Absent keys take their defaults.
std::optional<DesktopNotifications::State> DesktopNotifications::ParseState(std::string_view text,
                                                                            std::string_view unitPrefix,
                                                                            std::string* error) {
    auto fail = [&](std::string why) -> std::optional<State> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // With exceptions turned off, malformed text comes back as a discarded value instead of a
    // throw.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    State state;
    try {
        state.permission = PermissionFrom(j.value("permission", ""));
        // Ids start at 1, so a stored 0 or -5 is raised to 1.
        state.nextId = std::max(1, Whole(j, "nextId", 1));
        const auto list = j.value("scheduled", nlohmann::json::array());
        if (!list.is_array()) return fail("\"scheduled\" is not a list");
        for (const auto& s : list) {
            if (!s.is_object()) return fail("an entry of \"scheduled\" is not an object");
            Scheduled e;
            e.id = Whole(s, "id", 0);
            e.channelId = s.value("channel", "");
            e.title = s.value("title", "");
            e.fireTime = Whole(s, "fireTime", std::time_t{0});
            e.unit = s.value("unit", "");
            e.shown = Whole(s, "shown", uint32_t{0});
            // The names are handed to the service manager to stop: only timers this layer could
            // have started are kept.
            if (!e.unit.empty() && !IsOurUnit(e.unit, unitPrefix))
                return fail("a unit that is not ours: " + e.unit);
            state.scheduled.push_back(std::move(e));
        }
    } catch (const std::exception& e) {  // a field of the wrong type
        return fail(e.what());
    }
    return state;
}

std::string DesktopNotifications::WriteState(const State& state) {
    nlohmann::json j;
    j["permission"] = PermissionText(state.permission);
    j["nextId"] = state.nextId;
    j["scheduled"] = nlohmann::json::array();
    for (const auto& s : state.scheduled)
        j["scheduled"].push_back({{"id", s.id},
                                  {"channel", s.channelId},
                                  {"title", s.title},
                                  {"fireTime", s.fireTime},
                                  {"unit", s.unit},
                                  {"shown", s.shown}});
    // A title may hold bytes that are not valid UTF-8; replace substitutes them, where the default
    // handler would throw.
    return j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A missing file is a first start; a broken one is logged and read as empty, since all it could
// hold is timers that will fire once and the permission, which is asked again.
void DesktopNotifications::Load() {
    std::ifstream in(options_.stateFile, std::ios::binary);
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    auto state = ParseState(text.str(), options_.unitPrefix, &error);
    if (!state) {
        Debug::LogError("Notifications: " + options_.stateFile.string() + " cannot be read (" + error +
                        "); starting with nothing scheduled");
        return;
    }
    // Reached only when the whole file was accepted; otherwise the members keep their defaults. No
    // lock is taken, as Load runs in the constructor before a job has been posted.
    permission_ = state->permission;
    nextId_ = state->nextId;
    scheduled_ = std::move(state->scheduled);
}

void DesktopNotifications::SaveLocked() {
    const std::string text = WriteState({permission_.load(), nextId_, scheduled_});
    // Through a temporary and a rename: a kill leaves the old file or the new one, never half.
    std::error_code ec;
    // A failure here is not checked on its own: the temporary then cannot be opened, and the flush
    // below reports it.
    std::filesystem::create_directories(options_.stateFile.parent_path(), ec);
    const auto tmp = options_.stateFile.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc | std::ios::binary);
        out << text;
        // Also catches a failed open or write, as the stream remembers both. Returning here leaves
        // the previous state file in place, and the enclosing block closes the temporary before
        // the rename.
        if (!out.flush()) {
            Debug::LogError("Notifications: cannot write " + tmp);
            return;
        }
    }
    std::filesystem::rename(tmp, options_.stateFile, ec);
    if (ec)
        Debug::LogError("Notifications: cannot write " + options_.stateFile.string() + ": " + ec.message());
}

// Returns a copy, so the caller needs no lock. A notice appears only once its job has run; call
// Drain first to see one just sent.
std::vector<DesktopNotifications::Scheduled> DesktopNotifications::scheduled() const {
    std::lock_guard lock(mutex_);
    return scheduled_;
}

sd_bus* DesktopNotifications::BusOrNull() {
    if (!busTried_) {
        // Set before the attempt, so a failed connection is not tried again and its warning is
        // logged once.
        busTried_ = true;
        std::string error;
        bus_ = desktopbus::OpenSessionBus(options_.busAddress, &error);
        if (!bus_)
            Debug::LogWarning("Notifications: no session bus (" + error + "); notices are recorded in " +
                              options_.stateFile.string() + " and not shown");
    }
    return bus_.get();
}

// With a folder set, "bell" becomes the path of bell.svg there if that file exists, and otherwise
// stays "bell". An error while looking counts as not found.
std::string DesktopNotifications::IconPath(const std::string& name) const {
    if (name.empty() || options_.iconFolder.empty()) return name;
    auto file = options_.iconFolder / (name + ".svg");
    std::error_code ec;
    return std::filesystem::exists(file, ec) ? file.string() : name;
}

// The icon is resolved when the notice is sent, not when the timer fires. The --bus option is
// added only for a configured address.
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

// Keeps only the ids of High channels, once each. A channel must be registered before a send for
// its importance to count.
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
    // Looked up here and not in the job, because channelUrgency_ belongs to the calling thread and
    // has no lock.
    const bool high =
        std::find(channelUrgency_.begin(), channelUrgency_.end(), channelId) != channelUrgency_.end();
    const auto argv = NoticeCommand(n);
    // FireTime 1700000000 and id 7 give "vimo-notice-1700000000-7"; the id separates notices due
    // in the same second. IsOurUnit must accept this form, or the next start refuses the whole
    // state file.
    const std::string unit =
        options_.unitPrefix + "-" + std::to_string(n.FireTime) + "-" + std::to_string(entry.id);
    worker_.Post([this, entry, n, high, argv, unit]() mutable {
        // Read in the job, so a notice that fell due while waiting in the queue is posted at once
        // instead of getting a timer in the past.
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
        // Taken only after the bus calls, so a slow bus does not hold up callers that need the
        // mutex. The entry is recorded whatever the bus answered; an empty unit and a shown of 0
        // tell a later cancel there is nothing to undo.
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
            // Emptying the list in one swap lets the slow bus calls below run without the lock.
            all.swap(scheduled_);
        }
        if (sd_bus* bus = BusOrNull()) {
            for (const auto& s : all) {
                std::string error;
                if (!s.unit.empty() && !desktopbus::StopUnit(bus, s.unit + ".timer", &error))
                    Debug::LogWarning("Notifications: cannot stop " + s.unit + ".timer (" + error + ")");
                // The result is ignored, as the user may already have dismissed the notice.
                if (s.shown) desktopbus::CloseNotification(bus, s.shown, &error);
            }
        }
        std::lock_guard lock(mutex_);
        // Writes the emptied list; nextId_ is kept, so cancelled ids are not handed out again.
        SaveLocked();
    });
}

void DesktopNotifications::RequestPermission() {
    // Set before posting: done afterwards, it could overwrite the worker's answer and leave the
    // status pending.
    permission_ = PermissionStatus::RequestPending;
    worker_.Post([this] {
        sd_bus* bus = BusOrNull();
        const bool service = bus && desktopbus::NameHasOwner(bus, "org.freedesktop.Notifications");
        std::lock_guard lock(mutex_);
        // Having no bus counts as denied. The status is set before SaveLocked, which writes the
        // value it finds.
        permission_ = service ? PermissionStatus::Allowed : PermissionStatus::Denied;
        SaveLocked();
    });
}

}  // namespace vimo::platform
