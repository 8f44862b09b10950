// Ad revenue as analytics receives it: every paid MAX impression is one "ad_impression" event with
// its six parameters, once analytics has started.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "services/analytics/FirebaseController.h"
#include "tests/libs/ads/AdsFixture.h"

namespace vimo::testing {
namespace {

using Parameters = std::vector<std::pair<std::string, std::string>>;

std::vector<Parameters> AdImpressions() {
    std::vector<Parameters> out;
    for (const auto& e : FirebaseController::RecordedEvents())
        if (e.name == "ad_impression") out.push_back(e.parameters);
    return out;
}

TEST_F(AdsFixture, PaidImpressionsReachAnalyticsAsAdImpressionWithTheirSixParameters) {
    max->networkName = "SomeNetwork";
    AdManager& ads = Start();
    max->PayBanner("max-b");
    Settle();
    EXPECT_TRUE(AdImpressions().empty()) << "nothing is sent before analytics has started";

    FirebaseController::InitFirebase();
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
    EXPECT_EQ(got[1][2], (std::pair<std::string, std::string>{"ad_unit_name", "max-b"}));
    EXPECT_EQ(got[1][3], (std::pair<std::string, std::string>{"ad_format", "BANNER"}));
}

}  // namespace
}  // namespace vimo::testing
