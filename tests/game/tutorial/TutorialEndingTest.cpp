#include <algorithm>
#include <functional>

#include "engine/core/Runtime.h"
#include "tests/game/tutorial/TutorialFixture.h"

namespace vimo {
namespace {

using TutorialEnding = TutorialFixture;

TEST_F(TutorialEnding, ShortPathInLessonThreePutsTheTwelveTwosBackAtOnce) {
    Build();
    ReachLesson3();
    ASSERT_EQ(BallCount(), 12);
    const int clearedBefore = world.log.Count("cleared");
    Trace(Snake(2));  // eight 2s: a 16, but four 2s stay
    world.Step(0.85f);
    EXPECT_EQ(value(0, 0), 16);
    EXPECT_EQ(value(0, 1), 2) << "the top row has fallen to the bottom";
    EXPECT_EQ(BallCount(), 5);
    world.Step(0.1f);
    EXPECT_EQ(world.log.Count("cleared"), clearedBefore + 1);
    EXPECT_EQ(BallCount(), 12) << "no second wait before the balls come back";
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(value(r, c), 2);
    EXPECT_EQ(board().stepNumber, 3);
    EXPECT_FLOAT_EQ(Upper().color.a, 1.f) << "the lines were never faded out";
    EXPECT_EQ(Upper().text, Localized("tut_text_5"));
}

TEST_F(TutorialEnding, OneSnakeThroughAllTwelveEndsInMainOneSecondLater) {
    Build();
    ReachLesson3();
    // A failed try first: the lesson restarts and can still be passed.
    Trace({{0, 0}, {0, 1}});
    world.Step(1.5f);
    ASSERT_EQ(BallCount(), 12);

    Trace(Snake(3));
    EXPECT_EQ(value(2, 3), 16);
    world.Step(0.95f);  // 0.4 s and the fall's 0.5 s: the check passes
    EXPECT_EQ(board().stepNumber, 4);
    EXPECT_EQ(BallCount(), 0);
    world.Step(0.9f);
    EXPECT_EQ(world.runtime.activeScene(), "Tutorial");
    world.Step(0.2f);
    EXPECT_EQ(world.runtime.activeScene(), "Main");
    EXPECT_NE(world.runtime.Find("MainSceneMarker"), nullptr);
}

// The skip button ends the tutorial from any moment: before the first balls, in a lesson, in the
// middle of a merge and in the last lesson. No lesson goes on placing balls while it leaves.
TEST_F(TutorialEnding, SkipLoadsMainOneSecondLaterAtAnyMoment) {
    struct Moment {
        const char* name;
        std::function<void(TutorialEnding&)> reach;
    };
    const Moment moments[] = {
        {"at once", [](TutorialEnding&) {}},
        {"lesson 1", [](TutorialEnding& t) { t.ReachLesson1(); }},
        {"during a merge",
         [](TutorialEnding& t) {
             t.ReachLesson1();
             t.Trace({{0, 1}, {0, 2}});
             t.world.Step(0.2f);
         }},
        {"lesson 3", [](TutorialEnding& t) { t.ReachLesson3(); }},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        Build();
        m.reach(*this);
        auto clicks = [this] {
            auto all = world.SoundsHeard();
            return std::count(all.begin(), all.end(), "Sounds/buttonClick");
        };
        const auto clicksBefore = clicks();
        world.Tap("SkipButton");
        EXPECT_EQ(clicks(), clicksBefore + 1);
        world.Step(0.9f);
        EXPECT_EQ(world.runtime.activeScene(), "Tutorial");
        EXPECT_EQ(BallCount(), 0) << "nothing lands on the board while the tutorial leaves";
        world.Step(0.2f);
        EXPECT_EQ(world.runtime.activeScene(), "Main");
        world.Step(2.f);
        EXPECT_EQ(world.runtime.activeScene(), "Main");
    }
}

}  // namespace
}  // namespace vimo
