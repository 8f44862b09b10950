// The daily gift against a real local web server: the day from its Date header, what is stored,
// when the panel opens, the box opening, collecting and doubling through a rewarded video, and the
// failures of the time source that must leave everything as it was.
#include <gtest/gtest.h>

#include <atomic>

#include <cctype>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/Node.h"
#include "engine/services/HttpClient.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/board/GameDataController.h"
#include "game/common/SoundManager.h"
#include "game/economy/AdsController.h"
#include "game/economy/DailyGiftController.h"
#include "game/economy/EconomyPanels.h"
#include "game/economy/EconomySettings.h"
#include "game/economy/ShopController.h"
#include "game/scenes/EconomySceneBuilder.h"
#include "game/shell/GameUIManager.h"
#include "libs/ads/AdManager.h"
#include "libs/ads/MyAdManager.h"
#include "libs/storage/PlayerPrefsExtensions.h"
#include "libs/utilities/ThreadDispatcher.h"
#include "platform/ads_admob/FakeMobileAds.h"
#include "platform/ads_max/FakeMaxSdk.h"
#include "services/analytics/FirebaseController.h"
#include "tests/libs/ads/AdsFixture.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

// Storage keys for the day of the year of the last check and for the streak.
constexpr const char* kDOY = "DR_LastDOY";
constexpr const char* kStreak = "DR_LastRewardDay";

class DailyGiftTest : public ::testing::Test {
  protected:
    // Declared first and so destroyed last, since the HTTP client and both fake networks are built
    // on its runtime.
    World world;
    HttpClient http{world.runtime};
    HttpTestServer server;
    std::unique_ptr<platform::FakeMaxSdk> max;
    std::unique_ptr<platform::FakeMobileAds> mob;
    AdManagerSettings adSettings = testing::TestAdSettings();
    GameUIManager* ui = nullptr;
    ShopController* shop = nullptr;
    GameDataController* data = nullptr;
    DailyGiftController* gift = nullptr;
    int rewarded = 0;

    std::mutex mutex;
    std::optional<std::string> dateHeader;  // nothing: the reply carries no Date header
    int delayMs = 0;
    std::atomic<size_t> endlessServed{0};

    void SetUp() override {
        ThreadDispatcher::Init();
        world.runtime.SetService<HttpClient>(&http);
        FirebaseController::InitFirebase();
        server.Get("/", [this](const httplib::Request&, httplib::Response& res) {
            std::optional<std::string> date;
            int delay;
            {
                std::lock_guard lock(mutex);
                date = dateHeader;
                delay = delayMs;
            }
            if (delay) server.SleepUnlessStopping(std::chrono::milliseconds(delay));
            if (date) res.set_header("Date", *date);
            res.set_content("<html></html>", "text/html");
        });
        // A reply whose body goes on and on (up to 1 GiB), with a good date before it.
        server.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
            res.set_header("Date", "Thu, 24 Dec 2026 10:00:00 GMT");
            res.set_chunked_content_provider("text/html", [this](size_t offset, httplib::DataSink& sink) {
                static const std::string block(64 * 1024, 'x');
                if (offset >= (size_t(1) << 30) || server.stopping()) {
                    sink.done();
                    return true;
                }
                endlessServed += block.size();
                return sink.write(block.data(), block.size());
            });
        });
        ASSERT_TRUE(server.Start());
        UseTimeSource(server.Url("/"), 2);
        Node* root = world.runtime.CreateNode("Shell");
        ui = root->AddComponent<GameUIManager>();
        auto* sound = root->AddComponent<SoundManager>();
        shop = root->AddComponent<ShopController>();
        data = root->AddComponent<GameDataController>();
        auto* ads = root->AddComponent<AdsController>();
        // Handed to each other as the scene's builder hands them.
        shop->shell = EconomySceneBuilder::Hooks(ui);
        shop->data = data;
        shop->sound = sound;
        ads->shop = shop;
        ads->data = data;
        ads->shell = shop->shell;
        MyAdManager::RewardUser = [this] {
            ++rewarded;
            AdsController::instance->RewardUser();
        };
    }
    void TearDown() override {
        MyAdManager::RewardUser = nullptr;
        if (mob) mob->Drain();
        mob.reset();
        max.reset();
        server.Stop();
    }

    void UseTimeSource(const std::string& url, double timeout) {
        EconomySettings s;
        s.timeSourceUrl = url;
        s.timeSourceTimeoutSeconds = timeout;
        s.supportMail = "support@vimo.example";
        s.storePageUrl = "market://details?id=test";
        s.shareLink = "https://vimo.example/get";
        EconomySettings::Set(s);
    }
    void ServerDate(std::optional<std::string> date, int delay = 0) {
        std::lock_guard lock(mutex);
        dateHeader = std::move(date);
        delayMs = delay;
    }
    // The state that an earlier check would have left behind.
    void Stored(int lastDOY, int streak) {
        PlayerPrefs::SetInt(kDOY, lastDOY);
        PlayerPrefs::SetInt(kStreak, streak);
    }

    // Both fake networks fill every rewarded request and play it to its end.
    void StartAds() {
        // The fakes must exist before the manager starts up and asks them for ads; Settle then
        // gives the requests time to complete.
        max = std::make_unique<platform::FakeMaxSdk>(world.runtime);
        mob = std::make_unique<platform::FakeMobileAds>(world.runtime);
        AdManager::Instance().Init(adSettings, AdManager::BannerPosition::BottomCenter, Color{1, 1, 1, 1}, {},
                                   {}, {}, {}, {}, {}, false);
        Settle();
    }
    void Settle(int rounds = 6) {
        for (int i = 0; i < rounds; ++i) {
            // The second network exists only after StartAds, and some tests run without it for a
            // while.
            if (mob) mob->Drain();
            world.Frames(1);
        }
    }

    void Build() {
        gift = EconomyPanels::BuildDailyGift(world.runtime, world.canvas()->node());
        gift->shell = shop->shell;
    }

    // Frames with a little real time between them, for the server's thread, until `done` or 5 s.
    template <class Pred>
    bool StepUntil(Pred done, double seconds = 5) {
        // The limit is real time, because the reply comes from another thread and not from the
        // world's clock. The result is false if the condition does not hold in time.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Settle(1);
            // A short pause leaves the processor to the server's thread instead of racing through
            // frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // The controller's date keeps its minimum value until a usable one has arrived.
    bool DateFetched() { return !gift->currentDate.IsMinValue(); }
    bool PanelOpen() { return gift->DailyGiftPanel->activeSelf(); }
    // The check has run its course for a day without a gift, or opened the panel.
    void RunCheck() {
        // A failed ASSERT leaves only this helper; the calling test goes on and checks the panel
        // itself.
        ASSERT_TRUE(StepUntil([&] { return DateFetched(); })) << world.log.Dump();
        world.Step(0.2f);
    }
    // Gives the day count sent with the first return-visit event, or -1 if there was none.
    int ReturnEventDay() {
        for (const auto& e : FirebaseController::RecordedEvents())
            if (e.name == "ce_returned_within_7_days") return std::stoi(e.parameters.at(0).second);
        return -1;
    }
    // The day after a check, with an ad ready on the main menu: the panel opens.
    void OpenOnTheNextDay() {
        // 24 December 2026 is day 358, so 357 makes it the next day and the streak goes from 1 to
        // 2.
        Stored(357, 1);
        ServerDate("Thu, 24 Dec 2026 10:00:00 GMT");
        StartAds();
        Build();
        RunCheck();
    }
    // Picks a box and waits until the amounts are on the collect buttons.
    void OpenBox(int index) {
        world.Tap("GiftBox" + std::to_string(index));
        ASSERT_TRUE(StepUntil([&] { return gift->CollectButton->activeSelf(); }));
        // The buttons appear before their labels are final, so the texts are read a little later.
        world.Step(0.4f);
    }
};

struct DayCase {
    const char* what;
    int lastDOY, streak;
    const char* date;
    bool gift;
    int storedDOY, storedStreak, returnDay;  // returnDay -1: no return-visit event
};

// Combines the fixture with gtest's parameter interface, so every row of the table below runs as
// its own test with a fresh world.
class DailyGiftDays : public DailyGiftTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(DailyGiftDays, TheServerDayDecidesGiftAndStreak) {
    const DayCase& c = GetParam();
    // For a first day nothing is written, so the keys are missing as on a new installation.
    if (c.lastDOY) Stored(c.lastDOY, c.streak);
    ServerDate(c.date);
    StartAds();
    Build();
    RunCheck();
    EXPECT_EQ(PanelOpen(), c.gift);
    // While the panel is open the Back button is switched off, so the gift cannot be dismissed
    // with it.
    EXPECT_EQ(ui->backButtonDisabled, c.gift);
    EXPECT_EQ(PlayerPrefs::GetInt(kDOY), c.storedDOY);
    EXPECT_EQ(PlayerPrefs::GetInt(kStreak), c.storedStreak);
    EXPECT_EQ(ReturnEventDay(), c.returnDay);
    EXPECT_TRUE(world.log.Contains("==========www==========")) << world.log.Dump();
    // What was stored survives a restart.
    world.ReopenPrefs();
    EXPECT_EQ(PlayerPrefs::GetInt(kDOY), c.storedDOY);
}

// The dates of 2026 are day 358, so the stored day decides: 357 continues the streak from 3 to 4,
// 356 leaves a gap of one day and starts at 1, and 350 is 8 days back, too far for the return
// event. The times of day vary because only the date may count.
INSTANTIATE_TEST_SUITE_P(
    Days, DailyGiftDays,
    ::testing::Values(DayCase{"first day", 0, 0, "Thu, 24 Dec 2026 10:00:00 GMT", false, 358, 0, -1},
                      DayCase{"same day", 358, 2, "Thu, 24 Dec 2026 23:59:59 GMT", false, 358, 2, 0},
                      DayCase{"next day", 357, 3, "Thu, 24 Dec 2026 00:00:00 GMT", true, 358, 4, 1},
                      DayCase{"a day missed", 356, 3, "Thu, 24 Dec 2026 10:00:00 GMT", true, 358, 1, 2},
                      DayCase{"eight days later", 350, 3, "Thu, 24 Dec 2026 10:00:00 GMT", true, 358, 1, -1},
                      DayCase{"the turn of the year", 365, 5, "Fri, 01 Jan 2027 00:00:01 GMT", true, 1, 6,
                              -1},
                      DayCase{"after a leap year", 366, 2, "Wed, 01 Jan 2025 08:00:00 GMT", true, 1, 3, -1}),
    [](const ::testing::TestParamInfo<DayCase>& info) {
        // gtest accepts only letters, digits and underscores in test names, so "next day" becomes
        // "nextday". The cast is needed because isalnum is undefined for negative char values.
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

// Only the Date header is read: a reply whose body never ends gives its date at once and is not
// kept (it once filled memory up to the web client's limit until the time limit ended it).
TEST_F(DailyGiftTest, TheDateRequestKeepsNoBody) {
    UseTimeSource(server.Url("/endless"), 20);
    Build();
    ASSERT_TRUE(StepUntil([&] { return DateFetched(); }, 3)) << world.log.Dump();
    EXPECT_EQ(gift->currentDate.ToString(),
              dailygift::ParseHttpDate("Thu, 24 Dec 2026 10:00:00 GMT")->ToString());
    EXPECT_LT(endlessServed.load(), 16u << 20);
}

// The shipped time source is reached over TLS, which the web client verifies: a plain address lets
// anything on the way move the date and collect a gift at every start.
TEST(DailyGiftSettings, TheShippedTimeSourceIsHttps) {
    EXPECT_TRUE(EconomySettings::Load(VIMO_SOURCE_ASSETS_DIR).timeSourceUrl.starts_with("https://"));
}

TEST_F(DailyGiftTest, SameDayTwiceOffersOneGift) {
    OpenOnTheNextDay();
    ASSERT_TRUE(PanelOpen());
    // The main scene starts again later that day.
    ServerDate("Thu, 24 Dec 2026 18:00:00 GMT");
    // The panel is a separate node from the controller, so both are removed, and the frames after
    // that let the removal finish before a second pair is built.
    world.runtime.Destroy(gift->DailyGiftPanel);
    world.runtime.Destroy(gift->node());
    world.Frames(2);
    Build();
    RunCheck();
    EXPECT_FALSE(PanelOpen());
    // The first visit raised the streak from 1 to 2; the second must not raise it again.
    EXPECT_EQ(PlayerPrefs::GetInt(kStreak), 2);
}

// Without a usable date nothing is offered, nothing is stored, and the menu is left alone.
TEST_F(DailyGiftTest, ATimeSourceWithoutAUsableDateChangesNothing) {
    struct Case {
        const char* what;
        std::optional<std::string> header;
        int delayMs;
        bool reachable;
        const char* logged;
    };
    // The timeout case delays the reply by 3 s against a limit of 0.5 s; the last case uses a port
    // on which nothing listens.
    const Case cases[] = {
        {"no Date header", std::nullopt, 0, true, "==========www==========0001-01-01"},
        {"malformed header", "24 Dec 2026 10:00:00 GMT", 0, true, "is not of the form"},
        {"another zone", "Thu, 24 Dec 2026 10:00:00 +0000", 0, true, "is not of the form"},
        {"a wrong day name", "Mon, 24 Dec 2026 10:00:00 GMT", 0, true, "is not of the form"},
        {"timeout", "Thu, 24 Dec 2026 10:00:00 GMT", 3000, true, "GetNistTimeWithWWW: Request timeout"},
        {"nothing listening", std::nullopt, 0, false, "GetNistTimeWithWWW: Cannot connect"},
    };
    // Ads are ready on purpose, so a closed panel can only come from the missing date.
    StartAds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Three cases expect the same message, so an old one would satisfy the wait below too
        // early.
        world.log.Clear();
        Stored(357, 3);
        ServerDate(c.header, c.delayMs);
        UseTimeSource(
            c.reachable ? server.Url("/") : "http://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "/",
            0.5);
        Build();
        // RunCheck would wait for a date that does not come, so the log message marks the end of
        // the request.
        ASSERT_TRUE(StepUntil([&] { return world.log.Contains(c.logged); })) << world.log.Dump();
        // Leaves time for a panel that should not open to do so.
        world.Step(0.5f);
        EXPECT_TRUE(gift->currentDate.IsMinValue());
        EXPECT_FALSE(PanelOpen());
        EXPECT_FALSE(ui->backButtonDisabled);
        EXPECT_EQ(PlayerPrefs::GetInt(kDOY), 357);
        EXPECT_EQ(PlayerPrefs::GetInt(kStreak), 3);
        world.runtime.Destroy(gift->DailyGiftPanel);
        world.runtime.Destroy(gift->node());
        world.Frames(2);
    }
}

// The gift waits for a rewarded ad and for the bare main menu, however long that takes.
TEST_F(DailyGiftTest, ThePanelWaitsForAnAdAndTheMainMenu) {
    Stored(357, 1);
    ServerDate("Thu, 24 Dec 2026 10:00:00 GMT");
    // Both conditions start out unmet and are then met one at a time, so the panel opening early
    // would show which one was ignored.
    ui->ActiveScreen = Screens::SettingsPanel;
    Build();
    // This succeeds without an ad, as the date is fetched before the controller starts waiting.
    RunCheck();
    world.Step(1);
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(PlayerPrefs::GetInt(kDOY), 357);  // recorded only when the gift is offered
    StartAds();
    world.Step(1);
    EXPECT_FALSE(PanelOpen());
    // The last condition is now met, and the panel follows without another request or a rebuilt
    // scene.
    ui->ActiveScreen = Screens::WelcomeScreen;
    world.Step(0.1f);
    EXPECT_TRUE(PanelOpen());
    EXPECT_EQ(PlayerPrefs::GetInt(kStreak), 2);
}

// A scene without the rewarded videos has nothing to pay the double with: the gift waits, like
// one without a date, and leaves the stored day for the next start.
TEST_F(DailyGiftTest, WithoutTheRewardedVideosNothingIsOfferedOrStored) {
    Stored(357, 1);
    ServerDate("Thu, 24 Dec 2026 10:00:00 GMT");
    StartAds();
    Build();
    gift->ads.reset();
    RunCheck();
    world.Step(1);
    EXPECT_FALSE(PanelOpen());
    EXPECT_FALSE(ui->backButtonDisabled);
    EXPECT_EQ(PlayerPrefs::GetInt(kDOY), 357);
    EXPECT_EQ(PlayerPrefs::GetInt(kStreak), 1);
}

TEST_F(DailyGiftTest, PickingABoxRevealsTheAmountAndCollectPaysIt) {
    OpenOnTheNextDay();
    ASSERT_TRUE(PanelOpen());
    world.Step(0.5f);
    const int before = data->credit();
    OpenBox(2);
    EXPECT_EQ(gift->selectedButton, gift->Buttons[2]);
    EXPECT_EQ(gift->Buttons[0]->localScale.x, 0);
    EXPECT_EQ(gift->Buttons[2]->anchoredPosition, (Vec2{0, 0}));
    EXPECT_TRUE(gift->CoinImagBig->activeSelf());
    const int n = gift->credittoadd;
    EXPECT_TRUE(n >= 20 && n <= 50 && n % 5 == 0) << n;
    EXPECT_EQ(gift->coincountText->text, std::to_string(n) + " <sprite=0>");
    EXPECT_EQ(gift->DoublecoincountText->text, std::to_string(2 * n) + " <sprite=0>");
    EXPECT_TRUE(gift->DoubleCollectButton->activeSelf());
    const auto heard = world.SoundsHeard();
    for (const char* clip :
         {"Sounds/pop", "Sounds/dailygiftboxbring", "Sounds/dailygiftboxopen", "Sounds/dailygiftcoinoutbox"})
        EXPECT_NE(std::find(heard.begin(), heard.end(), clip), heard.end()) << clip;

    world.Tap("CollectButton");
    world.Tap("CollectButton");  // a second tap on the closing panel pays nothing more
    world.Step(0.6f);
    EXPECT_FALSE(PanelOpen());
    // The coins fly to the shop button first and reach the balance shown when they land; the
    // payout is in the file already, so quitting during the flight loses nothing.
    EXPECT_EQ(data->credit(), before);
    world.ReopenPrefs();
    EXPECT_EQ(PlayerPrefsExtensions::GetFromPlayerPrefs<int32_t>("CreditNew", -1), before + n);
    const auto flight = world.SoundsHeard();
    EXPECT_NE(std::find(flight.begin(), flight.end(), "Sounds/coinfirst"), flight.end());
    world.Step(2.f);
    EXPECT_EQ(data->credit(), before + n);
    EXPECT_FALSE(ui->backButtonDisabled);
}

TEST_F(DailyGiftTest, DoubleGoesThroughARewardedVideo) {
    OpenOnTheNextDay();
    OpenBox(0);
    world.Tap("DoubleCollectButton");
    // The source is noted on the tap, before the video starts, so that the reward can later be
    // matched to the doubled gift.
    EXPECT_EQ(shop->rewardedVideoSource, RewardedVideoSource::DailyGift2X);
    // The video plays to its end in the fake network, which may take far longer than a reply from
    // the server, hence the 40 s.
    ASSERT_TRUE(StepUntil([&] { return rewarded > 0; }, 40)) << world.log.Dump();
    EXPECT_EQ(rewarded, 1);
    world.Step(0.5f);
    EXPECT_FALSE(PanelOpen());
}

TEST_F(DailyGiftTest, WithoutAnAdAtTheRevealOnlyCollectShows) {
    OpenOnTheNextDay();
    ASSERT_TRUE(PanelOpen());
    // The ad that was ready is gone by the time the box opens.
    max->Script("max-r").defaultLoad = platform::LoadOutcome::NoFill;
    for (const char* unit : {"mob-r", "mob-r2"})
        mob->Script(unit).defaultLoad = platform::LoadOutcome::NoFill;
    // Every network may hold one loaded ad: show them all.
    for (int i = 0; i < 4 && MyAdManager::IsRewardedAdReady(); ++i) {
        MyAdManager::ShowRewardedAd();
        // The condition is never true, so this simply runs frames for 0.3 s while the ad plays and
        // the next load fails.
        StepUntil([] { return false; }, 0.3);
    }
    // The rest of the test means something only when no ad is left, so it stops here otherwise.
    ASSERT_FALSE(MyAdManager::IsRewardedAdReady()) << world.log.Dump();
    OpenBox(1);
    EXPECT_TRUE(gift->CollectButton->activeSelf());
    EXPECT_FALSE(gift->DoubleCollectButton->activeSelf());
}

}  // namespace
}  // namespace vimo
