// Ad revenue as analytics receives it: every paid MAX impression is one "ad_impression" event with
// its six parameters, once analytics has started; AdMob's impressions are not reported here.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "services/analytics/FirebaseController.h"
#include "tests/libs/ads/AdsFixture.h"

namespace vimo::testing {
namespace {

using Parameters = std::vector<std::pair<std::string, std::string>>;

// Keeps only the parameters of the ad_impression events, in the order they were recorded, so a
// test can index first by impression and then by parameter.
std::vector<Parameters> AdImpressions() {
    std::vector<Parameters> out;
    for (const auto& e : FirebaseController::RecordedEvents())
        if (e.name == "ad_impression") out.push_back(e.parameters);
    return out;
}

TEST_F(AdsFixture, PaidImpressionsReachAnalyticsAsAdImpressionWithTheirSixParameters) {
    max->networkName = "SomeNetwork";
    AdManager& ads = Start();
    // This impression is paid before analytics starts, and it must not be kept for later either:
    // the two events counted below both come from after InitFirebase.
    max->PayBanner("max-b");
    Settle();
    EXPECT_TRUE(AdImpressions().empty()) << "nothing is sent before analytics has started";

    FirebaseController::InitFirebase();
    // Shown before the banner is paid, which makes the interstitial got[0] and the banner got[1].
    ads.ShowInterstitial({});
    max->PayBanner("max-b");
    Settle();
    const auto got = AdImpressions();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (Parameters{{"ad_platform", "AppLovin"},
                                  {"ad_source", "SomeNetwork"},
                                  {"ad_unit_name", "max-i"},
                                  {"ad_format", "INTER"},
                                  {"value", "0.0125"},
                                  {"currency", "USD"}}));
    // Parameters keep the order of the full list above, so index 2 is the unit name and index 3
    // the format.
    EXPECT_EQ(got[1][2], (std::pair<std::string, std::string>{"ad_unit_name", "max-b"}));
    EXPECT_EQ(got[1][3], (std::pair<std::string, std::string>{"ad_format", "BANNER"}));
}

// AdMob serves what MAX cannot fill, and its impressions are not the facade's to report: only
// MAX's paid impressions become "ad_impression" (AdMob's own revenue reporting covers the rest).
TEST_F(AdsFixture, PaidAdMobImpressionsAreNotReportedByTheFacade) {
    for (const char* unit : {"max-i", "max-r"}) max->Script(unit).defaultLoad = platform::LoadOutcome::NoFill;
    AdManager& ads = Start();
    FirebaseController::InitFirebase();
    std::vector<bool> shown;
    ads.ShowInterstitial([&](bool r) { shown.push_back(r); });
    Settle();
    std::vector<AdManager::RewardedAdResult> rewarded;
    ads.ShowRewardedAd([&](AdManager::RewardedAdResult r) { rewarded.push_back(r); });
    Settle();
    mob->PayBanner();
    Settle();
    EXPECT_EQ(shown, std::vector<bool>{true}) << "AdMob showed the interstitial";
    EXPECT_EQ(rewarded, std::vector<AdManager::RewardedAdResult>{AdManager::RewardedAdResult::Rewarded});
    EXPECT_EQ(world.log.Count("Interstitial ad paid"), 1);
    EXPECT_EQ(world.log.Count("Rewarded ad paid"), 1);
    EXPECT_EQ(world.log.Count("Banner view paid"), 1);
    EXPECT_TRUE(AdImpressions().empty());
}

}  // namespace
}  // namespace vimo::testing
