#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "tests/support/World.h"

using namespace vimo;

namespace {

struct TweenTest : ::testing::Test {
    World world;
    Node* node = world.runtime.CreateNode("Target");
    float x() const { return node->localScale.x; }
};

}  // namespace

TEST(Ease, EndpointsAndOutBackOvershoot) {
    for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InBack, Ease::OutBack, Ease::InOutBack, Ease::OutBounce,
                   Ease::OutQuint, Ease::InOutQuart, Ease::OutExpo, Ease::OutElastic}) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-5);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-5);
    }
    // OutBack with the standard overshoot peaks about 10 % past the end.
    float peak = 0;
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, Evaluate(Ease::OutBack, i / 1000.f));
    EXPECT_NEAR(peak, 1.0998f, 1e-3);
    EXPECT_LT(Evaluate(Ease::InBack, 0.3f), 0);
}

TEST_F(TweenTest, StartValueIsReadAfterTheDelayAndEndIsExact) {
    bool done = false;
    DOScale(node, 3.f, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    node->localScale = {2, 2, 2};  // changed before the tween starts
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(x(), 2);
    world.Step(0.25f);
    EXPECT_NEAR(x(), 2.5f, 0.02f);
    EXPECT_FALSE(done);
    world.Step(0.3f);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(x(), 3);
}

TEST_F(TweenTest, KillRules) {
    int completes = 0;
    DOScale(node, 5.f, 1.f).OnComplete([&] { ++completes; });
    world.Step(0.1f);
    EXPECT_EQ(DOKill(node), 1);  // no callback, value left where it was
    EXPECT_EQ(completes, 0);
    EXPECT_LT(x(), 5);

    DOScale(node, 5.f, 1.f).OnComplete([&] { ++completes; });
    DOScale(node, 4.f, 1.f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { completes += 100; });
    world.Step(0.1f);
    EXPECT_EQ(DOKill(node, true), 2);  // finite one jumps to its end; the endless one is just removed
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(x(), 5);
    EXPECT_FALSE(DOTween::IsTweening(node));
}

TEST_F(TweenTest, LoopsYoyoDelayOnlyBeforeFirstLoop) {
    // 2 yoyo loops of 0.5 s after a 0.5 s delay: up to 2 by t = 1.0, back to 1 by t = 1.5.
    node->localScale = {1, 1, 1};
    bool done = false;
    DOScale(node, 2.f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
        done = true;
    });
    world.Step(0.5f);
    EXPECT_FLOAT_EQ(x(), 1);
    world.Step(0.5f);
    EXPECT_NEAR(x(), 2, 0.04f);
    world.Step(0.25f);
    EXPECT_NEAR(x(), 1.5f, 0.04f);  // no second delay
    world.Step(0.3f);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(x(), 1);
}

TEST_F(TweenTest, EndlessLoopNeverCompletes) {
    bool done = false;
    DOScale(node, 1.15f, 0.1f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { done = true; });
    world.Step(5);
    EXPECT_FALSE(done);
    EXPECT_TRUE(DOTween::IsTweening(node));
}

TEST_F(TweenTest, PunchReturnsExactlyToStart) {
    node->localScale = {1, 1, 1};
    float maxSeen = 1;
    DOPunchScale(node, {0.3f, 0.3f, 0}, 0.5f).OnUpdate([&] { maxSeen = std::max(maxSeen, x()); });
    world.Step(0.6f);
    EXPECT_GT(maxSeen, 1.1f);
    EXPECT_FLOAT_EQ(x(), 1);
    EXPECT_FLOAT_EQ(node->localScale.y, 1);
}

TEST_F(TweenTest, BezierMoveEndsAtTargetAndBendsTowardsControls) {
    node->setPosition({0, 0, 0});
    float maxY = 0;
    DOBezierMove(node, {0, 100, 0}, {100, 100, 0}, {100, 0, 0}, 0.5f).SetEase(Ease::Linear).OnUpdate([&] {
        maxY = std::max(maxY, node->position().y);
    });
    world.Step(0.6f);
    EXPECT_NEAR(node->position().x, 100, 1e-3);
    EXPECT_NEAR(node->position().y, 0, 1e-3);
    EXPECT_NEAR(maxY, 75, 2);  // the curve's apex at t = 0.5
}

// A chain of tweens (each started in the previous one's OnComplete) loses no frame per link: the
// next tween advances in the frame the previous one ends, exactly like a tween started from an
// Update or a routine in that frame.
TEST_F(TweenTest, OneStartRuleForUpdateRoutineAndOnComplete) {
    struct Starter : Component {
        long long at = 0;
        Node* target = nullptr;
        void Update() override {
            if (Time::Current().frameCount == at) DOScale(target, 0.f, 0.1f).SetEase(Ease::Linear);
        }
    };
    Node* fromUpdate = world.runtime.CreateNode("FromUpdate");
    Node* fromRoutine = world.runtime.CreateNode("FromRoutine");
    Node* chained = world.runtime.CreateNode("Chained");
    for (Node* n : {fromUpdate, fromRoutine, chained}) n->localScale = {2, 2, 2};
    long long end = world.runtime.time.frameCount + 3;  // the first tween ends in its third frame
    auto* starter = fromUpdate->AddComponent<Starter>();
    starter->at = end;
    starter->target = fromUpdate;
    auto routine = [&]() -> Routine {
        co_await WaitUntil([&] { return world.runtime.time.frameCount == end; });
        DOScale(fromRoutine, 0.f, 0.1f).SetEase(Ease::Linear);
    };
    starter->StartCoroutine(routine());
    float first = 0;
    DOTween::To([&] { return first; }, [&](float v) { first = v; }, 1.f, 0.045f).OnComplete([&] {
        DOScale(chained, 0.f, 0.1f).SetEase(Ease::Linear);
    });
    for (int i = 0; i < 12; ++i) {
        world.Frames(1);
        SCOPED_TRACE(world.runtime.time.frameCount);
        EXPECT_FLOAT_EQ(chained->localScale.x, fromUpdate->localScale.x);
        EXPECT_FLOAT_EQ(chained->localScale.x, fromRoutine->localScale.x);
    }
    EXPECT_FLOAT_EQ(chained->localScale.x, 0);
    EXPECT_LT(fromUpdate->localScale.x, 2);  // the starts did happen

    // A kill from a callback during the walk still lands: the other tween never completes.
    Node* other = world.runtime.CreateNode("Other");
    bool otherDone = false;
    DOScale(other, 9.f, 1.f).OnComplete([&] { otherDone = true; });
    DOScale(node, 2.f, 0.1f).OnComplete([&] { DOKill(other); });
    world.Step(1.2f);
    EXPECT_FALSE(otherDone);
    EXPECT_EQ(world.runtime.tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, DestroyingTheNodeKillsItsTweensAndUnscaledIgnoresTimeScale) {
    Node* gone = world.runtime.CreateNode("Gone");
    bool called = false;
    DOScale(gone, 3.f, 0.5f).OnComplete([&] { called = true; });
    world.runtime.Destroy(gone);
    world.Step(1);
    EXPECT_FALSE(called);
    EXPECT_EQ(world.runtime.tweens.ActiveCount(), 0);

    world.runtime.time.timeScale = 0;
    DOScale(node, 2.f, 0.2f).SetUpdate(true);
    world.Step(0.3f);
    EXPECT_FLOAT_EQ(x(), 2);
}

TEST_F(TweenTest, FreeValueTween) {
    float v = 10;
    DOTween::To([&] { return v; }, [&](float nv) { v = nv; }, 20.f, 1.f).SetEase(Ease::Linear);
    world.Step(0.5f);
    EXPECT_NEAR(v, 15, 0.2f);
    world.Step(0.6f);
    EXPECT_FLOAT_EQ(v, 20);
}
