#include <algorithm>
#include <optional>

#include "engine/services/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/UILineRenderer.h"
#include "game/board/GameDataController.h"
#include "tests/game/tutorial/TutorialFixture.h"

namespace vimo {
namespace {

using TutorialLessons = TutorialFixture;

int Heard(const World& w, const std::string& clip) {
    auto all = w.SoundsHeard();
    return static_cast<int>(std::count(all.begin(), all.end(), clip));
}

TEST_F(TutorialLessons, LessonOneMergesTwoTwosThenClearsAndBringsLessonTwoOnTime) {
    Build();
    world.Step(0.9f);
    EXPECT_EQ(BallCount(), 0) << "lesson 1 waits a second before placing its balls";
    world.Step(0.6f);
    ASSERT_EQ(value(0, 1), 2);
    ASSERT_EQ(value(0, 2), 2);
    EXPECT_EQ(BallCount(), 2);
    EXPECT_EQ(Upper().text, Localized("tut_text_1"));
    EXPECT_EQ(Lower().text, Localized("tut_text_2"));
    EXPECT_FLOAT_EQ(Upper().color.a, 1.f);

    Trace({{0, 1}, {0, 2}});
    EXPECT_EQ(value(0, 2), 4);
    EXPECT_EQ(Heard(world, "Sounds/success"), 1);
    EXPECT_EQ(Heard(world, "Sounds/collectNumber"), 0) << "tracing in the tutorial is quiet";
    // The release frame is behind us: 0.4 s, then the fall routine's 0.5 s, clear the board.
    world.Step(0.8f);
    EXPECT_EQ(BallCount(), 1);
    EXPECT_EQ(value(0, 2), 4);
    EXPECT_EQ(board().stepNumber, 1);
    world.Step(0.15f);
    EXPECT_EQ(board().stepNumber, 2);
    EXPECT_EQ(BallCount(), 0);
    EXPECT_TRUE(world.log.Contains("ondestroy BoardItem_0_2"));
    world.Step(0.85f);
    EXPECT_EQ(BallCount(), 0) << "lesson 2's balls come a second after the clearing";
    world.Step(0.15f);
    EXPECT_EQ(BallCount(), 3);
    EXPECT_EQ(value(1, 1), 8);
    EXPECT_EQ(Upper().text, Localized("tut_text_3"));
    EXPECT_EQ(Lower().text, Localized("tut_text_4"));
}

TEST_F(TutorialLessons, LessonOneIgnoresAShortPressAndAnUnequalBall) {
    Build();
    ReachLesson1();
    Trace({{0, 1}});
    world.Step(1.5f);
    EXPECT_EQ(BallCount(), 2);
    EXPECT_EQ(board().stepNumber, 1);
    EXPECT_EQ(Heard(world, "Sounds/success"), 0);
    EXPECT_TRUE(trace().SelectedBoardItems.empty());
}

// Lesson 2 passes whichever way the two 4s are merged: to the right the 8 above falls beside
// the new 8, to the left the new 8 lands under it.
struct LessonTwoOrder {
    const char* name;
    std::vector<std::pair<int, int>> fours, eights;
};

class TutorialLessonTwo : public TutorialFixture, public ::testing::WithParamInterface<LessonTwoOrder> {};

TEST_P(TutorialLessonTwo, PassesAfterTheTwoFoursAndThenTheTwoEights) {
    const LessonTwoOrder& c = GetParam();
    Build();
    ReachLesson2();
    ASSERT_EQ(BallCount(), 3);
    Trace(c.fours);
    world.Step(1.5f);
    EXPECT_EQ(board().stepNumber, 2) << "two 8s are left to merge";
    EXPECT_EQ(BallCount(), 2);
    EXPECT_EQ(value(c.eights[0].first, c.eights[0].second), 8);
    EXPECT_EQ(value(c.eights[1].first, c.eights[1].second), 8);
    Trace(c.eights);
    world.Step(1.0f);
    EXPECT_EQ(board().stepNumber, 3);
    world.Step(1.5f);
    EXPECT_EQ(BallCount(), 12);
    EXPECT_EQ(Upper().text, Localized("tut_text_5"));
    EXPECT_EQ(Lower().text, Localized("tut_text_6"));
}

INSTANTIATE_TEST_SUITE_P(Orders, TutorialLessonTwo,
                         ::testing::Values(LessonTwoOrder{"right", {{0, 1}, {0, 2}}, {{0, 1}, {0, 2}}},
                                           LessonTwoOrder{"left", {{0, 2}, {0, 1}}, {{1, 1}, {0, 1}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The tutorial's path rule is the game's: a step back onto the previous ball shortens the path with
// the release sound, any other ball of the path is refused with a log line, and a merge of d balls
// takes the game's merge value.
TEST_F(TutorialLessons, PathRuleStepsBackRefusesRevisitsAndMergesByTheGameValue) {
    Build();
    ReachLesson3();
    world.Press(ball(0, 0));
    world.MoveTo(ball(0, 1));
    world.MoveTo(ball(1, 1));
    world.MoveTo(ball(0, 1));  // back onto the previous ball
    EXPECT_EQ(trace().SelectedBoardItems.size(), 2u);
    EXPECT_EQ(Heard(world, "Sounds/releaseNumber"), 1);
    world.MoveTo(ball(1, 1));
    world.MoveTo(ball(1, 0));
    world.MoveTo(ball(0, 0));  // the first ball again: not the previous one

    EXPECT_EQ(trace().SelectedBoardItems.size(), 4u);
    EXPECT_TRUE(world.log.Contains("BoardItem_0_0 zaten var"));
    world.MoveTo(ball(0, 2));  // across the path to a ball that is no neighbour of the last
    EXPECT_EQ(trace().SelectedBoardItems.size(), 4u);
    EXPECT_FALSE(trace().collectedBoardItem->node()->activeSelf()) << "the preview stays hidden";
    EXPECT_EQ(Heard(world, "Sounds/collectNumber"), 0);
    world.Release();
    EXPECT_EQ(value(1, 0), 8) << "four 2s make 8";
    EXPECT_TRUE(trace().lineRenderer->points.empty());
}

TEST_F(TutorialLessons, TracingWaitsWhileTheGameIsBeingPlayed) {
    // The game data outlives the main scene; a tutorial opened again from the settings finds it
    // there when it is built, and only traces while the game is paused.
    world.runtime.BeginBuild();
    auto* data = world.runtime.CreateNode("GameDataController")->AddComponent<GameDataController>();
    world.runtime.EndBuild();
    Build();
    ReachLesson1();
    data->SetGameState(GameState::Playing);
    Trace({{0, 1}, {0, 2}});
    world.Step(1.f);
    EXPECT_EQ(BallCount(), 2);
    data->SetGameState(GameState::Paused);
    Trace({{0, 1}, {0, 2}});
    EXPECT_EQ(value(0, 2), 4);
}

// With no "Theme" stored the balls take the colours of theme 7, or of the last theme of a shorter
// list; a stored index outside the list is held inside it.
TEST(TutorialThemes, BallsTakeTheColoursOfTheStoredThemeHeldInsideTheList) {
    struct Case {
        int themes;
        std::optional<int> stored;
        int expected;
    };
    const Case cases[] = {{10, std::nullopt, 7}, {3, std::nullopt, 2}, {10, 1, 1}, {10, 42, 9}, {10, -3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.themes << " themes, stored " << c.stored.value_or(-100));
        struct Fixture : TutorialFixture {
            void TestBody() override {}
        } t;
        if (c.stored) PlayerPrefs::SetInt("Theme", *c.stored);
        t.Build(c.themes);
        EXPECT_EQ(t.board().ThemeIndex(), c.expected);
        t.ReachLesson1();
        const Theme expected = NumberedThemes(c.themes)[static_cast<size_t>(c.expected)];
        EXPECT_EQ(t.ball(0, 1)->GetComponent<Image>()->color, expected.Ball_2);
        t.Trace({{0, 1}, {0, 2}});
        EXPECT_EQ(t.ball(0, 2)->GetComponent<Image>()->color, expected.Ball_4);
    }
}

}  // namespace
}  // namespace vimo
