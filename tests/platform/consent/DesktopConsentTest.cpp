// The desktop consent platform behind the real consent flow: its form is our dialog, and the
// player's answer decides when the ads start.
#include "platform/consent/DesktopConsentPlatform.h"

#include <gtest/gtest.h>

#include "libs/utilities/ThreadDispatcher.h"
#include "services/consent/PeltaGdprManager.h"
#include "tests/support/World.h"

namespace vimo::platform {
namespace {

// One start of the consent flow in a fresh World. The constructor makes the dispatcher and the
// platform before it calls Init on the manager, then settles, so a test begins with the form
// already open or the ads already started. adStarts counts the calls of the callback given to
// Init.
struct ConsentRun {
    World world;
    std::unique_ptr<DesktopConsentPlatform> consent;
    int adStarts = 0;
    explicit ConsentRun(DesktopConsentSituation situation) {
        ThreadDispatcher::Init();
        consent = std::make_unique<DesktopConsentPlatform>(world.runtime, situation);
        PeltaGdprManager::Instance()->Init([this] { ++adStarts; });
        Settle();
    }
    // The platform was given the World's runtime, so it goes while the World is still whole.
    ~ConsentRun() { consent.reset(); }
    // Draining comes before the frame, so that whatever the platform's callbacks hand to the
    // dispatcher can run in the frame right after; repeating this lets one answer lead on to the
    // next step.
    void Settle() {
        for (int i = 0; i < 4; ++i) {
            consent->Drain();
            world.Frames(1);
        }
    }
};

TEST(DesktopConsent, TheFormWaitsForTheAnswerAndEitherAnswerStartsTheAds) {
    for (const char* answer : {"Consent", "DoNotConsent"}) {
        SCOPED_TRACE(answer);
        ConsentRun run({ConsentStatus::Required, true, false, 0});
        ASSERT_NE(run.consent->dialog(), nullptr);
        EXPECT_EQ(run.consent->dialog()->name(), "ConsentForm");
        EXPECT_EQ(run.adStarts, 0) << "no ads while the form is open";
        run.world.Tap(answer);
        run.Settle();
        EXPECT_EQ(run.adStarts, 1);
        EXPECT_EQ(run.consent->GetConsentStatus(), ConsentStatus::Obtained);
        // Both answers end as Obtained, so this flag is what tells them apart: true for Consent,
        // false for DoNotConsent.
        EXPECT_EQ(run.consent->personalisedAdsConsented(), std::string(answer) == "Consent");

        PeltaGdprManager::ShowPrivacyOptionsForm();
        run.Settle();
        ASSERT_NE(run.consent->dialog(), nullptr);
        EXPECT_EQ(run.consent->dialog()->name(), "PrivacyOptionsForm");
        run.world.Tap("Consent");
        run.Settle();
        EXPECT_EQ(run.consent->dialog(), nullptr);
        EXPECT_EQ(run.adStarts, 1) << "the ads start once per run";
    }
}

TEST(DesktopConsent, WithoutAFormTheAdsStartAtOnce) {
    // No tap is needed here: the settling inside the constructor is enough for the callback to
    // have run.
    ConsentRun run({ConsentStatus::NotRequired, false, true, 0});
    EXPECT_EQ(run.consent->dialog(), nullptr);
    EXPECT_EQ(run.adStarts, 1);
    EXPECT_TRUE(PeltaGdprManager::_isInitialized);
}

TEST(DesktopConsent, SettingsGiveTheSituation) {
    const auto s = DesktopConsentSituation::Load();
    EXPECT_EQ(s.status, ConsentStatus::Required);
    EXPECT_TRUE(s.formRequired);
}

}  // namespace
}  // namespace vimo::platform
