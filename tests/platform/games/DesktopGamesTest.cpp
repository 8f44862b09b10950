// The desktop games service: the local profile's sign-in through our dialog, remembered in the
// SQLite file; best scores per leaderboard; and the leaderboards drawn offscreen.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "platform/games/DesktopGamesPlatform.h"
#include "tests/engine/backend/OffscreenFrame.h"
#include "tests/support/World.h"

namespace vimo::platform {
namespace {

namespace fs = std::filesystem;
// Runs the desktop games service on a database file in the world's own folder and checks sign-in,
// score keeping and the drawn leaderboard. Options always derives the same file from the same
// folder, so a second platform object plays the part of the next start and knows only what the
// first one stored. Requests are answered through callbacks, which Answer records, and the tests
// call Drain before they read the result. The last test fills the file by hand first, then
// compares both the ranking and single pixels of the picture.
constexpr const char* k5 = "board-5x5";
constexpr const char* k4 = "board-4x4";

// Only the two boards listed here exist for the service; a score for another name is answered with
// false.
DesktopGamesOptions Options(const fs::path& dir) {
    DesktopGamesOptions o;
    o.database = dir / "games.sqlite";
    o.leaderboards = {{k5, "5x5"}, {k4, "4x4"}};
    o.playerName = "ada";
    return o;
}

// What a callback reported, read once the service's thread has run it.
struct Answer {
    // Minus one means no answer yet, so a callback that never ran cannot pass for a refusal, which
    // is 0. It is atomic because the service's thread may write it.
    std::atomic<int> value{-1};
    GamesPlatform::Callback Take() {
        // The callback keeps a pointer to this Answer, which therefore has to stay alive until the
        // platform has been drained.
        return [this](bool ok) { value = ok ? 1 : 0; };
    }
};

TEST(DesktopGames, SignInIsAskedInOurDialogAndRememberedForTheNextStart) {
    World world;
    {
        // The inner scope closes this platform before the second one opens the same file.
        DesktopGamesPlatform games(world.runtime, Options(world.dataDir));
        games.Activate(false);
        Answer silent, report, later;
        games.Authenticate(true, silent.Take());
        games.ReportScore(500, k5, report.Take());
        games.Drain();
        EXPECT_EQ(silent.value, 0);  // a fresh profile was never signed in
        EXPECT_EQ(report.value, 0);  // nor may it report

        // "Not now" answers no; the dialog goes.
        Answer refused, accepted;
        games.Authenticate(false, refused.Take());
        // The dialog exists as soon as the call returns, with no frame or Drain in between.
        ASSERT_NE(games.dialog(), nullptr);
        world.Tap("GamesNotNowButton");
        games.Drain();
        EXPECT_EQ(refused.value, 0);
        EXPECT_EQ(games.dialog(), nullptr);
        EXPECT_FALSE(games.IsAuthenticated());

        games.Authenticate(false, accepted.Take());
        world.Tap("GamesSignInButton");
        games.Drain();
        EXPECT_EQ(accepted.value, 1);
        EXPECT_TRUE(games.IsAuthenticated());
        EXPECT_EQ(games.UserName(), "ada");
    }
    DesktopGamesPlatform again(world.runtime, Options(world.dataDir));
    again.Activate(false);
    Answer silent;
    again.Authenticate(true, silent.Take());
    again.Drain();
    EXPECT_EQ(silent.value, 1);
    // A silent sign-in is settled from the file alone, so no dialog may appear.
    EXPECT_EQ(again.dialog(), nullptr);
}

TEST(DesktopGames, EachBoardKeepsThePlayersBestScoreOnTheFile) {
    World world;
    {
        DesktopGamesPlatform games(world.runtime, Options(world.dataDir));
        games.Activate(false);
        games.Authenticate(false, {});
        world.Tap("GamesSignInButton");
        Answer unknown;
        // The scores for k5 arrive as 900, 400, 1500: the lower one must not replace 900, the
        // higher one must, which leaves 1500. The first element names the pair type for the braced
        // ones after it.
        for (auto [board, score] : {std::pair{k5, 900}, {k5, 400}, {k4, 120}, {k5, 1500}})
            games.ReportScore(score, board, {});
        games.ReportScore(10, "not-a-board", unknown.Take());
        games.Drain();
        EXPECT_EQ(unknown.value, 0);
    }
    DesktopGamesPlatform reopened(world.runtime, Options(world.dataDir));
    reopened.Activate(false);
    reopened.Drain();
    // One row per board and player is kept, so three reports still give a single entry.
    ASSERT_EQ(reopened.Scores(k5).size(), 1u);
    EXPECT_EQ(reopened.Scores(k5)[0].score, 1500);
    ASSERT_EQ(reopened.Scores(k4).size(), 1u);
    EXPECT_EQ(reopened.Scores(k4)[0].score, 120);
}

// Other local profiles of the same file rank beside the player's; the picture is kept for a look.
TEST(DesktopGames, TheLeaderboardsAreDrawnBestFirstWithThePlayersRowMarked) {
    testing::OffscreenFrame frame(540, 960);
    World& world = frame.world;
    const auto options = Options(world.dataDir);
    {
        sqlite3* db = nullptr;
        // The table is made before the platform opens the file, so the service has to work with
        // rows it did not write.
        ASSERT_EQ(sqlite3_open(options.database.c_str(), &db), SQLITE_OK);
        sqlite3_exec(
            db,
            "CREATE TABLE scores(leaderboard TEXT NOT NULL, player TEXT NOT NULL, score INTEGER NOT NULL,"
            " PRIMARY KEY(leaderboard, player));"
            "INSERT INTO scores VALUES('board-5x5', 'grace', 4096), ('board-5x5', 'linus', 1024),"
            " ('board-4x4', 'grace', 256);",
            nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    DesktopGamesPlatform games(world.runtime, options);
    games.Activate(false);
    games.Authenticate(false, {});
    world.Step(0.1f);
    auto dialogShot = frame.Shot();
    world.Tap("GamesSignInButton");
    games.ReportScore(2048, k5, {});
    games.ReportScore(512, k4, {});
    games.Drain();
    const auto five = games.Scores(k5);
    // With 2048, ada falls between grace at 4096 and linus at 1024; on the other board her 512
    // beats 256.
    ASSERT_EQ(five.size(), 3u);
    EXPECT_EQ(five[0].player, "grace");
    EXPECT_EQ(five[1].player, "ada");
    EXPECT_EQ(five[2].player, "linus");
    EXPECT_EQ(games.Scores(k4)[0].player, "ada");

    games.ShowLeaderboardUI();
    world.Step(0.1f);
    auto boardShot = frame.Shot();
    // Dimmed around the card, the card white, the player's row tinted.
    EXPECT_TRUE(testing::PixelAt(boardShot.get(), 10, 10).Near({8, 12, 16, 255}, 12));
    EXPECT_TRUE(testing::PixelAt(boardShot.get(), 270, 480).Near({255, 255, 255, 255}, 4));
    // The two probes sit 35 pixels apart in neighbouring rows, so a tint on the wrong row or on
    // both would fail one of them.
    EXPECT_TRUE(testing::PixelAt(boardShot.get(), 200, 720).Near({232, 242, 255, 255}, 4));  // ada, second
    EXPECT_TRUE(testing::PixelAt(boardShot.get(), 200, 755).Near({255, 255, 255, 255}, 4));  // grace, first
    // The pictures are written only when this variable is set; the pixel checks above run
    // regardless.
    if (const char* dir = std::getenv("VIMO_SHOTS_DIR")) {
        fs::create_directories(dir);
        IMG_SavePNG(dialogShot.get(), (fs::path(dir) / "games_sign_in.png").c_str());
        IMG_SavePNG(boardShot.get(), (fs::path(dir) / "games_leaderboards.png").c_str());
    }
    world.Tap("GamesLeaderboardsClose");
    world.Frames(1);
    EXPECT_EQ(games.leaderboards(), nullptr);
}

}  // namespace
}  // namespace vimo::platform
