/*
 * Drives the consent manager against a fake consent platform and checks when ads may start, who is
 * told, and what is stored. Init() leads through the consent update and, where required, the form
 * to a single start action, and subscribers are told at the same point. The fake's replies take
 * effect only after it is drained and frames are run, so the tests alternate the two before
 * checking. The remaining tests cover the do-not-sell flag, the GDPR type derived from status and
 * region, and the privacy options form.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/services/PlayerPrefs.h"
#include "tests/services/consent/ConsentFixture.h"

namespace vimo::testing {
namespace {

using platform::FormError;

// Each row builds its own World and fake, so this test does without the fixture and sets the
// consent settings itself. They must be in place before Init(), because the update request carries
// the device ids taken from them.
TEST(ConsentFlow, EveryBranchOfTheStartEitherStartsTheAdsOnceOnTheMainThreadOrNotAtAll) {
    ConsentSettings settings;
    settings.testDeviceHashedIds = {"0123456789ABCDEF0123456789ABCDEF"};
    ConsentSettings::Set(settings);
    struct Case {
        const char* name;
        bool updateFails, formRequired, canBefore, canAfter, dismissFails;
        bool adsStart;
    };
    // Errors do not block ads: a failed update or a form dismissed with an error still starts
    // them, even though the platform never allows requests in those rows. Only a form that closes
    // without an error and leaves ads disallowed keeps them from starting.
    const Case cases[] = {
        {"update failed", true, false, false, false, false, true},
        {"no form needed, ads allowed", false, false, true, true, false, true},
        {"form consented", false, true, false, true, false, true},
        {"form dismissed with an error", false, true, false, false, true, true},
        {"form dismissed, ads still not allowed", false, true, false, false, false, false},
        {"ads allowed before and after the form", false, true, true, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        ThreadDispatcher::Init();
        platform::FakeConsentPlatform platform(w.runtime);
        if (c.updateFails) platform.updateError = FormError{1, "offline"};
        if (c.dismissFails) platform.dismissError = FormError{2, "form failed"};
        platform.formRequired = c.formRequired;
        platform.canRequestAdsBefore = c.canBefore;
        platform.canRequestAdsAfter = c.canAfter;

        int starts = 0, notified = 0, offMain = 0;
        PeltaGdprManager::SubscribeOnInitialize([&] { ++notified; });
        PeltaGdprManager::Instance()->Init([&] {
            ++starts;
            if (!w.runtime.IsMainThread()) ++offMain;
        });
        // Each round delivers the fake's replies and then runs a frame. Several are needed because
        // a step taken in one frame, such as showing the form after the update, can queue another
        // reply.
        for (int i = 0; i < 5; ++i) {
            platform.Drain();
            w.Frames(1);
        }
        EXPECT_EQ(starts, c.adsStart ? 1 : 0);
        EXPECT_EQ(notified, c.adsStart ? 1 : 0);
        EXPECT_EQ(offMain, 0);
        // The fifth row expects false straight after four that expect true, so this flag must not
        // carry over from one World to the next.
        EXPECT_EQ(PeltaGdprManager::_isInitialized, c.adsStart);
        EXPECT_EQ(platform.Count("Update"), 1);
        EXPECT_EQ(platform.lastRequest.consentDebugSettings.testDeviceHashedIds,
                  std::vector<std::string>{"0123456789ABCDEF0123456789ABCDEF"});
        EXPECT_FALSE(platform.lastRequest.tagForUnderAgeOfConsent);
        // Nothing may stay queued when the row ends, since the callbacks refer to counters that go
        // out of scope before the fake does.
        platform.Drain();
    }
}

TEST_F(ConsentFixture, SubscribersAfterTheEndRunAtOnceAndBeforeItOnTheMainThreadLater) {
    int early = 0, late = 0;
    PeltaGdprManager::SubscribeOnInitialize([&] {
        EXPECT_TRUE(world.runtime.IsMainThread());
        ++early;
    });
    PeltaGdprManager::Instance()->Init([] {});
    // Init() returns before consent is settled, so the subscriber has not run yet; it runs during
    // the frames of Settle().
    EXPECT_EQ(early, 0);
    Settle();
    EXPECT_EQ(early, 1);
    PeltaGdprManager::SubscribeOnInitialize([&] { ++late; });
    EXPECT_EQ(late, 1) << "after consent handling the action runs immediately";
}

TEST_F(ConsentFixture, DoNotSellIsReadOnceAndStoredOnlyWhenItChanges) {
    // Stored before the first read, because that read fixes the value in memory.
    PlayerPrefs::SetInt(PeltaGdprManager::DO_NOT_SELL_KEY, 1);
    EXPECT_TRUE(PeltaGdprManager::IsDoNotSell());
    PlayerPrefs::DeleteKey(PeltaGdprManager::DO_NOT_SELL_KEY);
    EXPECT_TRUE(PeltaGdprManager::IsDoNotSell()) << "held in memory after the first read";
    // The key was deleted above, so any write would bring it back. The held value is already true,
    // hence no write.
    PeltaGdprManager::SetIsDoNotSell(true);
    EXPECT_FALSE(PlayerPrefs::HasKey(PeltaGdprManager::DO_NOT_SELL_KEY)) << "no change, nothing stored";
    PeltaGdprManager::SetIsDoNotSell(false);
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(PlayerPrefs::GetInt(PeltaGdprManager::DO_NOT_SELL_KEY, -1), 0);
    // The test does not call Save() itself, so the 0 survives reopening only if the setter saved
    // it.
    world.ReopenPrefs();
    EXPECT_EQ(PlayerPrefs::GetInt(PeltaGdprManager::DO_NOT_SELL_KEY, -1), 0) << "saved at once";
}

TEST_F(ConsentFixture, GdprTypeFollowsTheStatusAndTheStoredRegion) {
    using S = platform::ConsentStatus;
    struct Case {
        S status;
        int storedRegion;
        PeltaGdprType expected;
    };
    // The stored region counts only under NotRequired, where 1 gives Custom and 0 gives None.
    // Obtained gives Default for both regions, and Required and Unknown give None even with region
    // 1.
    const Case cases[] = {
        {S::Obtained, 1, PeltaGdprType::Default},   {S::Obtained, 0, PeltaGdprType::Default},
        {S::NotRequired, 1, PeltaGdprType::Custom}, {S::NotRequired, 0, PeltaGdprType::None},
        {S::Required, 1, PeltaGdprType::None},      {S::Unknown, 1, PeltaGdprType::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(platform::ToString(c.status)) + " " + std::to_string(c.storedRegion));
        // Drops the region held in memory from the previous row; otherwise the value stored next
        // would not be read.
        PeltaGdprUtilities::ResetForNewRun();
        PlayerPrefs::SetInt(PeltaGdprUtilities::IsCustomGdprRegionKey, c.storedRegion);
        consent->status = c.status;
        std::optional<PeltaGdprType> got;
        PeltaGdprManager::GdprType([&](PeltaGdprType t) { got = t; });
        // No frame is run before this check, so a late answer would leave the optional empty and
        // fail the comparison.
        EXPECT_EQ(got, c.expected) << "known without a lookup: answered at once";
    }
}

TEST_F(ConsentFixture, PrivacyOptionsFormIsLoadedFirstWhenNoneIsAvailableAndErrorsAreLogged) {
    consent->formAvailable = true;
    PeltaGdprManager::ShowPrivacyOptionsForm();
    Settle();
    // The counts add up over the whole test: one showing here, two after the second call, and
    // still two after the third.
    EXPECT_EQ(consent->Count("ShowPrivacyOptionsForm"), 1);
    EXPECT_EQ(consent->Count("LoadConsentForm"), 0);

    consent->formAvailable = false;
    consent->privacyOptionsError = FormError{3, "dismissed badly"};
    PeltaGdprManager::ShowPrivacyOptionsForm();
    Settle();
    EXPECT_EQ(consent->Count("LoadConsentForm"), 1);
    EXPECT_EQ(consent->Count("ShowPrivacyOptionsForm"), 2);
    EXPECT_TRUE(world.log.Contains("Show privacy options form with error: dismissed badly"));

    // Set again so that the third call has to load a form, whatever the second one left behind.
    consent->formAvailable = false;
    consent->loadFormError = FormError{4, "no form"};
    PeltaGdprManager::ShowPrivacyOptionsForm();
    Settle();
    EXPECT_EQ(consent->Count("ShowPrivacyOptionsForm"), 2) << "nothing is shown after a failed load";
    EXPECT_TRUE(world.log.Contains("Loading consent form with error: no form"));
}

}  // namespace
}  // namespace vimo::testing
