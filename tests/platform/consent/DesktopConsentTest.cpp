// The desktop consent platform behind the real consent flow: its form is our dialog, and the
// player's answer decides when the ads start.
#include "platform/consent/DesktopConsentPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/text/ArabicFixer.h"
#include "engine/ui/Text.h"
#include "libs/utilities/ThreadDispatcher.h"
#include "platform/consent/DesktopConsentTexts.h"
#include "services/consent/PeltaGdprManager.h"
#include "tests/support/World.h"

namespace vimo::platform {
namespace {

// Drives the consent platform, mostly through PeltaGdprManager and in the language test directly,
// and checks which dialog is open, when the ads may start and what the labels say. ConsentRun
// builds the world, makes the platform on its runtime, starts the manager and lets everything
// settle. The tests then tap buttons by node name and settle again before they look. Settle
// alternates Drain with a frame, so that queued platform work and work waiting for a frame both
// get their turn.
struct ConsentRun {
    World world;
    std::unique_ptr<DesktopConsentPlatform> consent;
    int adStarts = 0;
    explicit ConsentRun(DesktopConsentSituation situation) {
        ThreadDispatcher::Init();
        consent = std::make_unique<DesktopConsentPlatform>(world.runtime, situation);
        // The callback counts instead of setting a flag, so a second start of the ads shows up as
        // 2.
        PeltaGdprManager::Instance()->Init([this] { ++adStarts; });
        Settle();
    }
    // Releasing the platform in the body keeps it from outliving the world's runtime, however the
    // members are ordered.
    ~ConsentRun() { consent.reset(); }
    void Settle() {
        // One round delivers only what is already queued. When a frame leads to new platform work,
        // that work needs a further round.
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
        // The constructor has already settled, so zero means the start is held back and not merely
        // late.
        EXPECT_EQ(run.adStarts, 0) << "no ads while the form is open";
        run.world.Tap(answer);
        run.Settle();
        EXPECT_EQ(run.adStarts, 1);
        // The status is the same for both answers: it records that the player has answered, not
        // what was chosen.
        EXPECT_EQ(run.consent->GetConsentStatus(), ConsentStatus::Obtained);
        // The std::string makes this a comparison of text; two const char pointers would be
        // compared by address.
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

// The dialogs speak the game's language at the time they open, not the machine's; a language
// without a table gets English, and Arabic is shaped for drawing.
TEST(DesktopConsent, TheDialogsSpeakTheGamesLanguage) {
    auto labels = [](Node* dialog) {
        std::vector<Text*> texts;
        dialog->GetComponentsInChildren<Text>(texts);
        std::vector<std::string> out;
        for (Text* t : texts) out.push_back(t->text);
        return out;
    };
    // Only a whole label counts as a match; a title inside a longer text would not be found.
    auto has = [](const std::vector<std::string>& all, const std::string& text) {
        return std::find(all.begin(), all.end(), text) != all.end();
    };
    struct Case {
        const char* language;
        const char* consentTitle;
        const char* privacyTitle;
        const char* consent;
    };
    const Case cases[] = {
        {"de", "Wir respektieren deine Privatsphäre", "Datenschutzoptionen", "Einwilligen"},
        {"ja", "プライバシーを大切にしています", "プライバシー設定", "同意する"},
        {"pt", "Valorizamos sua privacidade", "Opções de privacidade", "Consentir"},
        {"xx", "We value your privacy", "Privacy options", "Consent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        World world;
        ThreadDispatcher::Init();
        DesktopConsentPlatform consent(world.runtime, {ConsentStatus::Required, true, false, 0});
        std::string language = "en";
        // The lambda reads the variable by reference each time it is called. The de, ja and pt
        // rows would fail if the language were read here, while xx ends in English either way.
        consent.SetLanguage([&] { return language; });
        language = c.language;  // the player changed the language after the platform was made
        consent.Update({}, [](std::optional<FormError>) {});
        consent.Drain();
        consent.LoadAndShowConsentFormIfRequired([](std::optional<FormError>) {});
        world.Frames(1);
        ASSERT_NE(consent.dialog(), nullptr);
        auto words = labels(consent.dialog());
        EXPECT_TRUE(has(words, c.consentTitle));
        EXPECT_TRUE(has(words, c.consent));
        // The tap goes by node name, which stays the same in every language: in the de row this
        // button reads Einwilligen.
        world.Tap("Consent");
        consent.Drain();
        world.Frames(1);
        consent.ShowPrivacyOptionsForm([](std::optional<FormError>) {});
        world.Frames(1);
        ASSERT_NE(consent.dialog(), nullptr);
        EXPECT_TRUE(has(labels(consent.dialog()), c.privacyTitle));
        world.Tap("Consent");
        consent.Drain();
        world.Frames(1);
    }
    World world;
    DesktopConsentPlatform consent(world.runtime, {ConsentStatus::Required, true, false, 0});
    consent.SetLanguage([] { return std::string("ar"); });
    consent.Update({}, [](std::optional<FormError>) {});
    consent.Drain();
    consent.LoadAndShowConsentFormIfRequired([](std::optional<FormError>) {});
    world.Frames(1);
    ASSERT_NE(consent.dialog(), nullptr);
    const std::string raw = DesktopConsentTexts::For("ar").consentTitle;
    EXPECT_FALSE(has(labels(consent.dialog()), raw)) << "drawn as written, the letters would not join";
    // The pair of checks holds only because Fix changes this title; if it returned the text
    // unaltered, they would contradict each other.
    EXPECT_TRUE(has(labels(consent.dialog()), ArabicFixer::Fix(raw)));
    world.Tap("Consent");
    consent.Drain();
    world.Frames(1);
}

TEST(DesktopConsent, WithoutAFormTheAdsStartAtOnce) {
    // Nobody taps here: settling in the constructor must be enough to reach the start of the ads.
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
