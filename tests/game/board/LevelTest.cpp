/*
 * Checks the level bar: traced merges add points, a full bar raises the level and opens the
 * level-finished panel, and closing the panel redraws the bar and unlocks boosters. Start loads a
 * game with a given level and number of points, and a drag over a prepared pair of 4s supplies the
 * merge that tips the bar over. The bursts that celebrate a level or a new highest ball are
 * counted as objects in the scene.
 */
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/board/BurstAnimationController.h"
#include "libs/storage/PlayerPrefsExtensions.h"
#include "tests/game/board/BoardFixture.h"

namespace vimo {
namespace {

class LevelTest : public BoardFixture {
  protected:
    // A saved 5x5 game at `level` with `points` on the bar and a pair of 4s at the bottom left and one
    // at the top right.
    void Start(int level, float points) {
        // Level and points are written after Build and before PlayBoard, which loads them with the
        // board.
        Build();
        PlayerPrefs::SetInt("CurrentLevel5", level);
        PlayerPrefs::SetFloat("MergeCount5", points);
        auto v = Checker();
        v[At(0, 0)] = v[At(0, 1)] = 4;
        // This pair stands in column 4, so the fall in the columns of the bottom pair leaves it
        // whole for a second merge.
        v[At(3, 4)] = v[At(4, 4)] = 4;
        PlayBoard(v);
    }
    void MergeBottomPair() { world.Drag({ball(0, 0), ball(0, 1)}); }
    int Bursts() {
        int n = 0;
        // The prefab is found by the search as well and is left out by its name, so 0 means that
        // no burst is running.
        for (auto* b : world.runtime.FindObjectsOfType<BurstAnimationController>())
            n += b->node()->name() != "BurstPrefab";
        return n;
    }
};

// A pair of 4s is worth 1.4 points. The bar of level 1 holds 60, so the slider stands at 1.4 / 60,
// about 0.023. The stored value is read after 1.5 s, when the board has been saved.
TEST_F(LevelTest, EachTracedMergeAddsPointsStoredWithTheBoard) {
    Start(1, 0);
    MergeBottomPair();
    EXPECT_FLOAT_EQ(levels().MergeCount, 1.4f);
    world.Step(1.5f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MergeCount5"), 1.4f);
    EXPECT_NEAR(levels().levelslider->value(), 1.4f / 60, 1e-6);
}

// 59 + 1.4 = 60.4 passes the 60 of level 1. The 0.4 left over is not carried on, so the count is
// exactly 0.
TEST_F(LevelTest, AFullBarRaisesTheLevelOpensThePanelAndDropsTheRest) {
    Start(1, 59);
    MergeBottomPair();
    EXPECT_EQ(levels().CurrentLevel(), 2);
    EXPECT_EQ(levels().NextLevel, 3);
    EXPECT_EQ(levels().MergeCount, 0);
    EXPECT_TRUE(levels().LevelFinishMenu->activeSelf());
    EXPECT_EQ(ui().ActiveScreen, Screens::LevelFinishMenu);
    EXPECT_EQ(FirebaseController::CountOf("c_reach_5x5_level_002"), 1);
    EXPECT_TRUE(PlayerPrefs::HasKey("c_reach_5x5_level_002"));
    auto* notifications = LocalNotificationController::instance.get();
    // Reaching level 2 is also the moment when permission for notifications is requested, and it
    // must be requested once.
    EXPECT_EQ(
        std::count(notifications->requests.begin(), notifications->requests.end(), "request permission"), 1);
    // Level 2 unlocks Delete: its icon on the card, the lock spinning away after 1 s.
    EXPECT_TRUE(levels().BoosterButtonBG->node()->activeSelf());
    EXPECT_FALSE(levels().CoinImage->activeSelf());
    EXPECT_EQ(levels().BoosterButtonBG->color, ui().DeleteButton->GetComponent<Image>()->color);
    world.Step(1.6f);
    EXPECT_FLOAT_EQ(levels().UnLock->localScale.x, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel5"), 2);
    // Go: the panel slides out, twelve bursts follow, the bar is redrawn empty.
    world.Tap("GoButton");
    world.Step(0.3f);
    EXPECT_GT(Bursts(), 0);
    world.Step(0.5f);
    EXPECT_FALSE(levels().LevelFinishMenu->activeSelf());
    EXPECT_EQ(ui().ActiveScreen, Screens::Gameplayscreen);
    EXPECT_FLOAT_EQ(levels().levelslider->value(), 0);
    EXPECT_EQ(levels().CurrentLevelText->text, "2");
    EXPECT_EQ(levels().NextLevelText->text, "3");
    world.Step(2.f);
    EXPECT_EQ(Bursts(), 0);
    // The Delete lock opened with its animation.
    EXPECT_FALSE(ui().DeleteButton->node()->Find("LockPanel")->activeSelf());
    EXPECT_TRUE(ui().SwapButton->node()->Find("LockPanel")->activeSelf());
}

TEST_F(LevelTest, ALevelWithoutANewBoosterShowsTheCoin) {
    // 59.5 + 1.4 = 60.9 fills the bar of level 2. Level 3 unlocks no booster, so the card shows
    // the coin in place of the booster icon.
    Start(2, 59.5f);
    MergeBottomPair();
    EXPECT_EQ(levels().CurrentLevel(), 3);
    EXPECT_FALSE(levels().BoosterButtonBG->node()->activeSelf());
    EXPECT_TRUE(levels().CoinImage->activeSelf());
    world.Back();  // Back closes the panel like Go
    world.Step(0.5f);
    EXPECT_FALSE(levels().LevelFinishMenu->activeSelf());
}

TEST_F(LevelTest, TheReachEventIsSentOncePerInstallationSizeAndLevel) {
    Start(1, 59);
    MergeBottomPair();
    world.Step(0.5f);  // the card slides in
    world.Tap("GoButton");
    world.Step(1.5f);
    ASSERT_EQ(levels().CurrentLevel(), 2);
    // Level 1 again (as after a new game) and the bar full once more.
    levels().CurrentLevel(1);
    // Level and points are set directly, so the same step from 1 to 2 happens twice. The event for
    // reaching level 2 stays at one, while level_up counts both.
    levels().MergeCount = 59;
    world.Drag({ball(3, 4), ball(4, 4)});
    EXPECT_EQ(levels().CurrentLevel(), 2);
    EXPECT_EQ(FirebaseController::CountOf("c_reach_5x5_level_002"), 1);
    EXPECT_EQ(FirebaseController::CountOf("level_up"), 2);
}

// No level is written here, only a score of 10000 and a board with a 512. The estimate of 19 has
// to be stored too, so that it is there for the next load.
TEST_F(LevelTest, AGameStoredBeforeLevelsExistedGetsAnEstimate) {
    Build();
    PlayerPrefsExtensions::SetToPlayerPrefs<int32_t>(10000, "ScoreNew5");
    auto v = Checker();
    v[At(2, 2)] = 512;
    PlayBoard(v);
    EXPECT_EQ(levels().CurrentLevel(), 19);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel5"), 19);
}

// The highest ball is 8 when the board is loaded, and the first merge makes 8 + 8 = 16, which sets
// off one burst. It is gone again after 2.5 s.
TEST_F(LevelTest, ANewHighestBallOfSixteenBurstsOnce) {
    Build();
    std::vector<int> v;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) v.push_back((r + c) % 2 ? 2 : 4);
    v[At(0, 0)] = v[At(0, 1)] = 8;
    v[At(4, 0)] = v[At(4, 1)] = 8;
    PlayBoard(v);
    EXPECT_EQ(data().HighsBoardItemScore, 8);
    world.Drag({ball(0, 0), ball(0, 1)});
    world.Step(0.3f);
    EXPECT_EQ(data().HighsBoardItemScore, 16);
    ASSERT_EQ(Bursts(), 1);
    EXPECT_EQ(world.runtime.FindObjectsOfType<BurstAnimationController>().back()->type, 1);
    world.Step(2.5f);
    EXPECT_EQ(Bursts(), 0);
    world.Drag({ball(4, 0), ball(4, 1)});
    world.Step(0.3f);
    EXPECT_EQ(Bursts(), 0);
}

}  // namespace
}  // namespace vimo
