/*
 * Drives the puzzle board with simulated presses and drags in a headless world, then checks where
 * balls land, when they land, which carry coins and how the scene is put together. The fixture
 * tests call Build to make the scene and then Play or PlayBoard to deal balls; a ball looked up
 * before that has no node to offer. Preferences must be written before the step that reads them:
 * the board size before Build, a saved board before play is pressed. The scene builder tests make
 * their own World, because they pass extra arguments to BuildMain or expect it to throw.
 */
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "game/board/BoardShell.h"
#include "game/shell/TimerUtility.h"
#include "tests/game/board/BoardFixture.h"

namespace vimo {
namespace {

using BoardGridTest = BoardFixture;

TEST_F(BoardGridTest, BallsTakeTheirPlacesFromTheSlotMarkers) {
    Build();
    Play();
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
            Node* marker = board().BoardLocationsObjects5X5[board::SlotIndex(r, c, 5)];
            Vec3 want = marker->position(), got = ball(r, c)->position();
            EXPECT_NEAR(got.x, want.x, 0.01f);
            EXPECT_NEAR(got.y, want.y, 0.01f);
            EXPECT_EQ(ball(r, c)->name(), "BoardItem_" + std::to_string(r) + "_" + std::to_string(c));
        }
    // Row 0 at the bottom, column 0 at the left.
    EXPECT_LT(ball(0, 0)->position().y, ball(1, 0)->position().y);
    EXPECT_LT(ball(0, 0)->position().x, ball(0, 1)->position().x);
    // A ball is 0.15 of the width of the markers' parent, so five across take three quarters of it
    // and the rest is left for gaps: a width of 1000 gives balls of 150.
    EXPECT_FLOAT_EQ(board().BallSizeFor5,
                    board().BoardLocationsObjects5X5[0]->parent()->rectSize().x * 3 / 20);
}

TEST_F(BoardGridTest, ANewBoardDropsInTogetherAndTheTopBallLandsLast) {
    Build();
    // Play() would wait 2.5 seconds and miss the fall, so the button is tapped here and time is
    // stepped by hand to just after the drop begins.
    world.Tap("MainMenuPlayButton");
    world.Step(1.f);
    world.Frames(1);
    ASSERT_NE(ball(0, 2), nullptr);
    const Vec2 top = board().SlotPosition(4, 2);
    // All start above the board, the top row 400 higher than the others, and fall together.
    EXPECT_GT(ball(0, 2)->localPosition().y, top.y);
    // Accepts 340 to 460, since the balls may already have moved by the time they are measured.
    EXPECT_NEAR(ball(4, 2)->localPosition().y - ball(3, 2)->localPosition().y, 400, 60);
    world.Step(0.4f);
    // The comparison is exact, so a landed ball must sit on its slot and not merely close to it.
    // At this same moment the top ball must still be more than half a unit away; 0.2 seconds later
    // it has arrived.
    EXPECT_EQ(ball(0, 2)->localPosition().xy(), board().SlotPosition(0, 2));
    EXPECT_GT(std::abs(ball(4, 2)->localPosition().y - top.y), 0.5f);
    world.Step(0.2f);
    EXPECT_NEAR(ball(4, 2)->localPosition().y, top.y, 0.01f);
}

TEST_F(BoardGridTest, CoinsOfANewBoardFollowTheCounterInRowMajorOrder) {
    Build();
    FirebaseRemoteConfigController::SetInt("coin_frequency", 10);
    Play();
    // The counter has gone up by one for each of the 25 balls dealt, so taking 25 off gives its
    // value before the deal. A start of 8 at most means the first ball carries no coin. With a
    // start of 3, the coins fall on k = 7 and k = 17, the slots with index 6 and 16.
    const int start = BoardManager::coinCounter - 25;
    EXPECT_GE(start, 0);
    EXPECT_LE(start, 8);
    for (int k = 1; k <= 25; ++k) {
        const board::Slot s = board::SlotOf(k - 1, 5);
        EXPECT_EQ(board().ItemAt(s.row, s.column)->hasCoin, (start + k) % 10 == 0) << k;
    }
}

TEST_F(BoardGridTest, TheSizeButtonCyclesAndIsStored) {
    Build();
    EXPECT_EQ(board().BoardSizeText->text, "5x5");
    world.Tap("_4X4Button");
    EXPECT_EQ(board().boardSize, BoardSize::_4X4);
    EXPECT_EQ(board().BoardSizeText->text, "4x4");
    // The preference holds the side length itself, 4 or 5.
    EXPECT_EQ(PlayerPrefs::GetInt("boardSize"), 4);
    world.Tap("_5X5Button");
    EXPECT_EQ(board().boardSize, BoardSize::_5X5);
    EXPECT_EQ(board().BoardSizeText->text, "5x5");
    EXPECT_EQ(PlayerPrefs::GetInt("boardSize"), 5);
}

TEST_F(BoardGridTest, AStoredSizeThatIsNeitherFiveNorFourPlaysFiveByFive) {
    // Stored before Build because the size is read there: the warning is counted before play is
    // pressed, and must appear once.
    PlayerPrefs::SetInt("boardSize", 7);
    Build();
    EXPECT_EQ(world.log.Count("stored boardSize 7 is neither 5 nor 4"), 1);
    Play();
    EXPECT_EQ(board().row, 5);
    // Row 4, column 4 exists only on a board of side 5.
    EXPECT_NE(ball(4, 4), nullptr);
}

// The board narrows on a tablet-shaped canvas. A tablet's window letterboxes a portrait canvas
// (the canvas's own default), where the board keeps the phone's width; a canvas allowed the
// tablet's shape narrows it.
TEST_F(BoardGridTest, TheContainerNarrowsOnTabletShapedCanvases) {
    struct Case {
        int w, h;
        float maxAspect;
        float lo, hi;
    };
    // 1080 by 1920 is exactly 9:16 and 1536 by 2048 is 0.75. The second case has the tablet's
    // window but a canvas capped at 9:16, so the board keeps 96% of the width; only the third,
    // capped at 0.75, drops to 60%.
    for (Case c : {Case{1080, 1920, 9.f / 16, 0.02f, 0.98f}, Case{1536, 2048, 9.f / 16, 0.02f, 0.98f},
                   Case{1536, 2048, 0.75f, 0.2f, 0.8f}}) {
        SCOPED_TRACE(std::to_string(c.w) + " canvas up to " + std::to_string(c.maxAspect));
        World w;
        // The screen size and the canvas fit come before the build, so the container is laid out
        // for the final shape.
        Screen::Metrics(w.runtime).width = c.w;
        Screen::Metrics(w.runtime).height = c.h;
        Canvas* canvas = w.canvas();
        canvas->maxAspect = c.maxAspect;
        canvas->Fit(c.w, c.h);
        BoardSceneBuilder::BuildPersistent(w.runtime);
        BoardSceneBuilder::BuildMain(w.runtime, canvas);
        w.Frames(2);
        Node* container = w.runtime.FindDeep("BoardContainer");
        EXPECT_FLOAT_EQ(container->anchorMin.x, c.lo);
        EXPECT_FLOAT_EQ(container->anchorMax.x, c.hi);
        EXPECT_FLOAT_EQ(container->anchorMin.y, 0);
        EXPECT_FLOAT_EQ(container->anchorMax.y, 1);
    }
}

TEST_F(BoardGridTest, ThePreviewTakesTheDiscOfItsLabel) {
    Build();
    auto v = Checker();
    // The checker has no pairs, so these two are the only merges on the board: 512 + 512 = 1024,
    // shown as 1K, and 2 + 2 = 4. The second pair stands in column 4, away from the columns of the
    // first merge, so it is still in place for the second drag.
    v[At(0, 0)] = v[At(0, 1)] = 512;
    v[At(3, 4)] = v[At(4, 4)] = 2;
    PlayBoard(v);
    world.Press(ball(0, 0));
    world.MoveTo(ball(0, 1));
    // The path is still held here; the preview shows the sum before the release carries out the
    // merge.
    BoardItem* preview = trace().collectedBoardItem;
    EXPECT_EQ(preview->amountofUI->text, "1K");
    EXPECT_EQ(preview->GetComponent<Image>()->sprite.name, preview->KImage.name);
    world.Release();
    // The check below lets the clock run down by 1.6, slightly more than the 1.5 seconds stepped
    // here.
    world.Step(1.5f);
    // A merge restarts the hint clock from its full duration.
    EXPECT_GT(TimerUtility::instance->HintDurationDec, 8.f - 1.6f);
    world.Press(ball(3, 4));
    world.MoveTo(ball(4, 4));
    EXPECT_EQ(preview->amountofUI->text, "4");
    EXPECT_EQ(preview->GetComponent<Image>()->sprite.name, preview->DefaultImage.name);
    world.Release();
    world.Step(1.f);
}

}  // namespace
}  // namespace vimo

namespace vimo {
namespace {

TEST(BoardSceneBuilderTest, ASceneWithItsOwnMenuHandsItsPlayButtonToTheBoard) {
    World world;
    Canvas* canvas = world.canvas();
    Node* play = world.runtime.CreateNode("MainMenuPlayButton", canvas->node());
    play->sizeDelta = {300, 120};
    play->AddComponent<Image>();
    play->AddComponent<Button>();
    BoardSceneBuilder::BuildPersistent(world.runtime);
    BoardSceneBuilder::BuildMain(world.runtime, canvas, {.MainMenuPlayButton = play});
    world.Frames(2);
    EXPECT_EQ(GameUIManager::instance->MainMenuPlayButton, play);
    // Tapping the node and not its name makes sure the press reaches the caller's own button.
    world.Tap(play);
    EXPECT_EQ(GameDataController::instance->gamestate(), GameState::Playing);
    EXPECT_FALSE(play->GetComponent<Button>()->interactable);
}

// A hook the board calls that the scene leaves empty stops the build and names the hook, rather
// than turning a later call into nothing.
TEST(BoardSceneBuilderTest, AHookLeftEmptyStopsTheBuildNamingIt) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*clear)(BoardShell&);
    };
    const Case cases[] = {
        {"OpenEndOfGamePanel", [](BoardShell& h) { h.OpenEndOfGamePanel = nullptr; }},
        {"OpenShop", [](BoardShell& h) { h.OpenShop = nullptr; }},
        {"BoosterFromRewardedVideo", [](BoardShell& h) { h.BoosterFromRewardedVideo = nullptr; }},
        {"CancelHint", [](BoardShell& h) { h.CancelHint = nullptr; }},
        {"CurrentTheme", [](BoardShell& h) { h.CurrentTheme = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round needs a fresh world, as the throw leaves the previous build unfinished.
        World world;
        BoardSceneBuilder::BuildPersistent(world.runtime);
        try {
            BoardSceneBuilder::BuildMain(world.runtime, world.canvas(), {}, nullptr, nullptr, c.clear);
            ADD_FAILURE() << "the scene was built without " << c.name;
        } catch (const std::logic_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("main scene"), std::string::npos) << message;
            // The leading space keeps a name from matching the tail of a longer hook name.
            EXPECT_NE(message.find(std::string(" ") + c.name), std::string::npos) << message;
        }
    }
    // Two empty hooks are both named.
    World world;
    BoardSceneBuilder::BuildPersistent(world.runtime);
    try {
        BoardSceneBuilder::BuildMain(world.runtime, world.canvas(), {}, nullptr, nullptr, [](BoardShell& h) {
            h.Warn = nullptr;
            h.SavePacingClocks = nullptr;
        });
        ADD_FAILURE() << "the scene was built without two hooks";
    } catch (const std::logic_error& e) {
        // The whole message is compared, so it also shows that the builder had filled every other
        // hook it checks before the callback cleared these two.
        EXPECT_STREQ(e.what(), "the main scene is built without the board's hooks Warn SavePacingClocks");
    }
}

// The board reaches the screens only through its hooks: a scene that routes one elsewhere gets
// the board's call there.
TEST(BoardSceneBuilderTest, TheBoardCallsTheHookTheSceneHandsIn) {
    World world;
    BoardSceneBuilder::BuildPersistent(world.runtime);
    std::vector<std::string> warned;
    BoardSceneBuilder::BuildMain(world.runtime, world.canvas(), {}, nullptr, nullptr, [&](BoardShell& h) {
        // Only Warn is replaced; the other hooks stay as the builder set them.
        h.Warn = [&](const std::string& text) { warned.push_back(text); };
    });
    world.Frames(2);
    world.Tap("MainMenuPlayButton");
    world.Step(2.5f);
    BoardManager& board = *BoardManager::instance.get();
    // Setting the state directly puts the board into swap mode without using the booster's button.
    GameDataController::instance->SetGameState(GameState::PausedForSwapTwo);
    BoardItem* a = board.ItemAt(0, 0);
    ASSERT_NE(a, nullptr);
    // One ball picked is not a swap: the board warns through the hook.
    world.Press(a->node());
    world.Release();
    world.Step(0.1f);
    // The list has been collecting since the build, so a count of one also shows that dealing the
    // board warned about nothing.
    ASSERT_EQ(warned.size(), 1u);
}

}  // namespace
}  // namespace vimo
