// Draws the house ads and the consent dialogs offscreen and keeps each picture as a PNG under
// <build>/screenshots, so that what a player sees can be looked at without a window.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "libs/ads/AdManager.h"
#include "libs/utilities/ThreadDispatcher.h"
#include "platform/ads_admob/DesktopMobileAds.h"
#include "platform/ads_max/DesktopMaxSdk.h"
#include "platform/consent/DesktopConsentPlatform.h"
#include "platform/house_ads/HouseAdNetwork.h"
#include "services/consent/ConsentSettings.h"
#include "services/consent/CustomGdpr.h"
#include "tests/engine/backend/OffscreenFrame.h"
#include "tests/libs/ads/AdsFixture.h"

namespace vimo::testing {
namespace {

// Creates the folder when it is not there and reports a PNG that can't be written. The ASSERT
// inside leaves only this helper, so the calling test is marked as failed but goes on to its next
// picture.
void Save(const SurfacePtr& shot, const std::string& name) {
    std::filesystem::create_directories(VIMO_SCREENSHOT_DIR);
    const auto path = std::filesystem::path(VIMO_SCREENSHOT_DIR) / (name + ".png");
    ASSERT_EQ(IMG_SavePNG(shot.get(), path.c_str()), 0) << IMG_GetError();
}

TEST(HouseAdsScreenshots, BannerInterstitialRewardedAndBothConsentDialogs) {
    OffscreenFrame frame(540, 960);
    World& world = frame.world;
    ThreadDispatcher::Init();
    platform::DesktopMaxSdk max(world.runtime);
    platform::DesktopMobileAds mob(world.runtime);
    auto& net = platform::HouseAdNetwork::For(world.runtime, "max");
    // A short load time and no failures let the formats be ready after the one-second step below.
    net.settings.loadSeconds = 0.2;
    net.settings.failureRate = 0;
    AdManagerSettings settings = TestAdSettings();
    AdManager& ads = AdManager::Instance();
    ads.Init(settings, AdManager::BannerPosition::BottomCenter, Color{1, 1, 1, 1}, {}, {}, {}, {}, {}, {},
             false);
    world.Step(1);

    ads.ShowBanner();
    auto banner = frame.Shot();
    Save(banner, "house_banner");
    // The point at y = 20 belongs to the strip at the bottom of a picture 960 high, so y is
    // counted upwards from the lower edge here.
    EXPECT_TRUE(PixelAt(banner.get(), 500, 20).Near({255, 255, 255, 255}, 8))
        << "white banner strip at the bottom";

    ads.ShowInterstitial({});
    world.Step(1);
    auto inter = frame.Shot();
    Save(inter, "house_interstitial");
    // Compares the same point in two pictures instead of asking for a fixed colour, so the check
    // holds however the card is painted.
    EXPECT_FALSE(PixelAt(inter.get(), 270, 600).Near(PixelAt(banner.get(), 270, 600), 4))
        << "the card covers the game";
    // The close button is there only once the skip time is over. A second has already passed since
    // the ad was shown, so this step ends well beyond it.
    world.Step(static_cast<float>(net.settings.interstitialSkipSeconds));
    world.Tap(net.closeButton());
    world.Step(1.5f);

    ads.ShowRewardedAd([](AdManager::RewardedAdResult) {});
    world.Step(2);
    auto rewarded = frame.Shot();
    Save(rewarded, "house_rewarded");
    // Two seconds have gone by before the picture, so stepping the full length again takes the
    // video past its end whatever the setting is.
    world.Step(static_cast<float>(net.settings.rewardedSeconds));
    world.Tap(net.closeButton());
    world.Step(0.5f);
    // Hidden here so that the banner can't show in the consent pictures that follow.
    ads.HideBanner();

    platform::DesktopConsentSituation situation;
    platform::DesktopConsentPlatform consent(world.runtime, situation);
    // Update has to come before the form is asked for. The form is then there for the picture
    // without a Step in between.
    consent.Update({}, [](std::optional<platform::FormError>) {});
    consent.LoadAndShowConsentFormIfRequired([](std::optional<platform::FormError>) {});
    auto form = frame.Shot();
    Save(form, "consent_form");
    ASSERT_NE(consent.dialog(), nullptr);
    world.Tap("Consent");
    EXPECT_EQ(consent.dialog(), nullptr);
    EXPECT_EQ(consent.GetConsentStatus(), platform::ConsentStatus::Obtained);
    // The dialog and the status have changed with the tap itself, as the checks above show;
    // draining afterwards lets callbacks that are still queued run while the platform exists.
    consent.Drain();

    ConsentSettings s;
    s.termsOfUseUrl = "https://example.test/terms";
    s.privacyPolicyUrl = "https://example.test/privacy";
    // The addresses are set before the dialog is built and opened, so they are in place whichever
    // of the two steps reads them.
    ConsentSettings::Set(s);
    CustomGdpr* own = CustomGdpr::Build(world.runtime, frame.canvas);
    own->Open();
    auto dialog = frame.Shot();
    Save(dialog, "consent_own_dialog");
    world.Tap("AcceptButton");
    EXPECT_FALSE(own->node()->activeSelf());
    world.Frames(2);
}

}  // namespace
}  // namespace vimo::testing
