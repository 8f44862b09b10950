// The leaderboard policy over a scripted games service whose callbacks arrive on its own threads:
// silent sign-in and its remembered failure, reports only while signed in and to the board of the
// stored size, and the trophy button's sign-in that uploads both stored high scores.
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/services/PlayerPrefs.h"
#include "libs/storage/PlayerPrefsExtensions.h"
#include "libs/utilities/ThreadDispatcher.h"
#include "platform/games/FakeGamesPlatform.h"
#include "services/analytics/FirebaseController.h"
#include "services/leaderboards/LeaderBoardManager.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

using Reports = std::vector<std::pair<std::string, int64_t>>;
// The two ids differ, so the id in a recorded report shows which stored size the manager went by.
constexpr const char* k5 = "CgkI0vimo5x5EAIQAQ";
constexpr const char* k4 = "CgkI0vimo4x4EAIQAg";

class LeaderboardTest : public ::testing::Test {
  protected:
    World world;
    platform::FakeGamesPlatform games;
    // Not owned here: the runtime's node holds the component. Null until Start() or a test's own
    // CreateNode fills it.
    LeaderBoardManager* boards = nullptr;

    void SetUp() override {
        ThreadDispatcher::Init();
        FirebaseController::InitFirebase();
        world.runtime.SetService<platform::GamesPlatform>(&games);
    }
    // The fake's answers must be chosen before this is called, because the closing Settle()
    // already delivers the silent sign-in's outcome.
    void Start() {
        boards = world.runtime.CreateNode("LeaderBoardManager")->AddComponent<LeaderBoardManager>();
        boards->LeaderboardId_5x5ForAndroid = k5;
        boards->LeaderboardId_4x4ForAndroid = k4;
        world.Frames(1);
        Settle();
    }
    // The service's threads answer, then the main thread runs what they posted (which may ask the
    // service again: a sign-in's uploads).
    void Settle() {
        // One round carries a request to its answer. A sign-in whose answer starts uploads needs a
        // second round before those are answered too.
        for (int i = 0; i < 3; ++i) {
            games.Drain();
            world.Frames(1);
        }
    }
    void SignIn() {
        games.interactiveSucceeds = true;
        boards->ShowLeaderboard();
        Settle();
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(LeaderBoardManager::IsSignedIn());
    }
};

TEST_F(LeaderboardTest, SilentSignInIsTriedUnlessAnEarlierAttemptFailed) {
    struct Case {
        const char* what;
        int storedFlag;  // -1: never stored
        bool silentSucceeds;
        int tries, flagAfter;
        const char* line;
    };
    // The third row would succeed if it were tried, so its 0 tries can only come from the stored
    // 1. The fourth shows the other direction: a stored 0 permits the try, and the refusal turns
    // it into 1.
    const Case cases[] = {
        {"first start, signed in", -1, true, 1, 0, "Signed in as: Tester"},
        {"first start, refused", -1, false, 1, 1, "++++++++++++++++++ Authentication failed"},
        {"after a failure", 1, true, 0, 1, "Adam izin vermediiiiiiiiiii"},
        {"after a success", 0, false, 1, 1, "++++++++++++++++++ Authentication failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::FakeGamesPlatform fresh;
        // boards may still be the last round's manager, whose platform went out of scope with that
        // round. With the new platform registered first, the runtime no longer points at the dead
        // one while the old node is destroyed.
        world.runtime.SetService<platform::GamesPlatform>(&fresh);
        if (boards) world.runtime.DestroyImmediate(boards->node());
        world.log.Clear();
        PlayerPrefs::DeleteKey("GoogleSignIn");
        if (c.storedFlag >= 0) PlayerPrefs::SetInt("GoogleSignIn", c.storedFlag);
        fresh.silentSucceeds = c.silentSucceeds;
        boards = world.runtime.CreateNode("LeaderBoardManager")->AddComponent<LeaderBoardManager>();
        world.Frames(1);
        fresh.Drain();
        world.Frames(2);
        EXPECT_EQ(fresh.Count("activate"), 1);
        EXPECT_EQ(fresh.Count("silent sign-in"), c.tries);
        EXPECT_TRUE(world.log.Contains(c.line)) << world.log.Dump();
        // The outcome is on the file, for the next start.
        world.ReopenPrefs();
        EXPECT_EQ(PlayerPrefs::GetInt("GoogleSignIn", 0), c.flagAfter);
        // Expected true in the first row alone: the third also has silentSucceeds set, but with 0
        // tries nobody was signed in.
        EXPECT_EQ(boards->isActivate && boards->isInitialize, c.silentSucceeds && c.tries == 1);
    }
    // The last round's platform is out of scope by now, so the runtime gets the fixture's own
    // back.
    world.runtime.SetService<platform::GamesPlatform>(&games);
}

TEST_F(LeaderboardTest, ScoresAreReportedOnlyWhileSignedInToTheBoardOfTheStoredSize) {
    Start();
    PlayerPrefs::SetInt("boardSize", 5);
    LeaderBoardManager::ReportScore(1200);
    Settle();
    EXPECT_TRUE(games.Reports().empty());  // signed out: not reported, not queued

    PlayerPrefs::SetInt("GoogleSignIn", 1);
    SignIn();
    // Signing in makes uploads of its own, so this count is the offset from which the reports
    // below are compared.
    const size_t uploads = games.Reports().size();
    world.log.Clear();
    // Size 0 has no board: its score still goes to the service, under an empty id, and is refused
    // there. That gives two successes and one failure in the log.
    for (auto [size, score] : {std::pair{5, 1300}, {4, 420}, {0, 77}}) {
        PlayerPrefs::SetInt("boardSize", size);
        LeaderBoardManager::ReportScore(score);
    }
    Settle();
    const auto reports = games.Reports();
    ASSERT_EQ(reports.size(), uploads + 3);
    EXPECT_EQ(Reports(reports.begin() + uploads, reports.end()), (Reports{{k5, 1300}, {k4, 420}, {"", 77}}));
    EXPECT_EQ(world.log.Count("Update Score Success"), 2);
    EXPECT_EQ(world.log.Count("Update Score Fail"), 1);
}

TEST_F(LeaderboardTest, TheTrophyButtonSignsInAndUploadsBothHighScoresThenShowsTheBoardsNextTime) {
    PlayerPrefs::SetInt("GoogleSignIn", 1);  // an earlier silent attempt failed
    PlayerPrefsExtensions::SetToPlayerPrefs<int32_t>(3000, "HighScoreNew5");
    PlayerPrefsExtensions::SetToPlayerPrefs<int32_t>(800, "HighScoreNew4");
    Start();
    EXPECT_EQ(games.Count("silent sign-in"), 0);

    boards->ShowLeaderboard();
    Settle();
    EXPECT_EQ(games.Count("sign-in"), 1);
    EXPECT_EQ(games.Reports(), (Reports{{k5, 3000}, {k4, 800}}));
    EXPECT_EQ(games.Count("show"), 0);
    // The manual success clears the remembered failure, so the next start may try the silent
    // sign-in again.
    EXPECT_EQ(PlayerPrefs::GetInt("GoogleSignIn"), 0);
    EXPECT_EQ(world.log.Count("Update Score Success"), 2);
    EXPECT_EQ(FirebaseController::CountOf("ce_leaderboard_click"), 1);

    // Now signed in, the same button takes its other branch: it shows the boards and asks for no
    // second sign-in, while the click is counted both times.
    boards->ShowLeaderboard();
    Settle();
    EXPECT_EQ(games.Count("show"), 1);
    EXPECT_EQ(games.Count("sign-in"), 1);
    EXPECT_EQ(FirebaseController::CountOf("ce_leaderboard_click"), 2);
}

TEST_F(LeaderboardTest, AFailedManualSignInIsLoggedAndLeavesTheStoredOutcomeAlone) {
    games.silentSucceeds = false;
    Start();
    ASSERT_EQ(PlayerPrefs::GetInt("GoogleSignIn"), 1);
    games.interactiveSucceeds = false;
    // The refused silent sign-in of Start() logs the same line, so without this the check below
    // would pass on the old entry.
    world.log.Clear();
    boards->ShowLeaderboard();
    Settle();
    EXPECT_TRUE(world.log.Contains("++++++++++++++++++ Authentication failed"));
    EXPECT_EQ(PlayerPrefs::GetInt("GoogleSignIn"), 1);
    EXPECT_TRUE(games.Reports().empty());
    EXPECT_FALSE(LeaderBoardManager::IsSignedIn());
    EXPECT_EQ(FirebaseController::CountOf("ce_leaderboard_click"), 1);
}

TEST_F(LeaderboardTest, AnAnswerAfterTheManagerIsGoneIsDropped) {
    Start();
    games.interactiveSucceeds = true;
    boards->ShowLeaderboard();
    // Destroyed between the request and its answer. The answer is a success, which would upload
    // scores if the manager were still there. boards dangles from here on, so only the fake is
    // looked at.
    world.runtime.DestroyImmediate(boards->node());
    Settle();
    EXPECT_TRUE(games.Reports().empty());
}

}  // namespace
}  // namespace vimo
