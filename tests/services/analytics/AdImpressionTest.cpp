// Ad revenue as analytics receives it: every paid impression, MAX's and AdMob's, is one
// "ad_impression" event with its six parameters, once analytics has started.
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

// AdMob serves what MAX cannot fill; its impressions are reported with what AdMob gives: the unit,
// the source named by the response info, the value from micro-units and the currency as reported.
TEST_F(AdsFixture, PaidAdMobImpressionsReachAnalyticsWithTheValueAndCurrencyAdMobReports) {
    // Neither full-screen unit of MAX gets an ad, so AdMob's mob-i and mob-r are shown in their
    // place. This is scripted before Start, where loading begins.
    for (const char* unit : {"max-i", "max-r"}) max->Script(unit).defaultLoad = platform::LoadOutcome::NoFill;
    mob->adSourceName = "SomeAdMobSource";
    // 12500 micro-units / 1,000,000 = 0.0125, the value expected below. A currency other than the
    // dollars of the MAX test shows that it is passed on as reported and not fixed.
    mob->valueMicrosPerImpression = 12500;
    mob->currencyCode = "EUR";
    AdManager& ads = Start();
    mob->PayBanner();
    Settle();
    EXPECT_TRUE(AdImpressions().empty()) << "nothing is sent before analytics has started";

    FirebaseController::InitFirebase();
    ads.ShowInterstitial({});
    // Settling after each step lets its impression arrive before the next one is paid, which fixes
    // the order as interstitial, rewarded, banner.
    Settle();
    ads.ShowRewardedAd([](AdManager::RewardedAdResult) {});
    Settle();
    mob->PayBanner();
    Settle();
    const auto got = AdImpressions();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], (Parameters{{"ad_platform", "AdMob"},
                                  {"ad_source", "SomeAdMobSource"},
                                  {"ad_unit_name", "mob-i"},
                                  {"ad_format", "INTER"},
                                  {"value", "0.0125"},
                                  {"currency", "EUR"}}));
    struct Want {
        const char* unit;
        const char* format;
    };
    // The number is the index in got. The first event was compared whole, so for the rewarded ad
    // and the banner only the parameters that name platform, source, unit and format are checked.
    for (auto [i, want] : {std::pair{1, Want{"mob-r", "REWARDED"}}, std::pair{2, Want{"mob-b", "BANNER"}}}) {
        SCOPED_TRACE(want.format);
        EXPECT_EQ(got[i][2].second, want.unit);
        EXPECT_EQ(got[i][3].second, want.format);
        EXPECT_EQ(got[i][0].second, "AdMob");
        EXPECT_EQ(got[i][1].second, "SomeAdMobSource");
    }
}

}  // namespace
}  // namespace vimo::testing
