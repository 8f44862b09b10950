// The desktop's notifications over a real session bus (a dbus-daemon of the test's own) with a
// listener standing in for the notification service and the user's service manager.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "platform/notifications/DesktopNotifications.h"
#include "tests/support/DesktopBusServices.h"

// Sends notices over a private session bus, where FakeDesktopServices answers for the desktop, and
// reads back what reached it. The fixture gives each test its own bus, folder and state file. A
// further DesktopNotifications made from the same options acts as the next start of the game and
// knows only what that file holds. The fake offers just the services a test names, and this
// decides whether a notice can be shown, scheduled or permitted. Requests are carried out behind
// the calls, so their outcome is checked after Drain.
extern char** environ;

namespace vimo::platform {
namespace {

namespace fs = std::filesystem;

class DesktopNotificationsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(bus.ok()) << "dbus-daemon did not start";
        // The process id and the test name keep runs that happen side by side out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("vimo-notices-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same process id would bring its old state file
        // along.
        fs::remove_all(dir);
        fs::create_directories(dir);
        options.stateFile = dir / "notifications.json";
        options.noticeProgram = VIMO_NOTICE_PROGRAM;
        options.iconFolder = VIMO_SOURCE_ASSETS_DIR "/icons";
        options.busAddress = bus.address();
    }
    void TearDown() override { fs::remove_all(dir); }

    static PlatformNotification Notice(std::time_t at) {
        PlatformNotification n;
        n.Title = "Vimo";
        n.Text = "2-4-8  come back";
        n.LargeIcon = "icon_large";
        n.FireTime = at;
        return n;
    }
    // Runs a command to its end and returns its exit code, or -1 if it could not be started or was
    // ended by a signal. The first argument must be a path, since posix_spawn does not search
    // PATH.
    static int Run(const std::vector<std::string>& argv) {
        std::vector<char*> args;
        // posix_spawn wants non-const pointers but does not change the text. They point into argv,
        // which outlives the call.
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        // The argument list has to end with a null pointer, which is how the new program finds its
        // end.
        args.push_back(nullptr);
        pid_t pid;
        if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    LogCapture log;
    TestSessionBus bus;
    fs::path dir;
    DesktopNotificationOptions options;
};

TEST_F(DesktopNotificationsTest, ANoticeDueNowIsShownByTheNotificationService) {
    FakeDesktopServices desktop(bus.address(), FakeDesktopServices::Notifications);
    ASSERT_TRUE(desktop.ok());
    DesktopNotifications notices(options);
    NotificationChannel channel;
    channel.Id = "channel_id_001";
    channel.importance = Importance::High;
    notices.RegisterNotificationChannel(channel);
    // One second in the past makes the notice due already, so it is shown at once and no timer is
    // needed.
    notices.SendNotification(Notice(std::time(nullptr) - 1), "channel_id_001");
    notices.Drain();
    ASSERT_EQ(desktop.notices().size(), 1u);
    const auto n = desktop.notices()[0];
    EXPECT_EQ(n.appName, "Vimo");
    EXPECT_EQ(n.summary, "Vimo");
    EXPECT_EQ(n.body, "2-4-8  come back");
    // The notice carries only the name icon_large; the service receives the full path of the svg
    // file in the icon folder.
    EXPECT_EQ(n.icon, (options.iconFolder / "icon_large.svg").string());
    // High importance arrives as urgency 1, which is normal in the desktop notification standard,
    // where 2 is critical.
    EXPECT_EQ(n.urgency, 1);
    // Cancelling takes it off the screen.
    notices.CancelAllNotifications();
    notices.Drain();
    EXPECT_EQ(desktop.closedNotices(), std::vector<uint32_t>{1});
}

// A notice due later is a timer of the service manager whose command, run at its time, shows the
// notice; the timer is remembered on disk, and a later start cancels it.
TEST_F(DesktopNotificationsTest, ALaterNoticeIsATimerThatALaterStartCancels) {
    FakeDesktopServices desktop(bus.address(),
                                FakeDesktopServices::Notifications | FakeDesktopServices::ServiceManager);
    ASSERT_TRUE(desktop.ok());
    const std::time_t at = std::time(nullptr) + 2 * 86400;
    {
        // The object is gone before the timer is examined, as the timer has to outlast the game.
        DesktopNotifications notices(options);
        notices.SendNotification(Notice(at), "channel_id_001");
        notices.Drain();
        EXPECT_TRUE(desktop.notices().empty());
    }
    ASSERT_EQ(desktop.timers().size(), 1u);
    const auto timer = desktop.timers()[0];
    EXPECT_EQ(timer.unit.substr(timer.unit.size() - 6), ".timer");
    // The timer and the service share one stem: a.timer belongs to a.service. Six characters are
    // cut because that is the length of .timer.
    EXPECT_EQ(timer.service, timer.unit.substr(0, timer.unit.size() - 6) + ".service");
    EXPECT_EQ(timer.calendar, desktopbus::CalendarSpec(at));
    // The time is given in UTC, so the timer's moment does not depend on the machine's time zone.
    EXPECT_EQ(timer.calendar.substr(timer.calendar.size() - 4), " UTC");
    ASSERT_FALSE(timer.argv.empty());
    EXPECT_EQ(timer.argv[0], options.noticeProgram.string());
    // The test does not wait two days; it runs the timer's command itself, as the service manager
    // would.
    EXPECT_EQ(Run(timer.argv), 0);
    ASSERT_TRUE(FakeDesktopServices::WaitFor([&] { return desktop.notices().size() == 1; }));
    EXPECT_EQ(desktop.notices()[0].body, "2-4-8  come back");

    DesktopNotifications later(options);
    // This object has scheduled nothing, so the entry can only have come from the state file.
    ASSERT_EQ(later.scheduled().size(), 1u);
    later.CancelAllNotifications();
    later.Drain();
    EXPECT_EQ(desktop.stoppedUnits(), std::vector<std::string>{timer.unit});
    // Another fresh object shows that the cancelling was written to the file and not only done in
    // memory.
    EXPECT_TRUE(DesktopNotifications(options).scheduled().empty());
}

TEST_F(DesktopNotificationsTest, ThePermissionIsWhetherANotificationServiceAnswersAndIsRemembered) {
    {
        // No fake service is running yet, so nobody answers on the bus and the request ends as
        // Denied.
        DesktopNotifications notices(options);
        notices.RequestPermission();
        EXPECT_EQ(notices.GetPermissionStatus(), PermissionStatus::RequestPending);
        notices.Drain();
        EXPECT_EQ(notices.GetPermissionStatus(), PermissionStatus::Denied);
    }
    // Without this the remembered Denied would be read back and the status could not be
    // NotRequested.
    fs::remove(options.stateFile);
    FakeDesktopServices desktop(bus.address(), FakeDesktopServices::Notifications);
    {
        DesktopNotifications notices(options);
        EXPECT_EQ(notices.GetPermissionStatus(), PermissionStatus::NotRequested);
        notices.RequestPermission();
        notices.Drain();
        EXPECT_EQ(notices.GetPermissionStatus(), PermissionStatus::Allowed);
    }
    // This object never asks, so Allowed comes from the file.
    EXPECT_EQ(DesktopNotifications(options).GetPermissionStatus(), PermissionStatus::Allowed);
}

TEST_F(DesktopNotificationsTest, WithoutASessionBusItSaysSoOnceAndRecords) {
    // No socket exists at this path, so connecting fails although the fixture's own bus is
    // running.
    options.busAddress = "unix:path=" + (dir / "no-bus").string();
    {
        DesktopNotifications notices(options);
        notices.SendNotification(Notice(std::time(nullptr) + 3600), "channel_id_001");
        notices.SendNotification(Notice(std::time(nullptr) + 7200), "channel_id_001");
        notices.RequestPermission();
        notices.Drain();
        EXPECT_EQ(notices.GetPermissionStatus(), PermissionStatus::Denied);
    }
    EXPECT_EQ(log.Count("no session bus"), 1);
    // The two notices are recorded even though no service manager could be told about them.
    EXPECT_EQ(DesktopNotifications(options).scheduled().size(), 2u);
}

// The file names timers to stop: one that could not be ours (a hand-edited or damaged file) is
// never handed to the service manager, and the file is read as empty.
TEST_F(DesktopNotificationsTest, ABrokenOrForeignStateFileStartsEmptyWithALogLine) {
    FakeDesktopServices desktop(bus.address(), FakeDesktopServices::ServiceManager);
    ASSERT_TRUE(desktop.ok());
    struct Case {
        const char* what;
        const char* text;
        const char* reason;
    };
    // The rows fail at different depths: the first two as a document, the next two on a value's
    // type or range, as 2.3e26 is far beyond 64 bits. The last two are well-formed strings refused
    // as unit names, the final one although it starts like one of ours.
    const Case cases[] = {
        {"cut short", "{\"scheduled\": [", "not a JSON object"},
        {"a list", "[1, 2]", "not a JSON object"},
        {"wrong types", "{\"scheduled\": [{\"title\": 5}]}", "type must be string"},
        {"a number out of range", "{\"scheduled\": [{\"id\": 2.3e26}]}", "not a whole number in range"},
        {"another program's unit", "{\"scheduled\": [{\"unit\": \"dbus\"}]}", "not ours: dbus"},
        {"a path in the name", "{\"scheduled\": [{\"unit\": \"vimo-notice-1/../x\"}]}", "not ours"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The counts below are per case, so lines from the case before have to go.
        log.Clear();
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the constructor reads it.
        std::ofstream(options.stateFile, std::ios::trunc) << c.text;
        DesktopNotifications notices(options);
        EXPECT_TRUE(notices.scheduled().empty());
        EXPECT_EQ(log.Count("cannot be read"), 1);
        EXPECT_EQ(log.Count(c.reason), 1) << log.Dump();
        // Cancelling would stop any unit that had been taken from the file; the check after the
        // loop covers all the cases together.
        notices.CancelAllNotifications();
        notices.Drain();
    }
    EXPECT_TRUE(desktop.stoppedUnits().empty());
}

}  // namespace
}  // namespace vimo::platform
