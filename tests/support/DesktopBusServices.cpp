/*
 * Starts a private dbus-daemon and answers desktop service calls on it from a background thread.
 * sd-bus hands each incoming call to a static handler, which gets its object back from the user
 * pointer, unpacks the message in wire order, stores a record under mutex_ and replies with a
 * canned value; State reads only touch atomics. Tests read copies of the records through the
 * locking accessors. The bus has to be up before a listener is given its address.
 */
#include "tests/support/DesktopBusServices.h"

#include <signal.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vimo {

// Blocks until the daemon prints its address. On any failure address_ stays empty, which is what
// ok() tests: if dbus-daemon is not installed, the child exits with 127, the pipe closes and the
// read ends with nothing.
TestSessionBus::TestSessionBus() {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1", nullptr);
        // _exit, not exit: the forked copy must not run the test program's exit handlers or flush
        // its stdio buffers.
        _exit(127);
    }
    // The parent's copy of the write end must go, or the read below would never see end of file
    // when the child dies.
    close(out[1]);
    if (pid_ < 0) {
        close(out[0]);
        return;
    }
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    address_ = line;
}

TestSessionBus::~TestSessionBus() {
    // pid_ is -1 when the pipe or the fork failed, and kill(-1, ...) would signal every process
    // the user may signal.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

namespace {

// sd-bus refuses a call whose signature differs from the table's before the handler runs, so the
// handlers can rely on the argument types.
const sd_bus_vtable kNotificationsVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", FakeDesktopServices::OnNotify, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("CloseNotification", "u", "", FakeDesktopServices::OnCloseNotification,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

const sd_bus_vtable kManagerVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("StartTransientUnit", "ssa(sv)a(sa(sv))", "o", FakeDesktopServices::OnStartTransientUnit,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("StopUnit", "ss", "o", FakeDesktopServices::OnStopUnit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

const sd_bus_vtable kNetworkVtable[] = {SD_BUS_VTABLE_START(0),
                                        SD_BUS_PROPERTY("State", "u", FakeDesktopServices::OnGetState, 0, 0),
                                        SD_BUS_VTABLE_END};

FakeDesktopServices* Self(void* p) { return static_cast<FakeDesktopServices*>(p); }

}  // namespace

// `services` is a bit mask: 5 (1 | 4) offers notifications and NetworkManager but no service
// manager. Each object is added before its name is requested, so a client that sees the name finds
// the object. After one failure the && chain skips the remaining services and ok() is false.
FakeDesktopServices::FakeDesktopServices(const std::string& address, unsigned services) {
    if (sd_bus_new(&bus_) < 0) return;
    sd_bus_set_address(bus_, address.c_str());
    // Must precede sd_bus_start: it makes the connection introduce itself to the daemon, without
    // which it could own no names.
    sd_bus_set_bus_client(bus_, 1);
    if (sd_bus_start(bus_) < 0) return;
    bool good = true;
    if (services & Notifications)
        good = good &&
               sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/Notifications",
                                        "org.freedesktop.Notifications", kNotificationsVtable, this) >= 0 &&
               sd_bus_request_name(bus_, "org.freedesktop.Notifications", 0) >= 0;
    if (services & ServiceManager)
        good = good &&
               sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/systemd1",
                                        "org.freedesktop.systemd1.Manager", kManagerVtable, this) >= 0 &&
               sd_bus_request_name(bus_, "org.freedesktop.systemd1", 0) >= 0;
    if (services & NetworkManager)
        good = good &&
               sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/NetworkManager",
                                        "org.freedesktop.NetworkManager", kNetworkVtable, this) >= 0 &&
               sd_bus_request_name(bus_, "org.freedesktop.NetworkManager", 0) >= 0;
    ok_ = good;
    // Started last, because the connection must not be used by two threads at once; from here
    // until the join it belongs to Run.
    thread_ = std::thread([this] { Run(); });
}

FakeDesktopServices::~FakeDesktopServices() {
    // Run sees the flag within about 50 ms, or after the answer in progress. Only after the join
    // may this thread close the connection.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    sd_bus_flush_close_unref(bus_);
}

void FakeDesktopServices::Run() {
    while (!stop_) {
        int r = sd_bus_process(bus_, nullptr);
        if (r < 0) break;
        // Zero means nothing was left to process. The wait is capped at 50,000 microseconds (50
        // ms) so that stop_ is checked even on a silent bus.
        if (r == 0) sd_bus_wait(bus_, 50'000);
    }
}

// Sleeps on the bus thread, so calls queued behind the delayed one wait too.
void FakeDesktopServices::Delay() const {
    if (int ms = delayMs_.load(); ms > 0) usleep(static_cast<useconds_t>(ms) * 1000);
}

// Checks `done` before the clock, so even a zero timeout gives it one try. It runs on the caller's
// thread.
bool FakeDesktopServices::WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

int FakeDesktopServices::OnNotify(sd_bus_message* m, void* p, sd_bus_error*) {
    auto* self = Self(p);
    const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
    uint32_t replaces = 0;
    int r = sd_bus_message_read(m, "susss", &app, &replaces, &icon, &summary, &body);
    if (r < 0) return r;
    // The strings point into the message, so they are copied here. Urgency stays -1 unless the
    // hints carry one.
    NoticeCall call{app, icon, summary, body, -1};
    if ((r = sd_bus_message_skip(m, "as")) < 0) return r;
    if ((r = sd_bus_message_enter_container(m, 'a', "{sv}")) < 0) return r;
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
        const char* key = nullptr;
        sd_bus_message_read(m, "s", &key);
        uint8_t urgency = 0;
        // If the variant does not hold a byte, the typed read fails without consuming it and the
        // skip takes it instead. The value has to be consumed either way before the entry can be
        // left.
        if (std::strcmp(key, "urgency") == 0 && sd_bus_message_read(m, "v", "y", &urgency) >= 0)
            call.urgency = urgency;
        else
            sd_bus_message_skip(m, "v");
        sd_bus_message_exit_container(m);
    }
    sd_bus_message_exit_container(m);
    // Sleeps before taking the lock, so tests can still read the records meanwhile; the call shows
    // up only after the delay.
    self->Delay();
    uint32_t id;
    {
        std::lock_guard lock(self->mutex_);
        self->notices_.push_back(std::move(call));
        // Ids run 1, 2, 3, ... even when the caller asked to replace an earlier notice.
        id = self->nextNotice_++;
    }
    return sd_bus_reply_method_return(m, "u", id);
}

int FakeDesktopServices::OnCloseNotification(sd_bus_message* m, void* p, sd_bus_error*) {
    auto* self = Self(p);
    uint32_t id = 0;
    sd_bus_message_read(m, "u", &id);
    {
        std::lock_guard lock(self->mutex_);
        self->closed_.push_back(id);
    }
    return sd_bus_reply_method_return(m, "");
}

int FakeDesktopServices::OnStartTransientUnit(sd_bus_message* m, void* p, sd_bus_error*) {
    auto* self = Self(p);
    TimerCall call;
    const char *name = nullptr, *mode = nullptr;
    int r = sd_bus_message_read(m, "ss", &name, &mode);
    if (r < 0) return r;
    call.unit = name;
    // Reads one a(sv) list at the current position: the timer's own properties when `timer` is
    // true, those of an attached unit otherwise. Properties not recorded are skipped, which keeps
    // the reader aligned for the next one.
    auto readProperties = [&](bool timer) {
        sd_bus_message_enter_container(m, 'a', "(sv)");
        while (sd_bus_message_enter_container(m, 'r', "sv") > 0) {
            const char* key = nullptr;
            sd_bus_message_read(m, "s", &key);
            const char* text = nullptr;
            if (timer && std::strcmp(key, "TimersCalendar") == 0) {
                // The value is a list of (base, expression) pairs; with several, the last
                // expression is kept.
                sd_bus_message_enter_container(m, 'v', "a(ss)");
                sd_bus_message_enter_container(m, 'a', "(ss)");
                const char *base = nullptr, *when = nullptr;
                while (sd_bus_message_read(m, "(ss)", &base, &when) > 0) call.calendar = when;
                sd_bus_message_exit_container(m);
                sd_bus_message_exit_container(m);
            } else if (!timer && std::strcmp(key, "ExecStart") == 0) {
                // Each command is a path, an argument list and a flag; only the arguments are
                // recorded.
                sd_bus_message_enter_container(m, 'v', "a(sasb)");
                sd_bus_message_enter_container(m, 'a', "(sasb)");
                sd_bus_message_enter_container(m, 'r', "sasb");
                const char* path = nullptr;
                sd_bus_message_read(m, "s", &path);
                char** argv = nullptr;
                sd_bus_message_read_strv(m, &argv);
                // read_strv hands over the array and its strings, so both are freed here; the
                // array may be null for an empty list.
                for (char** a = argv; a && *a; ++a) {
                    call.argv.push_back(*a);
                    free(*a);
                }
                free(argv);
                int ignore = 0;
                sd_bus_message_read(m, "b", &ignore);
                sd_bus_message_exit_container(m);
                sd_bus_message_exit_container(m);
                sd_bus_message_exit_container(m);
            } else if (timer && std::strcmp(key, "Description") == 0 &&
                       sd_bus_message_read(m, "v", "s", &text) >= 0) {
                call.description = text;
            } else {
                sd_bus_message_skip(m, "v");
            }
            sd_bus_message_exit_container(m);
        }
        sd_bus_message_exit_container(m);
    };
    readProperties(true);
    sd_bus_message_enter_container(m, 'a', "(sa(sv))");
    // Attached units come as (name, properties). With more than one, `service` keeps the last name
    // while argv gathers the arguments of all.
    while (sd_bus_message_enter_container(m, 'r', "sa(sv)") > 0) {
        const char* aux = nullptr;
        sd_bus_message_read(m, "s", &aux);
        call.service = aux;
        readProperties(false);
        sd_bus_message_exit_container(m);
    }
    sd_bus_message_exit_container(m);
    self->Delay();
    {
        std::lock_guard lock(self->mutex_);
        self->timers_.push_back(std::move(call));
    }
    return sd_bus_reply_method_return(m, "o", "/org/freedesktop/systemd1/job/1");
}

int FakeDesktopServices::OnStopUnit(sd_bus_message* m, void* p, sd_bus_error*) {
    auto* self = Self(p);
    const char *name = nullptr, *mode = nullptr;
    sd_bus_message_read(m, "ss", &name, &mode);
    {
        std::lock_guard lock(self->mutex_);
        self->stopped_.push_back(name);
    }
    return sd_bus_reply_method_return(m, "o", "/org/freedesktop/systemd1/job/2");
}

// sd-bus has already opened the reply, so the getter only appends the value. The read is counted
// after the delay, just before the answer.
int FakeDesktopServices::OnGetState(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply,
                                    void* p, sd_bus_error*) {
    auto* self = Self(p);
    self->Delay();
    ++self->stateReads_;
    return sd_bus_message_append(reply, "u", self->networkState_.load());
}

// Returns a copy made under the lock, so a test can walk it while the bus thread adds more.
std::vector<FakeDesktopServices::NoticeCall> FakeDesktopServices::notices() const {
    std::lock_guard lock(mutex_);
    return notices_;
}
std::vector<FakeDesktopServices::TimerCall> FakeDesktopServices::timers() const {
    std::lock_guard lock(mutex_);
    return timers_;
}
std::vector<std::string> FakeDesktopServices::stoppedUnits() const {
    std::lock_guard lock(mutex_);
    return stopped_;
}
std::vector<uint32_t> FakeDesktopServices::closedNotices() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

}  // namespace vimo
