// The pacing clocks of play on the headless main scene: the hint after idle seconds, the rating
// and interstitial clocks with their thresholds from the tunables, their totals across the
// background and a restart, and the two gates they open (the facade's interstitial hook and the
// rating panel on the main menu).
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Canvas.h"
#include "game/economy/EconomySceneBuilder.h"
#include "game/economy/RateController.h"
#include "game/shell/TimerUtility.h"
#include "libs/ads/AdManager.h"
#include "libs/ads/MyAdManager.h"
#include "libs/utilities/ThreadDispatcher.h"
#include "platform/ads_admob/FakeMobileAds.h"
#include "platform/ads_max/FakeMaxSdk.h"
#include "platform/consent/FakeConsentPlatform.h"
#include "services/consent/PeltaGdprManager.h"
#include "tests/game/board/BoardFixture.h"
#include "tests/libs/ads/AdsFixture.h"

namespace vimo {
namespace {

using Tunables = FirebaseRemoteConfigController;

class PacingTest : public BoardFixture {
  protected:
    void SetUp() override { BuildScene(); }

    // The main scene as the app builds it, with the menu's entrance played.
    void BuildScene() {
        ThreadDispatcher::Init();
        BoardSceneBuilder::BuildPersistent(world.runtime);
        BoardSceneBuilder::BuildMain(world.runtime, world.canvas());
        EconomySceneBuilder::Build(world.runtime, world.canvas()->node());
        world.Step(3.f);
    }
    // The app goes to the background and is killed there; the next run starts from its store.
    void Restart() {
        world.Pause();
        const std::vector<Node*> roots = world.runtime.roots();
        for (Node* r : roots) world.runtime.DestroyImmediate(r);
        world.ReopenPrefs();
        world.Resume();
        BuildScene();
    }

    TimerUtility& timers() { return *TimerUtility::instance.get(); }

    // Home from play; true when the rating panel came up on the menu (it is closed again).
    bool Home() {
        world.Tap("HomeButton");
        world.Step(2.5f);
        if (ui().ActiveScreen != Screens::RatePanel) return false;
        world.Back();
        world.Step(1.f);
        return true;
    }
    // Plays from the start of play until the rating total has reached `total` seconds.
    void PlayUntilRateTotal(float total) { world.Step(total - timers().RateDurationInGame); }

    struct Clocks {
        float hint, rate, ads;
    };
    Clocks Read() {
        return {timers().HintDurationDec, timers().RateDurationInGame, timers().FullScreenAdsDurationInGame};
    }

    // The hint pops a ball up to 1.25 times its size; nothing else grows a resting ball that far.
    bool HintShowing() {
        for (int r = 0; r < board().row; ++r)
            for (int c = 0; c < board().column; ++c)
                if (BoardItem* b = board().ItemAt(r, c); b && b->node()->localScale.x > 1.15f) return true;
        return false;
    }
    // Seconds stepped until a hint shows (the pop is at 1.15 about 0.3 s after it starts).
    float SecondsUntilHint(float limit = 20.f) {
        float t = 0;
        while (t < limit && !HintShowing()) {
            world.Frames(1);
            t += World::kFrame;
        }
        return t;
    }

    // A board without a pair but two: one to merge, one left for the hint.
    static std::vector<int> TwoPairs() {
        auto v = Checker();
        v[At(0, 0)] = v[At(0, 1)] = 2;
        v[At(4, 3)] = v[At(4, 4)] = 8;
        return v;
    }
};

TEST_F(PacingTest, TheClocksCountOnlyWhileThePlayerIsPlaying) {
    PlayBoard(TwoPairs());
    struct Case {
        const char* where;
        std::function<void()> enter, leave;
        bool counts;
    };
    const Case cases[] = {
        {"in play", [] {}, [] {}, true},
        {"on the main menu", [&] { Home(); }, [&] { Play(); }, false},
        {"in a booster mode",
         [&] {
             Tunables::SetInt(Tunables::DeleteButtonUnlockIndexKey, 1);
             board().Hammer();
             ASSERT_EQ(data().gamestate(), GameState::PausedForDelete);
         },
         [&] { world.Back(); }, false},
        // Only the watch button also waits for the gameplay screen: under this panel the game
        // state stays Playing, and so do these clocks.
        {"under the new-game confirmation", [&] { ui().OpenYesNoMenu(); }, [&] { ui().CloseYesNoMenu(); },
         true},
        {"in the background", [&] { world.Pause(); }, [&] { world.Resume(); }, false},
        {"on the end-of-game panel",
         [&] {
             board().GameOver();
             world.Step(4.f);
             ASSERT_EQ(ui().ActiveScreen, Screens::PauseMenu);
         },
         [] {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        c.enter();
        const Clocks before = Read();
        world.Step(3.f);
        const Clocks after = Read();
        c.leave();
        if (c.counts) {
            EXPECT_NE(after.hint, before.hint);
            EXPECT_NEAR(after.rate - before.rate, 3.f, 0.05f);
            EXPECT_NEAR(after.ads - before.ads, 3.f, 0.05f);
        } else {
            EXPECT_EQ(after.hint, before.hint);
            EXPECT_EQ(after.rate, before.rate);
            EXPECT_EQ(after.ads, before.ads);
        }
    }
}

TEST_F(PacingTest, TheHintComesAfterEightIdleSecondsAndAMergeRestartsTheWait) {
    auto v = TwoPairs();
    StoreBoard(5, v);
    world.Tap("MainMenuPlayButton");
    // The first frame of play counts too; the pop reaches its mark 0.3 s after the hint starts.
    EXPECT_NEAR(SecondsUntilHint() + World::kFrame, 8.3f, 0.05f);
    world.Step(3.f);
    world.Drag({ball(0, 0), ball(0, 1)});
    // The merge's own animations grow balls too: let them end first.
    world.Step(2.f);
    ASSERT_FALSE(HintShowing());
    // Without the restart the next hint would be due 8 s after the last one, 2.7 s from here.
    EXPECT_NEAR(SecondsUntilHint() + 2.f, 8.3f, 0.1f);
}

// A window at rest sleeps from one moment something is due to the next (the runtime's
// SecondsUntilDue, in whole milliseconds and at least a display refresh): each clock must still act
// when it runs out, not a sleep later, and must not make the loop poll on the way there.
TEST_F(PacingTest, EachClockActsOnTimeWhileTheLoopSleepsBetween) {
    PlayBoard(TwoPairs());
    world.Step(2.f);  // the balls settle
    ASSERT_TRUE(timers().RemoteIsReady);
    struct Case {
        const char* clock;
        std::function<void()> arm;  // runs out in 3 s, the others far later
        std::function<bool()> acted;
    };
    const Case cases[] = {
        {"hint", [&] { timers().HintDurationDec = 3; }, [&] { return timers().HintDurationDec > 3.5f; }},
        {"rating",
         [&] {
             timers().HintDurationDec = 1000;
             timers().RateDurationInGame = timers().RateDuration - 3;
         },
         [&] { return timers().RateController; }},
        {"interstitials",
         [&] {
             timers().HintDurationDec = 1000;
             timers().FullScreenAdsDurationInGame = timers().FullScreenAdsDuration - 3;
         },
         [&] { return timers().FullScreenAdsController; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        c.arm();
        double slept = 0;
        int wakes = 0;
        while (!c.acted() && slept < 10) {
            double sleep = std::ceil(std::max(world.runtime.SecondsUntilDue(), 1.0 / 60) * 1000) / 1000;
            world.runtime.Step(static_cast<float>(sleep));
            slept += sleep;
            ++wakes;
        }
        EXPECT_NEAR(slept, 3, 0.02);
        // The clock's own wake, and one a second for the play-time count.
        EXPECT_LE(wakes, 1 + 3 + 1);
        world.Step(2.f);  // the hint's pops end
    }
}

// The clocks outlive the scene; the hint they start belongs to the board and ends with it.
TEST_F(PacingTest, AHintUnderWayEndsWithTheBoard) {
    PlayBoard(TwoPairs());
    for (int frame = 0; frame < 20 * 60 && !timers().hintcor.running(); ++frame) world.Frames(1);
    ASSERT_TRUE(timers().hintcor.running());
    world.runtime.Destroy(board().node());
    world.Frames(1);
    EXPECT_FALSE(timers().hintcor.running());
    world.Step(1.f);
}

// The moment each gate opens: total play above its tunable, on a fresh installation.
struct GateCase {
    const char* name;
    int rate, ads;  // tunables; 0 keeps the default
    float rateAt, adsAt;
};

class PacingGateTest : public PacingTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(PacingGateTest, EachGateOpensWhenItsTotalPassesItsTunable) {
    const GateCase& c = GetParam();
    if (c.rate) Tunables::SetInt(Tunables::AndroidRateUsTimeInSecondsKey, c.rate);
    if (c.ads) Tunables::SetInt(Tunables::InterstitialAdsDurationInSecondsKey, c.ads);
    Play();
    struct Gate {
        const char* key;
        float at;
        const float* total;
        std::function<bool()> open;
    };
    std::vector<Gate> gates = {
        {"RateDuration", c.rateAt, &timers().RateDurationInGame, [&] { return timers().RateController; }},
        {"FullScreenAdsDuration", c.adsAt, &timers().FullScreenAdsDurationInGame,
         [] { return MyAdManager::ShouldShowInterstitial(); }},
    };
    if (c.adsAt < c.rateAt) std::swap(gates[0], gates[1]);
    for (const Gate& g : gates) {
        SCOPED_TRACE(g.key);
        world.Step(g.at - 0.25f - *g.total);
        EXPECT_FALSE(g.open());
        world.Step(0.5f);
        EXPECT_TRUE(g.open());
        // Stored at once, just above the threshold, and no longer counting.
        EXPECT_GT(PlayerPrefs::GetFloat(g.key, 0), g.at);
        EXPECT_LT(PlayerPrefs::GetFloat(g.key, 0), g.at + 0.3f);
        const float stopped = *g.total;
        world.Step(1.f);
        EXPECT_EQ(*g.total, stopped);
    }
}

INSTANTIATE_TEST_SUITE_P(Tunables, PacingGateTest,
                         ::testing::Values(GateCase{"defaults", 0, 0, 120.f, 200.f},
                                           GateCase{"remote", 7, 4, 7.f, 4.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PacingTest, ALaterTunableMovesTheMomentFromTheTotalSoFar) {
    Tunables::SetInt(Tunables::AndroidRateUsTimeInSecondsKey, 10);
    Play();
    PlayUntilRateTotal(10.5f);
    ASSERT_TRUE(timers().RateController);
    Home();
    // Raised: the flag clears at the next start of play and the clock goes on from its total.
    Tunables::SetInt(Tunables::AndroidRateUsTimeInSecondsKey, 20);
    world.Tap("MainMenuPlayButton");
    EXPECT_FALSE(timers().RateController);
    EXPECT_NEAR(timers().RateDurationInGame, 10.f, 0.05f);
    PlayUntilRateTotal(19.75f);
    EXPECT_FALSE(timers().RateController);
    world.Step(0.5f);
    EXPECT_TRUE(timers().RateController);
    Home();
    // Lowered below the total: open from the first frame of play.
    ASSERT_FALSE(MyAdManager::ShouldShowInterstitial());
    Tunables::SetInt(Tunables::InterstitialAdsDurationInSecondsKey, 5);
    Play();
    EXPECT_TRUE(MyAdManager::ShouldShowInterstitial());
}

// Going home and playing again reloads the clocks from the store: what was counted in this run
// must not be lost there, nor across the background and a restart.
TEST_F(PacingTest, TheTotalsAddUpOverGamesTheBackgroundAndARestart) {
    Play();
    world.Step(50.f);
    Home();
    Play();
    world.Step(20.f);
    const Clocks played = Read();
    // Each start of play above took 2.5 s of play too.
    EXPECT_NEAR(played.rate, 50.f + 20.f + 2 * 2.5f, 0.1f);
    EXPECT_NEAR(played.ads, 50.f + 20.f + 2 * 2.5f, 0.1f);
    world.Pause();
    // Saved and flushed to the file: a store opened on it reads the totals.
    world.ReopenPrefs();
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("RateDuration", 0), played.rate);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("FullScreenAdsDuration", 0), played.ads);
    world.Resume();
    world.Frames(1);
    EXPECT_NEAR(Read().rate, played.rate + World::kFrame, 1e-3f);
    EXPECT_NEAR(Read().hint, played.hint - World::kFrame, 1e-3f);
    Restart();
    Play();
    EXPECT_NEAR(timers().RateDurationInGame, played.rate + 2.5f, 0.1f);
    EXPECT_FALSE(timers().RateController);
    PlayUntilRateTotal(120.25f);
    EXPECT_TRUE(timers().RateController);
    EXPECT_FALSE(MyAdManager::ShouldShowInterstitial());
    world.Step(80.5f);
    EXPECT_TRUE(MyAdManager::ShouldShowInterstitial());
}

TEST_F(PacingTest, TheRatingPanelOpensOnTheMenuAfterThePlayTimeOncePerInstallation) {
    Play();
    PlayUntilRateTotal(119.f);
    EXPECT_FALSE(Home());
    EXPECT_FALSE(PlayerPrefs::HasKey("FirstRateOpen")) << "spent only by a real opening";
    Play();
    PlayUntilRateTotal(121.f);
    RateController* rate = world.runtime.FindObjectOfType<RateController>(true);
    ASSERT_NE(rate, nullptr);
    world.Tap("HomeButton");
    world.Step(2.5f);
    EXPECT_EQ(ui().ActiveScreen, Screens::RatePanel);
    EXPECT_TRUE(rate->RatePanel->activeSelf());
    world.Back();
    world.Step(1.f);
    for (const char* when : {"the next game", "after a restart"}) {
        SCOPED_TRACE(when);
        if (std::string(when) == "after a restart") Restart();
        Play();
        world.Step(5.f);
        EXPECT_FALSE(Home());
    }
}

// The game's interstitials go through the facade with the clock's flag as its show hook.
class InterstitialPacingTest : public PacingTest {
  protected:
    std::unique_ptr<platform::FakeMaxSdk> max;
    std::unique_ptr<platform::FakeMobileAds> mob;
    std::unique_ptr<platform::FakeConsentPlatform> consent;

    void SetUp() override {
        PacingTest::SetUp();
        max = std::make_unique<platform::FakeMaxSdk>(world.runtime);
        mob = std::make_unique<platform::FakeMobileAds>(world.runtime);
        consent = std::make_unique<platform::FakeConsentPlatform>(world.runtime);
        // The consent step, as the Main scene installs it.
        MyAdManager::Consent.Init = [](std::function<void()> initAdManager) {
            PeltaGdprManager::Instance()->Init(std::move(initAdManager));
        };
        auto* my = world.runtime.CreateNode("MyAdManager")->AddComponent<MyAdManager>();
        my->adManagerSettings = testing::TestAdSettings();
        Settle();
        ASSERT_NE(AdManager::InstanceOrNull(), nullptr);
    }
    void TearDown() override {
        MyAdManager::Consent = {};
        consent->Drain();
        mob->Drain();
        consent.reset();
        mob.reset();
        max.reset();
    }
    void Settle() {
        for (int i = 0; i < 6; ++i) {
            consent->Drain();
            mob->Drain();
            world.Frames(1);
        }
    }
    int Shown() { return max->Count("ShowInterstitial max-i") + mob->Count("ShowInterstitial mob-i"); }
};

TEST_F(InterstitialPacingTest, InterstitialsWaitForThePlayTimeAndThenFollowEveryGame) {
    Tunables::SetInt(Tunables::InterstitialAdsDurationInSecondsKey, 30);
    Play();
    world.Step(20.f);
    Home();
    Play();
    EXPECT_EQ(Shown(), 0) << "the play start and home before the clock are free of ads";
    world.Step(11.f);
    Home();
    Settle();
    EXPECT_EQ(Shown(), 1);
    // No interval in this game: once open, the gate stays open after each ad.
    Play();
    Settle();
    EXPECT_EQ(Shown(), 2);
    EXPECT_TRUE(MyAdManager::ShouldShowInterstitial());
}

}  // namespace
}  // namespace vimo
