// Attribution milestones as the attribution platform receives them: once per installation, the
// later ones only after enough counted play, and the counter started by the scene itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/services/PlayerPrefs.h"
#include "libs/storage/PlayerPrefsExtensions.h"
#include "libs/utilities/PeltaTimer.h"
#include "platform/analytics/FakeAnalyticsPlatform.h"
#include "platform/attribution/FakeAttributionPlatform.h"
#include "services/analytics/AdjustEventManager.h"
#include "services/analytics/FirebaseController.h"
#include "services/analytics/FraudPreventionHelper.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

// Sets up the two components that the milestones depend on, with a fake attribution platform whose
// tracked list shows what was sent. Played() and Reach() let a test choose the counted time and
// the level separately.
class MilestoneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world.runtime.SetService<platform::AttributionPlatform>(&attribution);
        Node* n = world.runtime.CreateNode("Managers");
        n->AddComponent<AdjustEventManager>();
        n->AddComponent<FraudPreventionHelper>();
        // This frame lets the added components start. The first test depends on it, since it finds
        // the timer running without having started it.
        world.Frames(1);
    }
    // Counted play so far, as an earlier run would have left it.
    void Played(int seconds) { PeltaTimer::Instance()->SetSecondsPast(seconds); }
    // Runs three frames after the request, so that a send finishing in a later frame is seen by
    // the checks that follow.
    void Reach(int side, int level) {
        AdjustEventManager::SendLevelMilestone(side, level);
        world.Frames(3);
    }

    World world;
    platform::FakeAttributionPlatform attribution;
};

TEST_F(MilestoneTest, TheSceneStartsThePlayTimeCounterThatTheGatesRead) {
    PeltaTimer* timer = PeltaTimer::Instance();
    ASSERT_TRUE(timer->IsStarted());
    // The counter gives whole seconds: 2.05 s reads as 2, and the extra 0.05 keeps rounding in the
    // summed frame times from leaving it at 1.
    world.Step(2.05f);
    EXPECT_EQ(timer->SecondsPast(), 2);
    // Strictly more than the minutes.
    Played(300);
    // Five minutes are 300 seconds, and 300 is not more than 300, so the gate stays shut until
    // 301.
    EXPECT_FALSE(FraudPreventionHelper::IsTimeUp(5));
    Played(301);
    EXPECT_TRUE(FraudPreventionHelper::IsTimeUp(5));
}

TEST_F(MilestoneTest, EachMilestoneIsSentBehindItsGateWithTheTokenFromSettings) {
    struct Case {
        int side, level, seconds;
        const char* token;  // null: nothing is sent
    };
    // Pairs of rows sit on either side of a gate: level 100 is refused at 600 s and sent at 601,
    // level 500 at 1800 and 1801. Levels 5 and 20 pass with no play at all. A token holds the side
    // and the level padded to three digits, so side 5 with level 50 gives v5l050.
    const Case cases[] =
        {
            {5, 5, 0, "v5l005"},      {4, 20, 0, "v4l020"},    {5, 7, 9999, nullptr},  // no such milestone
            {5, 50, 240, nullptr},    {5, 50, 301, "v5l050"},  {4, 100, 600, nullptr},
            {4, 100, 601, "v4l100"},  {5, 500, 1800, nullptr}, {5, 500, 1801, "v5l500"},
            {4, 150, 99999, nullptr},  // 150 is a milestone of the 5x5 board only
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.side) + "x" + std::to_string(c.side) + " level " +
                     std::to_string(c.level) + " after " + std::to_string(c.seconds) + " s");
        // Only the fake's list is emptied between rows; the stored marks of sent milestones stay.
        // Each token may therefore be expected in one row only. The refused row for level 50
        // leaves no mark, which is why the row after it can still send.
        attribution.tracked.clear();
        Played(c.seconds);
        Reach(c.side, c.level);
        if (c.token) {
            EXPECT_EQ(attribution.tracked, std::vector<std::string>{c.token});
            // This stored mark is what makes a milestone count as sent, so the key's prefix and
            // the token must stay stable between runs.
            EXPECT_EQ(PlayerPrefs::GetInt(std::string("ADJUSTEVENT_") + c.token, 0), 1);
        } else {
            EXPECT_TRUE(attribution.tracked.empty());
        }
    }
}

TEST_F(MilestoneTest, AMilestoneIsSentOncePerInstallationAndAgainOnlyAfterAFailure) {
    attribution.failing = true;
    Reach(5, 10);
    EXPECT_TRUE(world.log.Contains("Adjust EventLog Error."));
    // A failed send must leave no mark, or the retry below would be refused as a repeat.
    EXPECT_FALSE(AdjustEventManager::IsEventSentBefore("v5l010"));

    attribution.failing = false;
    Reach(5, 10);
    // The fake does not list the failed attempt, so one entry here means one successful send.
    EXPECT_EQ(attribution.tracked, std::vector<std::string>{"v5l010"});
    // Saved first, so that the mark is in the store when the preferences are opened again.
    PlayerPrefs::Save();
    world.ReopenPrefs();  // a later run of the same installation
    Reach(5, 10);
    // The list was not cleared, so a size still at 1 shows that the third request added nothing.
    EXPECT_EQ(attribution.tracked.size(), 1u);
    EXPECT_TRUE(world.log.Contains("Daha Once yollanmis bir Adjust Datasi yollanmaya calisildi..."));
}

TEST(AnalyticsForwarding, EventsReachThePlatformOnlyOnceAnalyticsHasStarted) {
    World world;
    platform::FakeAnalyticsPlatform analytics;
    world.runtime.SetService<platform::AnalyticsPlatform>(&analytics);
    FirebaseController::SendFirebaseData("c_settings_open");
    EXPECT_TRUE(analytics.logged.empty());  // not sent and not kept for later

    FirebaseController::InitFirebase();
    FirebaseController::SendFirebaseData("c_settings_open");
    FirebaseController::LogEvent("ce_returned_within_7_days", "day", 3);
    FirebaseController::LogLevelUp(7, "Board5");
    // Four events were requested, but the one made before InitFirebase() was dropped, so three
    // remain and the indexes below start with the second request.
    ASSERT_EQ(analytics.logged.size(), 3u);
    EXPECT_EQ(analytics.logged[0].name, "c_settings_open");
    EXPECT_TRUE(analytics.logged[0].parameters.empty());
    EXPECT_EQ(analytics.logged[1].parameters[0].name, "day");
    // The int passed in has to arrive as int64_t; std::get throws if the value holds another type.
    EXPECT_EQ(std::get<int64_t>(analytics.logged[1].parameters[0].value), 3);
    EXPECT_EQ(analytics.logged[2].name, "level_up");
    EXPECT_EQ(std::get<std::string>(analytics.logged[2].parameters[1].value), "Board5");

    analytics.failing = true;
    FirebaseController::SendFirebaseData("c_settings_share");
    // One failing call logs both lines, so the "gonderildi" line alone does not prove that the
    // platform took the event.
    EXPECT_TRUE(world.log.Contains("c_settings_share eventi hata verdi "));
    EXPECT_TRUE(world.log.Contains("c_settings_share eventi gonderildi"));
}

}  // namespace
}  // namespace vimo
