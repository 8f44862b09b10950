// The come-back notification's policy over a scripted platform: what it schedules and when, the
// two switches, the permission asked once at level 2, and the report of a start from a notice.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Node.h"
#include "engine/services/PlayerPrefs.h"
#include "platform/notifications/FakeNotificationPlatform.h"
#include "services/analytics/FirebaseController.h"
#include "services/notifications/LocalNotificationController.h"
#include "services/notifications/NotificationSchedule.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

using platform::PermissionStatus;

class LocalNotificationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TZ", "UTC0", 1);
        tzset();
        world.runtime.SetService<platform::NotificationPlatform>(&device);
        FirebaseController::InitFirebase();
        controller = world.runtime.CreateNode("Notifications")->AddComponent<LocalNotificationController>();
        // Wednesday 6 January 2027, 20:00.
        controller->wallClock = [] { return std::time_t{1799265600}; };
        world.Frames(1);
    }
    void TearDown() override {
        unsetenv("TZ");
        tzset();
    }

    World world;
    platform::FakeNotificationPlatform device;
    LocalNotificationController* controller = nullptr;
};

TEST_F(LocalNotificationTest, StartSchedulesTheComeBackNoticeOnItsChannel) {
    ASSERT_EQ(notifications::ToLocal(controller->wallClock()).ToString(), "2027-01-06 20:00:00");
    controller->Init();
    ASSERT_EQ(device.pending.size(), 1u);
    const auto& sent = device.pending[0];
    EXPECT_EQ(sent.channelId, "channel_id_001");
    EXPECT_EQ(sent.notification.Title, "Vimo");
    EXPECT_EQ(sent.notification.Text, LocalNotificationController::kComeBackText);
    EXPECT_EQ(sent.notification.SmallIcon, "icon_small");
    EXPECT_EQ(sent.notification.LargeIcon, "icon_large");
    EXPECT_EQ(sent.notification.IntentData, "common");
    EXPECT_FALSE(sent.notification.RepeatIntervalSeconds);
    EXPECT_FALSE(sent.notification.ShowInForeground);
    EXPECT_EQ(notifications::ToLocal(sent.notification.FireTime).ToString(), "2027-01-08 11:05:00");
    ASSERT_EQ(device.channels.size(), 1u);
    const auto& channel = device.channels[0];
    EXPECT_EQ(channel.Id, "channel_id_001");
    EXPECT_EQ(channel.Name, "channel_id_001");
    EXPECT_EQ(channel.Description, "channel_id_001");
    EXPECT_EQ(channel.importance, platform::Importance::High);
    EXPECT_FALSE(channel.CanShowBadge || channel.EnableLights || channel.EnableVibration ||
                 channel.CanBypassDnd);
    EXPECT_EQ(channel.visibility, platform::LockScreenVisibility::Private);
    EXPECT_TRUE(world.log.Contains("rep noti fire at 2027-01-08 11:05:00"));
    EXPECT_TRUE(world.log.Contains("rep noti fire after 1 days 15:05:00"));
}

TEST_F(LocalNotificationTest, BackgroundSchedulesAndReturningCancelsEverything) {
    controller->Init();
    controller->SetNotification();  // the first pause: the start's notice and the pause's
    EXPECT_EQ(device.pending.size(), 2u);
    controller->CancelAllNotifications();
    EXPECT_TRUE(device.pending.empty());
    EXPECT_TRUE(world.log.Contains("cancelling all notifications"));
}

TEST_F(LocalNotificationTest, TheSettingsSwitchOffSchedulesNothingButReturningStillCancels) {
    PlayerPrefs::SetInt("AllowNotification", 0);
    controller->Init();
    controller->SetNotification();
    EXPECT_EQ(device.Count("send"), 0);
    controller->CancelAllNotifications();
    EXPECT_EQ(device.Count("cancel all"), 1);
}

// The permission is asked once, on the first arrival at level 2; the answer takes a few frames.
// Granted, every notice of the run is sent again after everything was cancelled.
TEST_F(LocalNotificationTest, ThePermissionIsAskedOnceAndAGrantResendsEveryNoticeOfTheRun) {
    controller->Init();
    for (int i = 0; i < 3; ++i) {
        controller->SetNotification();
        controller->CancelAllNotifications();
    }
    EXPECT_EQ(controller->manager.Notifications.size(), 4u);
    device.pendingReads = 3;
    controller->RequestPermissionAndScheduleNotifications();
    world.Frames(1);
    EXPECT_EQ(device.GetPermissionStatus(), PermissionStatus::RequestPending);
    EXPECT_EQ(FirebaseController::CountOf("c_notif_allow_android"), 0);
    world.Frames(5);
    EXPECT_EQ(FirebaseController::CountOf("c_notif_allow_android"), 1);
    EXPECT_EQ(device.pending.size(), 4u);
    EXPECT_EQ(device.calls.back(), "send");
    // A later level 2 (another board size) asks nothing and resends nothing.
    const int sends = device.Count("send");
    controller->RequestPermissionAndScheduleNotifications();
    world.Frames(5);
    EXPECT_EQ(device.Count("request"), 1);
    EXPECT_EQ(device.Count("send"), sends);
    EXPECT_EQ(FirebaseController::CountOf("c_notif_allow_android"), 1);
    EXPECT_TRUE(world.log.Contains("________ CHECKING NOTIFICATION CONSENT"));
}

TEST_F(LocalNotificationTest, ADenialOrAnEarlierAnswerEndsThePermissionRoutineQuietly) {
    struct Case {
        const char* what;
        PermissionStatus before, answer;
    };
    for (Case c : {Case{"denied now", PermissionStatus::NotRequested, PermissionStatus::Denied},
                   Case{"granted before", PermissionStatus::Allowed, PermissionStatus::Allowed},
                   Case{"denied before", PermissionStatus::DeniedDontAskAgain, PermissionStatus::Allowed}}) {
        SCOPED_TRACE(c.what);
        FirebaseController::ClearRecordedEvents();
        device.calls.clear();
        device.permission = c.before;
        device.answer = c.answer;
        controller->RequestPermissionAndScheduleNotifications();
        world.Frames(6);
        EXPECT_EQ(device.Count("request"), c.before == PermissionStatus::NotRequested ? 1 : 0);
        EXPECT_EQ(device.Count("send"), 0);
        EXPECT_EQ(FirebaseController::CountOf("c_notif_allow_android"), 0);
    }
}

// The status switch is its own stored entry: with it off a granted permission schedules nothing
// again, though the settings switch is on.
TEST_F(LocalNotificationTest, TheStatusSwitchReadsItsOwnKey) {
    PlayerPrefs::SetInt("AllowNotification", 1);
    PlayerPrefs::SetInt("com.pelta.notificationStatus", 0);
    EXPECT_FALSE(controller->IsNotificationsAllowed());
    controller->Init();
    const int sends = device.Count("send");
    controller->RequestPermissionAndScheduleNotifications();
    world.Frames(6);
    EXPECT_EQ(FirebaseController::CountOf("c_notif_allow_android"), 1);
    EXPECT_EQ(device.Count("send"), sends);

    // Switching it on stores it and sends the run's notices again; off cancels them.
    controller->IsNotificationsAllowed(true);
    EXPECT_EQ(PlayerPrefs::GetInt("com.pelta.notificationStatus"), 1);
    EXPECT_EQ(device.pending.size(), 1u);
    EXPECT_TRUE(world.log.Contains("Notification status updated!: True"));
    controller->IsNotificationsAllowed(false);
    EXPECT_TRUE(device.pending.empty());
    EXPECT_TRUE(world.log.Contains("Notification status updated!: False"));
    const int cancels = device.Count("cancel all");
    controller->IsNotificationsAllowed(false);
    EXPECT_EQ(device.Count("cancel all"), cancels);
}

TEST_F(LocalNotificationTest, AStartFromANoticeIsReportedOnceAnalyticsIsUp) {
    device.openedFrom = platform::NotificationIntent{"channel_id_001", "common"};
    FirebaseController::IsFirebaseInitialized = false;
    controller->Init();
    world.Frames(3);
    // Analytics comes up now (the fixture's start already ran, and a run starts it only once).
    FirebaseController::IsFirebaseInitialized = true;
    EXPECT_EQ(FirebaseController::CountOf("channel_id_001"), 0);
    world.Frames(2);
    EXPECT_EQ(FirebaseController::CountOf("channel_id_001"), 1);
    world.Frames(5);
    EXPECT_EQ(FirebaseController::CountOf("channel_id_001"), 1);
}

}  // namespace
}  // namespace vimo
