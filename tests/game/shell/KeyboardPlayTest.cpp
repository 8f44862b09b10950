#include "game/shell/KeyboardPlay.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/services/PlayerPrefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/UILineRenderer.h"
#include "tests/game/board/BoardFixture.h"

namespace vimo {
namespace {

using Slot = std::pair<int, int>;

// One game in a world of its own, so that two games of the same seed can be played one after the
// other and their stores compared.
struct Session {
    explicit Session(const std::vector<int>& values, const std::vector<int>& coins = {}, int level = 1)
        : world(7) {
        BoardSceneBuilder::BuildPersistent(world.runtime);
        BoardSceneBuilder::BuildMain(world.runtime, world.canvas());
        keys = KeyboardPlay::AttachTo(board(), trace(), *GameUIManager::instance.get(), data());
        world.Frames(2);
        std::string v, f;
        for (size_t i = 0; i < values.size(); ++i) {
            v += std::to_string(values[i]) + ",";
            f += i < coins.size() && coins[i] ? "1," : "0,";
        }
        PlayerPrefs::SetString("PuzzleState5", v);
        PlayerPrefs::SetString("PuzzleStateStar5", f);
        PlayerPrefs::SetInt("CurrentLevel5", level);
        world.Tap("MainMenuPlayButton");
        world.Step(2.5f);
    }

    BoardManager& board() { return *BoardManager::instance.get(); }
    TraceManager& trace() { return *TraceManager::instance.get(); }
    GameDataController& data() { return *GameDataController::instance.get(); }
    BoardItem* item(int r, int c) { return board().ItemAt(r, c); }
    Node* ball(int r, int c) { return item(r, c) ? item(r, c)->node() : nullptr; }
    size_t pathLength() { return trace().SelectedBoardItems.size(); }
    Slot focus() const { return {keys->focusRow, keys->focusColumn}; }
    Vec2 ringCentre() const { return World::ScreenCenter(keys->focusRing->node()); }
    size_t heard(const std::string& clip) const {
        size_t n = 0;
        for (const auto& c : world.SoundsHeard()) n += c == clip;
        return n;
    }

    // A key down and up, and the frames its pointer event takes to land and to settle.
    void Key(KeyCode k) {
        world.events().QueueKeyDown(k);
        world.events().QueueKeyUp(k);
        world.Frames(3);
    }
    // Shows the ring if it is hidden, then walks the focus to [r, c] with the arrows.
    void FocusOn(int r, int c) {
        if (!keys->ringShown()) Key(KeyCode::UpArrow);
        for (int i = 0; i < 10 && focus() != Slot{r, c}; ++i) {
            if (keys->focusRow != r)
                Key(keys->focusRow < r ? KeyCode::UpArrow : KeyCode::DownArrow);
            else
                Key(keys->focusColumn < c ? KeyCode::RightArrow : KeyCode::LeftArrow);
        }
        ASSERT_EQ(focus(), (Slot{r, c}));
    }
    // The arrow from one slot to its neighbour (row 0 is the bottom row).
    static KeyCode ArrowTo(Slot from, Slot to) {
        if (to.first != from.first) return to.first > from.first ? KeyCode::UpArrow : KeyCode::DownArrow;
        return to.second > from.second ? KeyCode::RightArrow : KeyCode::LeftArrow;
    }
    // Focus on the first slot, Space, an arrow to each next slot, Enter.
    void KeyboardPath(const std::vector<Slot>& path) {
        FocusOn(path[0].first, path[0].second);
        Key(KeyCode::Space);
        for (size_t i = 1; i < path.size(); ++i) Key(ArrowTo(path[i - 1], path[i]));
        Key(KeyCode::Return);
    }
    void MousePath(const std::vector<Slot>& path) {
        world.Press(ball(path[0].first, path[0].second));
        for (size_t i = 1; i < path.size(); ++i) world.MoveTo(ball(path[i].first, path[i].second));
        world.Release();
    }
    void StepUntilFrame(long long frame) {
        while (world.runtime.time.frameCount < frame) world.Frames(1);
    }

    World world;
    KeyboardPlay* keys = nullptr;
};

std::vector<int> Checker() { return BoardFixture::Checker(5); }
size_t At(int r, int c) { return BoardFixture::At(r, c); }

std::string Describe(const PreferenceStore::Value& v) {
    if (auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return std::to_string(*f);
    return std::get<std::string>(v);
}

TEST(KeyboardPlay, APathFromTheKeysStoresWhatTheSamePathOfTheMouseStores) {
    // Four 4s around a corner, two of them with coins: the merge, the coins, the score, the level
    // bar and the seeded refill all reach the store.
    auto v = Checker();
    v[At(0, 0)] = v[At(0, 1)] = v[At(1, 1)] = v[At(1, 2)] = 4;
    std::vector<int> coins(25, 0);
    coins[At(0, 1)] = coins[At(1, 2)] = 1;
    const std::vector<Slot> path{{0, 0}, {0, 1}, {1, 1}, {1, 2}};

    std::vector<PreferenceStore::Entry> byMouse, byKeys;
    std::vector<std::string> heardByMouse, heardByKeys;
    long long end = 0;
    {
        Session keys(v, coins);
        const int startCredit = keys.data().credit();
        keys.KeyboardPath(path);
        keys.world.Step(4.f);
        EXPECT_EQ(keys.item(1, 2)->amount, 16);
        EXPECT_EQ(keys.data().Score(), 16);
        EXPECT_EQ(keys.data().credit(), startCredit + 2);
        end = keys.world.runtime.time.frameCount;
        byKeys = keys.world.prefs().Entries();
        heardByKeys = keys.world.SoundsHeard();
    }
    {
        Session mouse(v, coins);
        mouse.MousePath(path);
        mouse.StepUntilFrame(end);  // the clocks that count play time see as many frames
        byMouse = mouse.world.prefs().Entries();
        heardByMouse = mouse.world.SoundsHeard();
    }
    ASSERT_EQ(byKeys.size(), byMouse.size());
    for (size_t i = 0; i < byKeys.size(); ++i) {
        SCOPED_TRACE(byKeys[i].key);
        EXPECT_EQ(byKeys[i].key, byMouse[i].key);
        EXPECT_EQ(Describe(byKeys[i].value), Describe(byMouse[i].value));
    }
    EXPECT_EQ(heardByKeys, heardByMouse);
}

TEST(KeyboardPlay, AStepOntoAnUnequalNeighbourIsRefusedAndThePathGoesOnFromItsEnd) {
    auto v = Checker();
    v[At(0, 0)] = v[At(0, 1)] = v[At(0, 2)] = 4;
    v[At(1, 1)] = 8;  // above the second ball
    Session s(v);
    s.FocusOn(0, 0);
    s.Key(KeyCode::Space);
    ASSERT_TRUE(s.keys->holding());
    s.Key(KeyCode::RightArrow);
    ASSERT_EQ(s.pathLength(), 2u);

    const Vec2 second = World::ScreenCenter(s.ball(0, 1));
    for (KeyCode refused : {KeyCode::UpArrow, KeyCode::DownArrow}) {  // an 8, and off the board
        SCOPED_TRACE(static_cast<int>(refused));
        s.Key(refused);
        EXPECT_EQ(s.pathLength(), 2u);
        EXPECT_EQ(s.focus(), (Slot{0, 1}));
        EXPECT_NEAR(s.ringCentre().x, second.x, 0.5f);
        EXPECT_NEAR(s.ringCentre().y, second.y, 0.5f);
        // The pointer, and with it the line's end, is back on the path's last ball.
        EXPECT_NEAR(s.world.events().pointer().position.x, second.x, 0.5f);
        EXPECT_NEAR(s.world.events().pointer().position.y, second.y, 0.5f);
        const Vec2 lineEnd = s.trace().lineRenderer->points.back();
        EXPECT_NEAR(lineEnd.x, s.ball(0, 1)->localPosition().x, 0.5f);
        EXPECT_NEAR(lineEnd.y, s.ball(0, 1)->localPosition().y, 0.5f);
    }
    // The mouse cannot join in while the keys hold the pointer.
    s.world.Press(s.ball(2, 2));
    s.world.MoveTo(s.ball(0, 2));
    s.world.Release();
    EXPECT_EQ(s.pathLength(), 2u);
    EXPECT_TRUE(s.keys->holding());

    s.Key(KeyCode::RightArrow);
    EXPECT_EQ(s.pathLength(), 3u);
    EXPECT_EQ(s.trace().collectedBoardItem->amount, 8);
    s.Key(KeyCode::Return);
    EXPECT_FALSE(s.keys->holding());
    s.world.Step(1.5f);
    EXPECT_EQ(s.item(0, 2)->amount, 8);
    EXPECT_EQ(s.item(0, 1)->amount, 8);  // the refused 8, fallen into the emptied slot below
    EXPECT_EQ(s.data().Score(), 8);
}

TEST(KeyboardPlay, BackspaceStepsBackOneBallAtATime) {
    auto v = Checker();
    for (int c = 0; c < 4; ++c) v[At(0, c)] = 4;
    Session s(v);
    s.FocusOn(0, 0);
    s.Key(KeyCode::Backspace);  // no path yet: nothing
    EXPECT_FALSE(s.keys->holding());
    s.Key(KeyCode::Space);
    for (int i = 0; i < 3; ++i) s.Key(KeyCode::RightArrow);
    ASSERT_EQ(s.pathLength(), 4u);
    EXPECT_EQ(s.trace().collectedBoardItem->amount, 16);

    const size_t releaseSounds = s.heard("Sounds/releaseNumber");
    s.Key(KeyCode::Backspace);
    EXPECT_EQ(s.pathLength(), 3u);
    EXPECT_EQ(s.trace().collectedBoardItem->amount, 8);
    EXPECT_EQ(s.focus(), (Slot{0, 2}));
    EXPECT_EQ(s.heard("Sounds/releaseNumber"), releaseSounds + 1);

    s.Key(KeyCode::Backspace);
    s.Key(KeyCode::Backspace);
    EXPECT_EQ(s.pathLength(), 1u);
    s.Key(KeyCode::Backspace);  // the first ball stays
    EXPECT_EQ(s.pathLength(), 1u);
    EXPECT_EQ(s.focus(), (Slot{0, 0}));

    s.Key(KeyCode::RightArrow);
    s.Key(KeyCode::Return);
    s.world.Step(1.5f);
    EXPECT_EQ(s.item(0, 1)->amount, 8);
    EXPECT_EQ(s.item(0, 2)->amount, 4);
    EXPECT_EQ(s.data().Score(), 8);
}

TEST(KeyboardPlay, KeysPressedTogetherAreTakenOneAfterTheOther) {
    // As a script's "key" lines without a frame between them arrive.
    auto v = Checker();
    v[At(2, 2)] = v[At(2, 3)] = v[At(3, 3)] = 4;
    Session s(v);
    for (KeyCode k :
         {KeyCode::LeftArrow, KeyCode::Space, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::Return}) {
        s.world.events().QueueKeyDown(k);
        s.world.events().QueueKeyUp(k);
    }
    s.world.Step(1.5f);
    EXPECT_FALSE(s.keys->holding());
    EXPECT_EQ(s.item(2, 3)->amount, 8);  // the merged ball, fallen into the slot the path emptied
    EXPECT_EQ(s.data().Score(), 8);
}

TEST(KeyboardPlay, TheRingShowsOnTheFirstKeyAndFollowsTheFocusedSlot) {
    {
        Session s(Checker());
        EXPECT_FALSE(s.keys->ringShown());
        s.Key(KeyCode::RightArrow);  // shows the ring where the focus is, the middle
        ASSERT_TRUE(s.keys->ringShown());
        EXPECT_EQ(s.focus(), (Slot{2, 2}));

        const struct {
            KeyCode key;
            int times;
            Slot expected;
        } moves[] = {
            {KeyCode::UpArrow, 1, {3, 2}},    // up is towards the top row
            {KeyCode::LeftArrow, 5, {3, 0}},  // stops at the edge
            {KeyCode::DownArrow, 9, {0, 0}},
            {KeyCode::RightArrow, 2, {0, 2}},
        };
        for (const auto& m : moves) {
            for (int i = 0; i < m.times; ++i) s.Key(m.key);
            SCOPED_TRACE(std::to_string(m.expected.first) + "," + std::to_string(m.expected.second));
            EXPECT_EQ(s.focus(), m.expected);
            const Vec2 centre = World::ScreenCenter(s.ball(m.expected.first, m.expected.second));
            EXPECT_NEAR(s.ringCentre().x, centre.x, 0.5f);
            EXPECT_NEAR(s.ringCentre().y, centre.y, 0.5f);
        }
        // The ring circles the ball and leaves the pointer to it.
        EXPECT_GT(s.keys->focusRing->node()->rectSize().x, s.ball(0, 2)->rectSize().x);
        Node* hit = s.world.events().Raycast(s.ringCentre());
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit == s.ball(0, 2) || hit->IsChildOf(s.ball(0, 2))) << hit->path();
    }
    {
        // While a path is traced the ring goes with its end; a press of the mouse hides it.
        auto v = Checker();
        v[At(0, 2)] = v[At(1, 2)] = 2;
        Session s(v);
        s.FocusOn(0, 2);
        s.Key(KeyCode::Space);
        s.Key(KeyCode::UpArrow);
        EXPECT_EQ(s.focus(), (Slot{1, 2}));
        EXPECT_NEAR(s.ringCentre().y, World::ScreenCenter(s.ball(1, 2)).y, 0.5f);
        s.Key(KeyCode::Return);
        s.world.Step(1.5f);
        s.world.Tap(s.ball(3, 3));
        EXPECT_FALSE(s.keys->ringShown());
    }
}

TEST(KeyboardPlay, KeysActOnlyWhereTheBoardTakesThePointer) {
    auto v = Checker();
    v[At(4, 0)] = v[At(4, 1)] = 512;  // the only move left after the tests', so the game goes on
    v[At(0, 0)] = v[At(0, 1)] = 4;
    Session s(v, {}, 2);  // Delete opens at level 2

    // The mouse is tracing: Space starts nothing.
    s.FocusOn(0, 0);
    s.world.Press(s.ball(2, 2));
    s.Key(KeyCode::Space);
    EXPECT_FALSE(s.keys->holding());
    EXPECT_EQ(s.pathLength(), 1u);
    s.world.Release();
    s.world.Step(0.5f);

    // In the Delete mode Space taps the focused ball, which goes.
    s.data().credit(50);
    s.world.Tap("DeleteButton");
    ASSERT_EQ(s.data().gamestate(), GameState::PausedForDelete);
    Node* tapped = s.ball(0, 0);
    s.Key(KeyCode::Space);  // the tap on the button hid the ring: this shows it again
    EXPECT_EQ(s.ball(0, 0), tapped);
    s.Key(KeyCode::Space);
    s.world.Step(1.5f);
    EXPECT_FALSE(s.keys->holding());
    EXPECT_EQ(s.data().gamestate(), GameState::Playing);
    EXPECT_NE(s.ball(0, 0), tapped);
    EXPECT_EQ(s.data().credit(), 0);
    EXPECT_EQ(s.heard("Sounds/pop"), 1u);

    // Home: the keys leave the board alone.
    s.world.Tap("HomeButton");
    s.world.Step(1.f);
    ASSERT_EQ(GameUIManager::instance->ActiveScreen, Screens::WelcomeScreen);
    s.Key(KeyCode::Space);
    s.Key(KeyCode::Return);
    EXPECT_FALSE(s.keys->holding());
    EXPECT_TRUE(s.trace().SelectedBoardItems.empty());
}

}  // namespace
}  // namespace vimo
