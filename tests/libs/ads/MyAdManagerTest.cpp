/*
 * Checks the game's entry point to the ads: it holds the facade back until the consent step has
 * run, starts it once with the stored do-not-sell choice, and pays the user for a completed video.
 * The fixture adds a fake consent platform and the game's hooks to AdsFixture. Place puts a
 * MyAdManager into the world, and SettleAll then carries the consent and ad answers through to
 * their end.
 */
#include "libs/ads/MyAdManager.h"

#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/services/PlayerPrefs.h"
#include "platform/consent/FakeConsentPlatform.h"
#include "services/consent/PeltaGdprManager.h"
#include "tests/libs/ads/AdsFixture.h"

namespace vimo::testing {
namespace {

class MyAdManagerTest : public AdsFixture {
  protected:
    std::unique_ptr<platform::FakeConsentPlatform> consent;
    int rewardsPaid = 0, socialStarts = 0;

    void SetUp() override {
        // The base comes first because the fake consent platform is built on its world's runtime.
        AdsFixture::SetUp();
        consent = std::make_unique<platform::FakeConsentPlatform>(world.runtime);
        MyAdManager::RewardUser = [this] { ++rewardsPaid; };
        MyAdManager::InitializeFacebookSdk = [this] { ++socialStarts; };
        // As the scene builder installs it.
        MyAdManager::Consent.Init = [](std::function<void()> initAdManager) {
            PeltaGdprManager::Instance()->Init(std::move(initAdManager));
        };
        MyAdManager::Consent.IsDoNotSell = [] { return PeltaGdprManager::IsDoNotSell(); };
    }
    void TearDown() override {
        // The hooks are static and capture this fixture, so they are cleared before it goes away;
        // left in place, they would act on a dead object in a later test.
        MyAdManager::RewardUser = nullptr;
        MyAdManager::InitializeFacebookSdk = nullptr;
        MyAdManager::Consent = {};
        // Pending consent work is finished while the fake still exists, and the fake goes before
        // the world it was built on.
        consent->Drain();
        consent.reset();
        AdsFixture::TearDown();
    }
    MyAdManager* Place() {
        auto* my = world.runtime.CreateNode("MyAdManager")->AddComponent<MyAdManager>();
        // Set before any frame runs, since the start that needs the settings happens in the frames
        // of SettleAll.
        my->adManagerSettings = settings;
        return my;
    }
    void SettleAll() {
        // Consent answers and ad callbacks can each set off the other's next step, so the two are
        // drained in turn over several rounds.
        for (int i = 0; i < 6; ++i) {
            consent->Drain();
            Settle(1);
        }
    }
};

TEST_F(MyAdManagerTest, BeforeConsentEveryFormatAnswersNotReady) {
    std::vector<AdManager::RewardedAdResult> got;
    MyAdManager::ShowRewardedAd([&](AdManager::RewardedAdResult r) { got.push_back(r); });
    std::vector<bool> inter;
    MyAdManager::ShowInterstitial([&](bool r) { inter.push_back(r); });
    EXPECT_EQ(got, std::vector<AdManager::RewardedAdResult>{AdManager::RewardedAdResult::NotInitialized});
    EXPECT_EQ(inter, std::vector<bool>{false});
    EXPECT_FALSE(MyAdManager::IsRewardedAdReady());
    EXPECT_EQ(AdManager::InstanceOrNull(), nullptr) << "asking does not start the ads";
}

TEST_F(MyAdManagerTest, AfterConsentTheFacadeStartsOnceWithTheStoredDoNotSellAndPaysRewards) {
    // Stored before the manager is placed, because the choice is handed over when the facade
    // starts and a second start is ignored.
    PlayerPrefs::SetInt(PeltaGdprManager::DO_NOT_SELL_KEY, 1);
    Place();
    SettleAll();
    ASSERT_NE(AdManager::InstanceOrNull(), nullptr);
    EXPECT_EQ(world.log.Count("MyAdManager Started..."), 1);
    EXPECT_EQ(socialStarts, 1);
    EXPECT_TRUE(max->doNotSell);
    EXPECT_EQ(max->Count("CreateBanner max-b BottomCenter"), 1);
    EXPECT_EQ(max->bannerColor, (Color{1, 1, 1, 1}));

    // The first video earns the reward, the second is closed early, so the payment count must stop
    // at 1.
    max->Script("max-r").shows = {platform::ShowOutcome::Complete, platform::ShowOutcome::CloseEarly};
    std::vector<AdManager::RewardedAdResult> got;
    MyAdManager::ShowRewardedAd([&](AdManager::RewardedAdResult r) {
        EXPECT_EQ(rewardsPaid, 1) << "the reward is paid before the caller hears of it";
        got.push_back(r);
    });
    SettleAll();
    MyAdManager::ShowRewardedAd();  // the shop passes nothing and relies on the payment
    SettleAll();
    EXPECT_EQ(got, std::vector<AdManager::RewardedAdResult>{AdManager::RewardedAdResult::Rewarded});
    EXPECT_EQ(rewardsPaid, 1) << "an ad closed early pays nothing";

    auto task = MyAdManager::ShowRewardedAdAsync();
    SettleAll();
    ASSERT_TRUE(task.isDone());
    EXPECT_EQ(rewardsPaid, 1) << "the awaited form leaves paying to its caller";
}

// A scene built again brings a second MyAdManager: it removes itself, and the facade, started
// once, reports each impression once.
TEST_F(MyAdManagerTest, ALaterMyAdManagerRemovesItselfAndTheAdsStartOncePerProcess) {
    MyAdManager* first = Place();
    SettleAll();
    MyAdManager* second = Place();
    SettleAll();
    EXPECT_EQ(MyAdManager::instance(), first);
    // `second` is only compared and not dereferenced, because its component has removed itself by
    // now.
    EXPECT_NE(second, MyAdManager::instance());
    EXPECT_EQ(world.runtime.FindObjectsOfType<MyAdManager>(true).size(), 1u);
    EXPECT_EQ(world.log.Count("MyAdManager Started..."), 1);
    EXPECT_EQ(consent->Count("Update"), 1);

    AdManager::Instance().Init(settings, AdManager::BannerPosition::TopLeft, std::nullopt, {}, {}, {}, {}, {},
                               {}, false);  // a stray second start is ignored
    // Had the repeated start attached the revenue handler again, the single video below would be
    // counted twice.
    int impressions = 0;
    AdManager::AnalyticsEventLogger = [&](const std::string& name, const auto&) {
        impressions += name == "ad_impression";
    };
    MyAdManager::ShowRewardedAd();
    SettleAll();
    AdManager::AnalyticsEventLogger = nullptr;
    EXPECT_EQ(impressions, 1);
    EXPECT_EQ(max->Count("InitializeSdk"), 1);
}

TEST_F(MyAdManagerTest, WithoutAConsentStepTheAdsNeverStart) {
    // Takes out the step SetUp installed. Without one the manager logs the fact and leaves the
    // facade uncreated, so no ad is requested without consent.
    MyAdManager::Consent = {};
    Place();
    SettleAll();
    EXPECT_EQ(AdManager::InstanceOrNull(), nullptr);
    EXPECT_TRUE(world.log.Contains("no consent step installed"));
}

TEST_F(MyAdManagerTest, InterstitialsFollowTheGamesPacingHook) {
    bool allowed = false;
    // The hook is asked at each request, so flipping `allowed` is enough. It refers to a local
    // variable and is therefore cleared before the test ends.
    MyAdManager::ShouldShowInterstitial = [&] { return allowed; };
    Place();
    SettleAll();
    std::vector<bool> got;
    MyAdManager::ShowInterstitial([&](bool r) { got.push_back(r); });
    allowed = true;
    MyAdManager::ShowInterstitial([&](bool r) { got.push_back(r); });
    SettleAll();
    MyAdManager::ShouldShowInterstitial = nullptr;
    EXPECT_EQ(got, (std::vector<bool>{false, true}));
    EXPECT_EQ(max->Count("ShowInterstitial max-i"), 1);
}

}  // namespace
}  // namespace vimo::testing
