#include <cmath>

#include "engine/ui/Text.h"
#include "tests/game/board/BoardFixture.h"

namespace vimo {
namespace {

// A board without any pair but the ones a test puts in: a checkerboard of 2 and 4 cannot hold a
// pair, so 16 and 32 around it are what the tests trace.
std::vector<int> Checker(int n) {
    std::vector<int> v;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) v.push_back((r + c) % 2 ? 64 : 128);
    return v;
}

using TraceTest = BoardFixture;

TEST_F(TraceTest, PathOfThreeFoursLeavesOneEightAtTheThirdSlotAndScoresEight) {
    Build();
    auto v = Checker(5);
    v[0] = v[1] = v[2] = 4;  // bottom row: 4 4 4
    PlayBoard(v);
    ASSERT_EQ(value(0, 2), 4);
    const int before = data().Score();
    world.Press(ball(0, 0));
    world.MoveTo(ball(0, 1));
    world.MoveTo(ball(0, 2));
    EXPECT_EQ(trace().collectedBoardItem->amount, 8);
    EXPECT_TRUE(trace().collectedBoardItem->node()->activeSelf());
    world.Release();
    world.Step(1.5f);
    EXPECT_EQ(value(0, 2), 8);
    EXPECT_EQ(data().Score(), before + 8);
    EXPECT_EQ(trace().lastCelebrationKey, "celeb_text_1");
    EXPECT_TRUE(trace().SelectedBoardItems.empty());
}

}  // namespace
}  // namespace vimo
