/*
 * Wraps a handful of blocking sd-bus calls in functions with plain C++ results. A caller opens a
 * Bus, which closes itself, and lends its raw pointer to the other functions, which keep no state
 * between calls. sd-bus reports failure as a negative errno, sometimes with a named bus error
 * beside it, and either becomes one text for the caller. Small owners release messages and errors
 * on whichever path a function leaves.
 */
#include "platform/notifications/DesktopBus.h"

#include <systemd/sd-bus.h>

#include <cstdio>
#include <cstring>

namespace vimo::platform::desktopbus {

namespace {

constexpr uint64_t kCallTimeoutUsec = 5'000'000;

// The bus's own name and message win when present; otherwise the errno is spelled out without its
// sign, so -110 is looked up as 110.
std::string ErrorText(const sd_bus_error& e, int r) {
    if (e.message) return std::string(e.name ? e.name : "") + ": " + e.message;
    return std::strerror(r < 0 ? -r : r);
}

struct Message {
    sd_bus_message* m = nullptr;
    ~Message() { sd_bus_message_unref(m); }
};

struct Error {
    sd_bus_error e = SD_BUS_ERROR_NULL;
    ~Error() { sd_bus_error_free(&e); }
};

// Gives false so that a caller can write r >= 0 || Fail(...); the text is dropped when error is
// null.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

}  // namespace

void BusCloser::operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }

Bus OpenSessionBus(const std::string& address, std::string* error) {
    sd_bus* bus = nullptr;
    int r = 0;
    if (address.empty()) {
        r = sd_bus_open_user(&bus);
    } else if ((r = sd_bus_new(&bus)) >= 0) {
        // The address and the client mark must be set before sd_bus_start; the mark makes the
        // connection say Hello to the broker and receive its unique name.
        sd_bus_set_address(bus, address.c_str());
        sd_bus_set_bus_client(bus, 1);
        r = sd_bus_start(bus);
    }
    if (r < 0) {
        sd_bus_unref(bus);
        if (error) *error = std::strerror(-r);
        return nullptr;
    }
    return Bus(bus);
}

Bus OpenSystemBus(std::string* error) {
    sd_bus* bus = nullptr;
    int r = sd_bus_open_system(&bus);
    if (r < 0) {
        if (error) *error = std::strerror(-r);
        return nullptr;
    }
    return Bus(bus);
}

// Asks the bus itself, not the named service, so the question starts nothing. A failed call gives
// false, like a name without an owner.
bool NameHasOwner(sd_bus* bus, const std::string& name) {
    Error err;
    Message reply;
    int r = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "NameHasOwner", &err.e, &reply.m, "s", name.c_str());
    // sd-bus writes a "b" as an int, so a bool here would be overrun.
    int has = 0;
    return r >= 0 && sd_bus_message_read(reply.m, "b", &has) >= 0 && has;
}

std::optional<uint32_t> Notify(sd_bus* bus, const Notice& notice, std::string* error) {
    Message call, reply;
    Error err;
    int r = sd_bus_message_new_method_call(bus, &call.m, "org.freedesktop.Notifications",
                                           "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                           "Notify");
    // The fields must follow the method's signature, susssasa{sv}i. The 0 after the name means
    // that no earlier notice is replaced.
    if (r >= 0)
        r = sd_bus_message_append(call.m, "susss", notice.appName.c_str(), 0u, notice.icon.c_str(),
                                  notice.summary.c_str(), notice.body.c_str());
    if (r >= 0) r = sd_bus_message_append(call.m, "as", 0);
    if (r >= 0) r = sd_bus_message_append(call.m, "a{sv}", 1, "urgency", "y", notice.urgency);
    if (r >= 0) r = sd_bus_message_append(call.m, "i", notice.expireTimeoutMs);
    if (r < 0) {
        Fail(error, std::strerror(-r));
        return std::nullopt;
    }
    r = sd_bus_call(bus, call.m, kCallTimeoutUsec, &err.e, &reply.m);
    uint32_t id = 0;
    if (r < 0 || sd_bus_message_read(reply.m, "u", &id) < 0) {
        Fail(error, ErrorText(err.e, r));
        return std::nullopt;
    }
    return id;
}

bool CloseNotification(sd_bus* bus, uint32_t id, std::string* error) {
    Error err;
    int r =
        sd_bus_call_method(bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                           "org.freedesktop.Notifications", "CloseNotification", &err.e, nullptr, "u", id);
    return r >= 0 || Fail(error, ErrorText(err.e, r));
}

// tm counts years from 1900 and months from 0, hence the two corrections: an instant of 0 gives
// "1970-01-01 00:00:00 UTC".
std::string CalendarSpec(std::time_t when) {
    std::tm tm{};
    gmtime_r(&when, &tm);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d UTC", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

bool StartTimer(sd_bus* bus, const std::string& unit, std::time_t when, const std::vector<std::string>& argv,
                const std::string& description, std::string* error) {
    if (argv.empty()) return Fail(error, "no command");
    std::vector<const char*> args;
    for (const auto& a : argv) args.push_back(a.c_str());
    args.push_back(nullptr);
    const std::string timer = unit + ".timer", service = unit + ".service", calendar = CalendarSpec(when);

    Message call, reply;
    Error err;
    sd_bus_message* m = nullptr;
    int r =
        sd_bus_message_new_method_call(bus, &call.m, "org.freedesktop.systemd1", "/org/freedesktop/systemd1",
                                       "org.freedesktop.systemd1.Manager", "StartTransientUnit");
    m = call.m;
    // Keeps the first negative result, so the check after the last append reports the original
    // failure. The argument is evaluated before ok is entered, so later appends still run.
    auto ok = [&](int v) { return r >= 0 ? (r = v) >= 0 : false; };
    ok(sd_bus_message_append(m, "ss", timer.c_str(), "fail"));
    // The timer: once at the given instant, gone after it fired.
    ok(sd_bus_message_open_container(m, 'a', "(sv)"));
    ok(sd_bus_message_append(m, "(sv)", "Description", "s", description.c_str()));
    ok(sd_bus_message_append(m, "(sv)", "RemainAfterElapse", "b", 0));
    // One second, in microseconds; systemd's default accuracy of a minute could let the notice
    // come late.
    ok(sd_bus_message_append(m, "(sv)", "AccuracyUSec", "t", uint64_t{1'000'000}));
    ok(sd_bus_message_open_container(m, 'r', "sv"));
    ok(sd_bus_message_append(m, "s", "TimersCalendar"));
    ok(sd_bus_message_open_container(m, 'v', "a(ss)"));
    ok(sd_bus_message_append(m, "a(ss)", 1, "OnCalendar", calendar.c_str()));
    ok(sd_bus_message_close_container(m));
    ok(sd_bus_message_close_container(m));
    ok(sd_bus_message_close_container(m));
    // The service it starts: the command, as an argument vector.
    ok(sd_bus_message_open_container(m, 'a', "(sa(sv))"));
    ok(sd_bus_message_open_container(m, 'r', "sa(sv)"));
    ok(sd_bus_message_append(m, "s", service.c_str()));
    ok(sd_bus_message_open_container(m, 'a', "(sv)"));
    ok(sd_bus_message_append(m, "(sv)", "Description", "s", description.c_str()));
    ok(sd_bus_message_open_container(m, 'r', "sv"));
    ok(sd_bus_message_append(m, "s", "ExecStart"));
    ok(sd_bus_message_open_container(m, 'v', "a(sasb)"));
    ok(sd_bus_message_open_container(m, 'a', "(sasb)"));
    ok(sd_bus_message_open_container(m, 'r', "sasb"));
    // ExecStart takes the program path, then the whole argument vector with argv[0] in it again,
    // then a flag; 0 means that a failing command counts as a failure.
    ok(sd_bus_message_append(m, "s", args[0]));
    ok(sd_bus_message_append_strv(m, const_cast<char**>(args.data())));
    ok(sd_bus_message_append(m, "b", 0));
    // Closes the seven containers opened for the service, innermost first: command struct, its
    // array, the variant, the ExecStart property, the property array, the unit struct and the unit
    // array.
    for (int i = 0; i < 7; ++i) ok(sd_bus_message_close_container(m));
    if (r < 0) return Fail(error, std::strerror(-r));
    r = sd_bus_call(bus, m, kCallTimeoutUsec, &err.e, &reply.m);
    return r >= 0 || Fail(error, ErrorText(err.e, r));
}

bool StopUnit(sd_bus* bus, const std::string& unitName, std::string* error) {
    Error err;
    int r = sd_bus_call_method(bus, "org.freedesktop.systemd1", "/org/freedesktop/systemd1",
                               "org.freedesktop.systemd1.Manager", "StopUnit", &err.e, nullptr, "ss",
                               unitName.c_str(), "replace");
    if (r >= 0) return true;
    // A timer that has fired is unloaded, since StartTimer sets RemainAfterElapse to 0, so this
    // answer means nothing is left to stop.
    if (sd_bus_error_has_name(&err.e, "org.freedesktop.systemd1.NoSuchUnit")) return true;
    return Fail(error, ErrorText(err.e, r));
}

}  // namespace vimo::platform::desktopbus
