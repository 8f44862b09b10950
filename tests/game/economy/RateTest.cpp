// The rating panel's stars and send, the review flow or the store page behind a high rating, the
// feedback mail link with the device's details, and sharing the link.
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/services/DeviceInfo.h"
#include "engine/text/ArabicFixer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/LocalizationController.h"
#include "game/economy/EconomyPanels.h"
#include "game/economy/EconomySettings.h"
#include "game/economy/MailLink.h"
#include "game/economy/RateController.h"
#include "game/scenes/EconomySceneBuilder.h"
#include "game/shell/GameUIManager.h"
#include "platform/review/FakeReviewManager.h"
#include "platform/share/ShareSheet.h"
#include "services/analytics/FirebaseController.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

using platform::FakeReviewManager;
using platform::ReviewErrorCode;

// SetUp writes both links into the settings, and the tests expect them back unchanged: this one as
// the opened page, kShare as the clipboard's content.
constexpr const char* kStore = "market://details?id=test.vimo";
constexpr const char* kShare = "https://vimo.example/get?c=share";

// Turns each percent sign with two characters after it into one byte, so "%C3%9C" becomes the two
// UTF-8 bytes of Ü. A plus sign stays a plus, and a percent sign among the last two characters is
// copied as it is. Digits that are not hexadecimal make stoi throw.
std::string PercentDecode(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out.push_back(static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16)));
            // Together with the loop's own step this passes all three characters of the escape.
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

class RateTest : public ::testing::Test {
  protected:
    World world;
    DeviceInfo device;
    // Shared with the fake manager: a test writes the outcomes into its script and reads the
    // request and launch counts back.
    std::shared_ptr<FakeReviewManager::Record> review;
    GameUIManager* ui = nullptr;
    LocalizationController* loc = nullptr;
    RateController* rate = nullptr;

    void SetUp() override {
        EconomySettings s;
        s.timeSourceUrl = "http://127.0.0.1:9/";
        s.supportMail = "support@vimo.example";
        s.storePageUrl = kStore;
        s.shareLink = kShare;
        // The settings are in place before the panel is built, so it cannot pick up values left by
        // another test.
        EconomySettings::Set(s);
        FirebaseController::InitFirebase();
        // Registered by address, so a test can still change the device's fields after SetUp.
        world.runtime.SetService<DeviceInfo>(&device);
        Node* shell = world.runtime.CreateNode("Shell");
        ui = shell->AddComponent<GameUIManager>();
        loc = shell->AddComponent<LocalizationController>();
        review = FakeReviewManager::Install();
        rate = EconomyPanels::BuildRate(world.runtime, world.canvas()->node());
        rate->shell = EconomySceneBuilder::Hooks(ui);
        world.Frames(1);
    }
    void TearDown() override {
        // The factories are static and outlive the fixture; a fake left in them would reach the
        // next test.
        platform::ReviewManager::Factory = nullptr;
        platform::ShareSheet::Factory = nullptr;
    }
    // Opening also asks for the review flow, before a star is tapped; the half second gives both
    // time to finish.
    void Open() {
        rate->OpenRatePanel();
        world.Step(0.5f);
    }
    void Language(const char* id) {
        // The field alone is not enough: the texts are loaded again for the new language.
        loc->language = id;
        loc->LoadLocalizationData();
    }
    // Counts stars from 1 to 5, as the rating does; any other number would read outside the array.
    Color StarColor(int i) {
        Button* stars[] = {rate->Star1, rate->Star2, rate->Star3, rate->Star4, rate->Star5};
        return stars[i - 1]->node()->GetComponent<Image>()->color;
    }
};

TEST_F(RateTest, StarsColourUpToTheChosenOne) {
    Open();
    EXPECT_EQ(ui->ActiveScreen, Screens::RatePanel);
    world.Tap("Star3");
    EXPECT_EQ(rate->Rate, 3);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(StarColor(i), i <= 3 ? rate->yellowStar : rate->grayStar) << i;
    // A number no star has changes only the rating, and sending it does nothing.
    rate->ClickStarButton(9);
    EXPECT_EQ(rate->Rate, 9);
    EXPECT_EQ(StarColor(3), rate->yellowStar);
    rate->Send();
    world.Step(0.5f);
    EXPECT_TRUE(rate->RatePanel->activeSelf());
}

// Runs all ratings through one panel. Without a star it stays open, up to three it closes with a
// thank-you, and from four it goes to the review flow. The store page opens when the request
// failed, but not when the launch failed.
TEST_F(RateTest, SendActsOnTheRating) {
    struct Case {
        const char* what;
        int stars;
        ReviewErrorCode request, launch;
        bool closes;
        // Counts attempts, so a launch that fails still makes 1.
        int launches;
        bool storePage;
        // Null means the log is not checked.
        const char* logged;
    };
    const Case cases[] = {
        {"no star chosen", 0, ReviewErrorCode::NoError, ReviewErrorCode::NoError, false, 0, false, nullptr},
        {"one star", 1, ReviewErrorCode::NoError, ReviewErrorCode::NoError, true, 0, false, nullptr},
        {"three stars", 3, ReviewErrorCode::NoError, ReviewErrorCode::NoError, true, 0, false, nullptr},
        {"four stars, review ready", 4, ReviewErrorCode::NoError, ReviewErrorCode::NoError, true, 1, false,
         "finished"},
        {"five stars, no review flow", 5, ReviewErrorCode::ErrorRequestFlowFailed, ReviewErrorCode::NoError,
         true, 0, true, "PrepareReviewObject has error ErrorRequestFlowFailed"},
        {"five stars, launch fails", 5, ReviewErrorCode::NoError, ReviewErrorCode::ErrorLaunchFailed, true, 1,
         false, "review launch error: ErrorLaunchFailed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.urls.Clear();
        world.log.Clear();
        *review = {};
        review->script.request = c.request;
        review->script.launch = c.launch;
        // The controller is reused, so a ready flag or rating from the case before must not carry
        // over into this one. Both are cleared before Open, which makes the new request.
        rate->IsReviewReadyToLunch = false;
        rate->Rate = 0;
        Open();
        EXPECT_EQ(review->requests, 1);
        // Zero taps nothing, so Send meets the rating 0 set above.
        if (c.stars) world.Tap("Star" + std::to_string(c.stars));
        world.Tap("SendButton");
        world.Step(0.6f);
        EXPECT_EQ(rate->RatePanel->activeSelf(), !c.closes);
        EXPECT_EQ(review->launches, c.launches);
        EXPECT_EQ(world.urls.opened(),
                  c.storePage ? std::vector<std::string>{kStore} : std::vector<std::string>{});
        if (c.logged) {
            EXPECT_TRUE(world.log.Contains(c.logged)) << world.log.Dump();
        }
        // Closed, it hands Back to the screen it covered (the main menu), not to the board.
        if (c.closes) {
            EXPECT_EQ(ui->ActiveScreen, Screens::WelcomeScreen);
        }
        // A low rating thanks the player; nothing else is said.
        EXPECT_EQ(rate->NoteText->node()->activeSelf(), c.closes && c.stars <= 3);
        // Only the case without a star is still open here; it is closed by hand so that the next
        // Open starts from a closed panel.
        if (!c.closes) {
            rate->CloseRatePanel();
            world.Step(0.5f);
        }
        // Lets the thank-you note disappear, or the four-star case would still find the note of
        // the three-star case.
        world.Step(3);
    }
}

// Without a phone store the review launch opens the store page itself.
TEST_F(RateTest, DesktopReviewOpensTheStorePage) {
    // Removes the fake that SetUp installed, before Open makes its request.
    platform::ReviewManager::Factory = nullptr;
    Open();
    EXPECT_TRUE(rate->IsReviewReadyToLunch);
    world.Tap("Star5");
    world.Tap("SendButton");
    world.Step(0.2f);
    EXPECT_EQ(world.urls.opened(), std::vector<std::string>{kStore});
    // The same text that a completed launch logs in the four-star case above.
    EXPECT_TRUE(world.log.Contains("finished"));
}

// The device strings hold spaces, a plus, an ampersand and multi-byte letters. A bare ampersand
// would cut the body short, so the test takes the link apart and decodes it again.
TEST_F(RateTest, FeedbackMailCarriesTheDeviceDetailsEncoded) {
    device.deviceModel = "Zenfone 9 (ÅSUS) 5G+";
    device.operatingSystem = "Ubuntu 24.04 — Ünïcode & more";
    device.systemLanguage = "Turkish";
    for (const char* lang : {"tr", "ja", "ar"}) {
        SCOPED_TRACE(lang);
        Language(lang);
        world.urls.Clear();
        rate->SendMail();
        ASSERT_EQ(world.urls.opened().size(), 1u);
        const std::string link = world.urls.opened()[0];
        const std::string head = "mailto:support@vimo.example?subject=";
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix check.
        ASSERT_EQ(link.rfind(head, 0), 0u) << link;
        const size_t bodyAt = link.find("&body=");
        ASSERT_NE(bodyAt, std::string::npos);
        EXPECT_EQ(link.find_first_of(" +\n"), std::string::npos)
            << "spaces and line breaks go as %20 and %0A";
        // The head is 36 characters long: an escaped subject of 12 would put bodyAt at 48 and the
        // body's text at 54, after the six characters of "&body=".
        const std::string subject = PercentDecode(link.substr(head.size(), bodyAt - head.size()));
        const std::string body = PercentDecode(link.substr(bodyAt + 6));
        EXPECT_EQ(body, maillink::FillBody(loc->GetLocalizedMailBodyValue(),
                                           {device.deviceModel, device.operatingSystem, VIMO_TEST_APP_VERSION,
                                            device.systemLanguage}));
        // The expected body above comes from FillBody itself; these two checks show without its
        // help that the details reached the mail.
        EXPECT_NE(body.find("Zenfone 9 (ÅSUS) 5G+"), std::string::npos);
        EXPECT_NE(body.find("Ubuntu 24.04 — Ünïcode & more"), std::string::npos);
        // The mail app shapes the text: the Arabic goes in reading order, in plain letters.
        if (std::string(lang) == "ar") {
            EXPECT_EQ(subject, "رأيك");
            EXPECT_EQ(body.rfind("الرجاء إدخال رسالتك هنا", 0), 0u) << body;
            for (const std::string& part : {subject, body})
                for (const char* form :
                     {"\xEF\xAD", "\xEF\xAE", "\xEF\xAF", "\xEF\xB9", "\xEF\xBA", "\xEF\xBB"})
                    EXPECT_EQ(part.find(form), std::string::npos) << "presentation form in " << part;
        } else {
            EXPECT_EQ(subject, loc->GetLocalizedValue("settings_email_title"));
        }
    }
}

TEST(MailLink, EscapesEverythingButTheSafeCharacters) {
    EXPECT_EQ(maillink::MyEscapeURL("a b+c&d=e?f\n"), "a%20b%2Bc%26d%3De%3Ff%0A");
    // Letters outside ASCII are escaped byte by byte in capital hex digits, and the tilde is
    // escaped while the other marks stay.
    EXPECT_EQ(maillink::MyEscapeURL("Ü-_.!*()~"), "%C3%9C-_.!*()%7E");
    // A number with no value, such as {4}, and a brace that never closes stay in the text.
    EXPECT_EQ(maillink::FillBody("{0}|{1}|{2}|{3}|{4}|{x", {"m", "o", "v", "l"}), "m|o|v|l|{4}|{x");
}

TEST_F(RateTest, SharePutsTheLinkOnTheClipboardAndSaysSo) {
    auto shared = platform::FakeShareSheet::Install();
    Language("en");
    rate->shareMessage();
    ASSERT_EQ(shared->shared.size(), 1u);
    EXPECT_EQ(shared->shared[0].first, "SUBJECT");
    EXPECT_EQ(shared->clipboard, kShare);
    EXPECT_EQ(FirebaseController::CountOf("c_settings_share"), 1);
    EXPECT_TRUE(rate->NoteText->node()->activeSelf());
    EXPECT_EQ(rate->NoteText->text, "Link copied to the clipboard");
    // The note must be gone by itself before the failing share, or the last check could not tell
    // an old note from a new one.
    world.Step(3);
    EXPECT_FALSE(rate->NoteText->node()->activeSelf());
    // A share that fails says nothing.
    shared->fail = true;
    // The successful share showed its note without any frame in between, so one frame is enough to
    // catch a wrong one here.
    rate->shareMessage();
    world.Frames(1);
    EXPECT_FALSE(rate->NoteText->node()->activeSelf());
}

}  // namespace
}  // namespace vimo
