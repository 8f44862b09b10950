/*
 * Drives the booster demonstrations in a headless world, from the build through the panel's
 * opening and closing to the timed loops that play on its board. Time moves only when a test steps
 * or frames the world, so the checks rest on exact points of each round: Swap restarts after 5 s,
 * Delete after 7 s. A shared log stands in for the panel stack and records what the hooks report.
 * Later tests add the main scene and reach the panel through level-ups and button taps, with
 * PlayerPrefs entries deciding whether a demonstration may open.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "game/board/GameDataController.h"
#include "game/board/LevelManager.h"
#include "game/scenes/BoardSceneBuilder.h"
#include "game/tutorial/BoosterTutorialOpener.h"
#include "game/tutorial/TutorialController.h"
#include "game/tutorial/TutorialSceneBuilder.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

class BoosterTutorial : public ::testing::Test {
  protected:
    // The panel stack the demonstrations report to, as a log of what they told it.
    struct StackLog {
        // Kept in call order and never cleared, so a test that opens the panel twice expects two
        // entries in each list.
        std::vector<Node*> opened, closed;
        // Holds the callback of the latest opening only; each new report replaces it.
        std::function<void()> back;
    };
    // Must run before tutorial(), panel() or Boards(), which dereference the controller's instance
    // without a check.
    void Build() {
        auto hooks = std::make_shared<TutorialShell>();
        // The lambda holds its own copy of the shared pointer, so the log stays alive as long as
        // the hook does.
        hooks->PanelOpened = [log = log_](Node* panel, std::function<void()> back) {
            log->opened.push_back(panel);
            log->back = std::move(back);
        };
        hooks->PanelClosed = [log = log_](Node* panel) { log->closed.push_back(panel); };
        TutorialSceneBuilder::BuildBoosterTutorials(world.runtime, world.canvas(), hooks);
        world.Frames(1);
    }
    StackLog& stack() { return *log_; }
    TutorialController& tutorial() { return *TutorialController::instance.get(); }
    Node* panel() { return tutorial().tutorialPanel; }
    // Counts only the panel's direct children by name, so a board left behind by an earlier start
    // shows up as a second one.
    int Boards() {
        int n = 0;
        for (Node* child : panel()->children()) n += child->name() == "TutorialBoard" ? 1 : 0;
        return n;
    }
    World world;

  private:
    // Declared after the world and therefore destroyed before it; the hooks' copies keep the log
    // valid while the world is torn down.
    std::shared_ptr<StackLog> log_ = std::make_shared<StackLog>();
};

TEST_F(BoosterTutorial, AnEmptyHookRefusesTheBuildNamingIt) {
    const std::function<void(Node*, std::function<void()>)> opened = [](Node*, std::function<void()>) {};
    const std::function<void(Node*)> closed = [](Node*) {};
    struct Case {
        const char* name;
        bool withOpened, withClosed;
        const char* expected;
    };
    // The singular "hook" and the plural "hooks" keep the cases apart: "hook PanelOpened" is not
    // found inside "hooks PanelOpened PanelClosed".
    for (const Case& c : {Case{"no PanelOpened", false, true, "hook PanelOpened"},
                          Case{"no PanelClosed", true, false, "hook PanelClosed"},
                          Case{"neither", false, false, "hooks PanelOpened PanelClosed"}}) {
        SCOPED_TRACE(c.name);
        auto hooks = std::make_shared<TutorialShell>();
        if (c.withOpened) hooks->PanelOpened = opened;
        if (c.withClosed) hooks->PanelClosed = closed;
        try {
            TutorialSceneBuilder::BuildBoosterTutorials(world.runtime, world.canvas(), hooks);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "built without a hook";
        } catch (const std::logic_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(TutorialSceneBuilder::BuildBoosterTutorials(world.runtime, world.canvas(), nullptr),
                 std::logic_error);
    EXPECT_EQ(world.runtime.FindObjectOfType<TutorialController>(true), nullptr) << "nothing half-built";
    // The refused builds left the runtime able to build the demonstrations properly.
    Build();
    EXPECT_NE(TutorialController::instance.get(), nullptr);
}

TEST_F(BoosterTutorial, ThePanelIsOnTheStackWhileItShowsAndBackClosesIt) {
    Build();
    auto* opener = world.runtime.FindObjectOfType<BoosterTutorialOpener>(true);
    opener->Open(TutorialController::TutorialType::Swap);
    ASSERT_EQ(stack().opened, std::vector<Node*>{panel()});
    EXPECT_TRUE(panel()->activeSelf());
    EXPECT_TRUE(stack().closed.empty());
    // Calling an empty std::function would throw, so the test stops here if no callback was handed
    // over.
    ASSERT_TRUE(stack().back);
    stack().back();  // what Back runs while the panel is on top
    EXPECT_FALSE(panel()->activeSelf());
    EXPECT_EQ(stack().closed, std::vector<Node*>{panel()});
    // Declining closes it the same way.
    opener->Open(TutorialController::TutorialType::Delete);
    opener->DontShowAgain();
    // The log runs on from the first half: one opening and closing for Swap, one for Delete.
    EXPECT_EQ(stack().opened.size(), 2u);
    EXPECT_EQ(stack().closed.size(), 2u);
}

TEST_F(BoosterTutorial, StartingTheDeleteDemonstrationTwiceShowsOneBoard) {
    Build();
    panel()->SetActive(true);
    tutorial().TutorialForDelete();
    // Leaves the first demonstration in mid-round, so the second start has to replace a running
    // one.
    world.Step(0.3f);
    tutorial().TutorialForDelete();
    world.Frames(1);
    EXPECT_EQ(Boards(), 1);
    // One board is five rows of five; balls kept from the first start would make it 50.
    EXPECT_EQ(tutorial().items.size(), 25u);
    EXPECT_EQ(tutorial().pointer->parent(), tutorial().tutorialBoard);
    // Swap after Delete replaces it too.
    tutorial().TutorialForSwap();
    world.Frames(1);
    EXPECT_EQ(Boards(), 1);
}

TEST_F(BoosterTutorial, SwapDemonstrationExchangesTheTwoBallsAndStartsOverEveryFiveSeconds) {
    Build();
    panel()->SetActive(true);
    tutorial().TutorialForSwap();
    // With five balls to a row, indexes 1 and 6 are the same column in neighbouring rows.
    Node* g1 = tutorial().items[1];
    Node* g2 = tutorial().items[6];
    const Vec3 l1 = g1->localPosition(), l2 = g2->localPosition();
    // The pointer needs 1 s to reach the first ball; the extra 0.1 s puts the check inside the 0.5
    // s wait that follows.
    world.Step(1.1f);
    EXPECT_EQ(tutorial().pointer->localPosition(), l1);
    EXPECT_EQ(tutorial().pointer->localScale, Vec3::one());
    world.Step(2.f);  // 0.5 s wait, 1 s to the second ball, 0.5 s of exchange
    EXPECT_EQ(tutorial().pointer->localScale, Vec3::zero());
    EXPECT_EQ(g1->localPosition(), l2);
    EXPECT_EQ(g2->localPosition(), l1);
    // The steps add up to 1.1 + 2 + 2 = 5.1 s, so the new round is only 0.1 s old and has not
    // exchanged anything yet.
    world.Step(2.f);  // past the 5 s mark: back in place, going again
    EXPECT_EQ(g1->localPosition(), l1);
    EXPECT_EQ(g2->localPosition(), l2);
    EXPECT_TRUE(tutorial().coswap.running());
}

TEST_F(BoosterTutorial, DisablingStopsTheLoopWhileStartedTweensFinish) {
    Build();
    panel()->SetActive(true);
    tutorial().TutorialForSwap();
    Node* g1 = tutorial().items[1];
    Node* g2 = tutorial().items[6];
    const Vec3 l1 = g1->localPosition(), l2 = g2->localPosition();
    world.Step(1.2f);  // the pointer is on the first ball
    tutorial().DisableSwap();
    EXPECT_FALSE(tutorial().coswap.running());
    // Reaches 3.2 s, just after the exchange ends at 1 + 0.5 + 1 + 0.5 = 3 s.
    world.Step(2.f);
    EXPECT_EQ(g1->localPosition(), l2) << "the exchange already under way completes";
    EXPECT_EQ(g2->localPosition(), l1);
    world.Step(6.f);
    EXPECT_EQ(g1->localPosition(), l2) << "no new round puts the balls back";
    EXPECT_EQ(tutorial().pointer->localScale, Vec3::zero());
}

TEST_F(BoosterTutorial, DeleteDemonstrationRemovesABallTheColumnFallsAndABallDropsIn) {
    Build();
    panel()->SetActive(true);
    tutorial().TutorialForDelete();
    Node* column[5];
    Vec3 l[5];
    for (int i = 0; i < 5; ++i) {
        // Picks indexes 1, 6, 11, 16 and 21, one column in the order in which the balls fall
        // towards the first.
        column[i] = tutorial().items[static_cast<size_t>(1 + 5 * i)];
        l[i] = column[i]->localPosition();
    }
    Node* board = tutorial().tutorialBoard;
    world.Step(1.05f + 1.05f + 0.55f + 0.6f);  // move, tap, shrink, fall
    EXPECT_EQ(column[0]->localScale, Vec3::zero());
    // Each ball ends one slot lower in the list: the ball from index 6 stands where index 1 was,
    // and l[4] is left free for the dropped ball.
    for (int i = 1; i < 5; ++i) EXPECT_EQ(column[i]->localPosition(), l[i - 1]);
    Node* dropped = board->Find("DroppedBall");
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->localPosition(), l[4]);
    // Comes to 3.25 + 4 = 7.25 s in all.
    world.Step(4.f);  // past the 7 s mark: a fresh board
    EXPECT_EQ(Boards(), 1);
    EXPECT_NE(tutorial().tutorialBoard, nullptr);
    EXPECT_EQ(tutorial().tutorialBoard->Find("DroppedBall"), nullptr);
    // Read through items again, because column still points at the balls of the board that was
    // replaced.
    EXPECT_EQ(tutorial().items[1]->localScale, Vec3::one());
}

TEST_F(BoosterTutorial, DontShowMeAgainStoresOkOnceForSwapOnlyAndClosesThePanel) {
    Build();
    // The second call finds the entry and leaves it as it is (marked here to see a rewrite).
    for (const char* expected : {"ok", "ok (kept)"}) {
        SCOPED_TRACE(expected);
        panel()->SetActive(true);
        tutorial().TutorialForSwap();
        tutorial().DontShowMeAgain(1);
        EXPECT_FALSE(panel()->activeSelf());
        EXPECT_EQ(tutorial().tutorialBoard, nullptr);
        EXPECT_EQ(PlayerPrefs::GetString("1"), expected);
        // Set after the check, so the first pass sees the "ok" that was written and the second
        // sees this mark only if the call left it alone.
        PlayerPrefs::SetString("1", "ok (kept)");
    }

    // Clears the mark from the loop, so that an entry found below could only come from the call
    // with 2.
    PlayerPrefs::DeleteKey("1");
    panel()->SetActive(true);
    tutorial().TutorialForDelete();
    // Here 2 neither stores an entry nor closes the panel; declining Delete goes through the
    // opener, as the button taps further down show.
    tutorial().DontShowMeAgain(2);
    EXPECT_TRUE(panel()->activeSelf());
    EXPECT_FALSE(PlayerPrefs::HasKey("1"));
    EXPECT_FALSE(PlayerPrefs::HasKey("2"));
}

TEST_F(BoosterTutorial, ClosingEndsTheLoopSoNoBoardComesBackInTheClosedPanel) {
    Build();
    panel()->SetActive(true);
    tutorial().TutorialForDelete();
    world.Step(2.f);
    tutorial().CloseTutorial();
    // Ten seconds after the start, well past the 7 s at which a loop still running would have made
    // a fresh board.
    world.Step(8.f);
    EXPECT_EQ(tutorial().tutorialBoard, nullptr);
    EXPECT_EQ(Boards(), 0);
    // The pointer hangs under the board while a demonstration plays, so it has to be back under
    // the panel to outlast the board.
    EXPECT_EQ(tutorial().pointer->parent(), panel());
}

// The main scene with the puzzle: the panel opens when the level-finished panel closes on the level
// that unlocks Swap or Delete, once per installation, never after it was declined.
class BoosterUnlock : public BoosterTutorial {
  protected:
    void BuildMain() {
        BoardSceneBuilder::BuildPersistent(world.runtime);
        BoardSceneBuilder::BuildMain(world.runtime, world.canvas());
        Build();
        world.Frames(2);
    }
    BoosterTutorialOpener& opener() { return *world.runtime.FindObjectOfType<BoosterTutorialOpener>(true); }
    // A level-up to `level`: the level-finished panel shows, then closes.
    void LevelUpTo(int level) {
        auto* levels = LevelManager::instance.get();
        levels->LevelFinishMenu->SetActive(true);
        world.Frames(1);
        // The level changes while the finished panel is still up, so the new level is already in
        // place when the panel closes.
        levels->CurrentLevel(level);
        levels->LevelFinishMenu->SetActive(false);
        world.Frames(1);
        // Steps just past the opener's own delay, so a panel that is going to open has done so
        // when this returns.
        world.Step(opener().delayAfterPanel + 0.1f);
    }
    // Read from the game data, so the tests follow the unlock levels if those are changed.
    static int UnlockOf(BoosterButtons b) { return GameDataController::BoosterOf(b).unlockLevel; }
};

TEST_F(BoosterUnlock, SwapOpensAtItsUnlockLevelOncePerInstallation) {
    BuildMain();
    const int swap = UnlockOf(BoosterButtons::Swap);
    // Picks a level that does not unlock Swap and stays above 1: an unlock level of 10 gives 9,
    // while 2 gives 52.
    LevelUpTo(swap - 1 > 1 ? swap - 1 : swap + 50);
    EXPECT_FALSE(panel()->activeSelf());
    LevelUpTo(swap);
    ASSERT_TRUE(panel()->activeSelf());
    EXPECT_EQ(opener().current(), TutorialController::TutorialType::Swap);
    EXPECT_TRUE(tutorial().coswap.running());
    // Having been shown and having been declined are separate entries: this one is set by opening,
    // "1" only by declining.
    EXPECT_EQ(PlayerPrefs::GetInt("BoosterTutorialShown1"), 1);
    world.Tap("CloseButton");
    EXPECT_FALSE(panel()->activeSelf());

    // The same level on the other board size, and after a restart of the store.
    LevelUpTo(swap);
    EXPECT_FALSE(panel()->activeSelf());
    world.ReopenPrefs();
    LevelUpTo(swap);
    EXPECT_FALSE(panel()->activeSelf());
    EXPECT_FALSE(PlayerPrefs::HasKey("1")) << "closing is not declining";
}

TEST_F(BoosterUnlock, ADeclinedDemonstrationNeverOpensAndDeleteKeepsItsOwnEntry) {
    BuildMain();
    // Stores the decline directly, before Swap has ever been shown, so this entry alone must keep
    // the panel shut.
    PlayerPrefs::SetString("1", "ok");
    LevelUpTo(UnlockOf(BoosterButtons::Swap));
    EXPECT_FALSE(panel()->activeSelf());

    LevelUpTo(UnlockOf(BoosterButtons::Delete));
    ASSERT_TRUE(panel()->activeSelf());
    EXPECT_EQ(opener().current(), TutorialController::TutorialType::Delete);
    world.Tap("DontShowAgainButton");
    EXPECT_FALSE(panel()->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetString("2"), "ok");
    EXPECT_EQ(PlayerPrefs::GetString("1"), "ok");
}

TEST_F(BoosterUnlock, NextShowsTheOtherDemonstrationAndDontShowAgainDeclinesSwap) {
    BuildMain();
    opener().Open(TutorialController::TutorialType::Swap);
    world.Frames(1);
    world.Tap("NextButton");
    EXPECT_EQ(opener().current(), TutorialController::TutorialType::Delete);
    // Switching replaces the board in the open panel instead of adding another.
    EXPECT_EQ(Boards(), 1);
    world.Tap("NextButton");
    EXPECT_EQ(opener().current(), TutorialController::TutorialType::Swap);
    world.Tap("DontShowAgainButton");
    EXPECT_FALSE(panel()->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetString("1"), "ok");
    // Only the demonstration on show is declined: two taps on Next led from Swap to Delete and
    // back, so "1" is stored and "2" is not.
    EXPECT_FALSE(PlayerPrefs::HasKey("2"));
}

}  // namespace
}  // namespace vimo
