/*
 * Drives the game's own consent dialog as a player would: its texts by system language, the links
 * in its description, the do-not-sell switch and the button that brings the privacy choice back.
 * The fixture gives the runtime a device whose language the tests set, and BuildDialog puts the
 * dialog together by hand on the World's canvas. Opening the dialog refreshes its texts, so a test
 * changes the language first and calls Open after it. The switch and the manager share their state
 * through PlayerPrefs.
 */
#include <gtest/gtest.h>

#include "engine/services/DeviceInfo.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "services/consent/CustomGdpr.h"
#include "services/consent/CustomGdprSwitchToggle.h"
#include "services/consent/CustomGdprTermsAndPrivacyTMP.h"
#include "services/consent/CustomGdprTexts.h"
#include "services/consent/PrivacySettingsButton.h"
#include "tests/services/consent/ConsentFixture.h"

namespace vimo::testing {
namespace {

// Keeps direct pointers to the parts that the tests touch. They stay null until BuildDialog has
// run, so a test calls that first.
class ConsentDialogTest : public ConsentFixture {
  protected:
    DeviceInfo device;
    CustomGdpr* dialog = nullptr;
    Toggle* toggle = nullptr;
    Node* knob = nullptr;

    void SetUp() override {
        ConsentFixture::SetUp();
        world.runtime.SetService<DeviceInfo>(&device);
    }
    // The device is a member of this class and is destroyed before the members of the base
    // fixture. Taking the service out first keeps the runtime from holding a pointer to an object
    // that is gone.
    void TearDown() override {
        world.runtime.SetService<DeviceInfo>(nullptr);
        ConsentFixture::TearDown();
    }
    Text* Label(Node* parent, const char* name, Vec2 size) {
        Node* n = world.runtime.CreateNode(name, parent);
        n->sizeDelta = size;
        return n->AddComponent<Text>();
    }
    // Parts are created and wired between BeginBuild and EndBuild, so the references between them,
    // such as the switch's handle and background, are set before the first frame runs.
    void BuildDialog() {
        world.runtime.BeginBuild();
        Node* root = world.runtime.CreateNode("CustomGdpr", world.canvas()->node());
        root->sizeDelta = {900, 1200};
        dialog = root->AddComponent<CustomGdpr>();
        dialog->headerText = Label(root, "Header", {800, 100});
        Text* description = Label(root, "Description", {800, 400});
        // Sits on the same node as the description text, which is where the link test looks it up.
        description->node()->AddComponent<CustomGdprTermsAndPrivacyTMP>();
        dialog->descriptionText = description;
        dialog->consentText = Label(root, "Consent", {600, 100});
        Node* accept = world.runtime.CreateNode("Accept", root);
        accept->anchoredPosition = {0, -500};
        accept->sizeDelta = {600, 120};
        accept->AddComponent<Image>();
        dialog->acceptButton = accept->AddComponent<Button>();
        dialog->acceptText = Label(accept, "AcceptLabel", {600, 120});
        Node* sw = world.runtime.CreateNode("Switch", root);
        sw->anchoredPosition = {0, -300};
        sw->sizeDelta = {160, 80};
        auto* bg = sw->AddComponent<Image>();
        toggle = sw->AddComponent<Toggle>();
        knob = world.runtime.CreateNode("Handle", sw);
        // This is the place for off; switched on, the knob is expected at the mirrored x of +40.
        knob->anchoredPosition = {-40, 0};
        knob->sizeDelta = {70, 70};
        auto* sst = sw->AddComponent<CustomGdprSwitchToggle>();
        sst->handle = knob;
        sst->backgroundImage = bg;
        world.runtime.EndBuild();
        world.Frames(1);
    }
};

TEST_F(ConsentDialogTest, TextsFollowTheSystemLanguageWithEnglishForTheRest) {
    BuildDialog();
    // Japanese stands for a language without texts of its own and has to fall back to English.
    for (auto [language, header] :
         {std::pair{"German", "Herzlich willkommen!"}, std::pair{"Japanese", "Welcome!"},
          std::pair{"Vietnamese", "Xin chào!"}}) {
        SCOPED_TRACE(language);
        device.systemLanguage = language;
        dialog->Open();
        EXPECT_TRUE(dialog->node()->activeSelf());
        EXPECT_EQ(dialog->headerText->text, header);
    }
    device.systemLanguage = "Japanese";
    dialog->Open();
    EXPECT_EQ(dialog->acceptText->text, "ACCEPT AND CONTINUE");
    EXPECT_EQ(dialog->consentText->text, "Do not sell/share/target my personal information");
    EXPECT_NE(dialog->descriptionText->text.find("<color=#E54C5D>"), std::string::npos);
    EXPECT_EQ(dialog->descriptionText->text.find("<link"), std::string::npos) << "link tags are not drawn";
    EXPECT_EQ(PrivacySettingsLabel("Japanese"), "Privacy Settings");
    // The label ends in a space, which is part of the expected text.
    EXPECT_EQ(PrivacySettingsLabel("Vietnamese"), "Cài đặt quyền riêng tư ");
}

TEST_F(ConsentDialogTest, TappingALinkOpensItsPageAndTappingTheRestDoesNothing) {
    BuildDialog();
    device.systemLanguage = "English";
    dialog->Open();
    auto* links = dialog->descriptionText->node()->GetComponent<CustomGdprTermsAndPrivacyTMP>();
    ASSERT_GE(links->linkBoxes().size(), 2u);
    for (const char* url : {"https://example.test/terms", "https://example.test/privacy"}) {
        SCOPED_TRACE(url);
        // Looks the box up by its address, so the test doesn't depend on the order or the number
        // of the boxes.
        const auto it = std::find_if(links->linkBoxes().begin(), links->linkBoxes().end(),
                                     [&](const auto& b) { return b.link == url; });
        ASSERT_NE(it, links->linkBoxes().end());
        PointerEventData e;
        // Boxes are in the text node's own coordinates while the click is given in world
        // coordinates, so the centre is converted first.
        e.position = links->node()->localToWorld().Apply(it->box.center());
        links->OnPointerClick(e);
        ASSERT_FALSE(world.urls.opened().empty());
        EXPECT_EQ(world.urls.opened().back(), url);
    }
    const size_t opened = world.urls.opened().size();
    PointerEventData outside;
    // Converted from local coordinates in the same way, but this point meets no link box, so the
    // number of opened pages must stay as it was.
    outside.position = links->node()->localToWorld().Apply(Vec2{0, -190});
    links->OnPointerClick(outside);
    EXPECT_EQ(world.urls.opened().size(), opened);

    // Gives three spans: the plain text before the link, then "b" with the link "u", then the
    // rest. A tag that is never closed stays in the text as written, and the space before it is
    // kept.
    const auto spans = CustomGdprTermsAndPrivacyTMP::ParseLinks(R"(a <link="u">b</link> <link="x">unclosed)");
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[1].link, "u");
    EXPECT_EQ(spans[2].text, R"( <link="x">unclosed)");
}

TEST_F(ConsentDialogTest, TheSwitchStoresDoNotSellAtOnceAndAcceptingStoresNothingMore) {
    BuildDialog();
    EXPECT_FALSE(toggle->isOn()) << "the switch starts as stored (nothing stored: off)";
    EXPECT_EQ(knob->anchoredPosition.x, -40);
    world.Tap(toggle->node());
    // The default of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(PlayerPrefs::GetInt(PeltaGdprManager::DO_NOT_SELL_KEY, -1), 1);
    EXPECT_TRUE(PeltaGdprManager::IsDoNotSell());
    EXPECT_EQ(knob->anchoredPosition.x, 40) << "the knob moves to the mirrored place";
    // The tap on the switch has stored the key already. Deleting it first lets the HasKey check at
    // the end show whether accepting writes anything itself.
    PlayerPrefs::DeleteKey(PeltaGdprManager::DO_NOT_SELL_KEY);
    dialog->Open();
    world.Tap(dialog->acceptButton->node());
    EXPECT_FALSE(dialog->node()->activeSelf());
    EXPECT_FALSE(PlayerPrefs::HasKey(PeltaGdprManager::DO_NOT_SELL_KEY));
}

TEST_F(ConsentDialogTest, PrivacyButtonOpensWhatAppliesAndHidesWhenNothingDoes) {
    BuildDialog();
    auto* manager = PeltaGdprManager::Instance();
    manager->customGdpr = dialog;
    // Builds a separate button for each call, because the last case is about what a newly made
    // button does when nothing applies.
    auto makeButton = [&] {
        world.runtime.BeginBuild();
        Node* b = world.runtime.CreateNode("PrivacyButton", world.canvas()->node());
        b->sizeDelta = {400, 100};
        b->AddComponent<Image>();
        b->AddComponent<Button>();
        Label(b, "Label", {400, 100});
        auto* p = b->AddComponent<PrivacySettingsButton>();
        world.runtime.EndBuild();
        world.Frames(1);
        return p;
    };
    device.systemLanguage = "German";
    PlayerPrefs::SetInt(PeltaGdprUtilities::IsCustomGdprRegionKey, 1);
    // With the region flag set, NotRequired leads to the own dialog, and Obtained further down
    // leads to the platform's form. The same button is tapped in both cases, so it has to ask
    // again at each tap and not remember its first answer.
    consent->status = platform::ConsentStatus::NotRequired;
    auto* button = makeButton();
    EXPECT_EQ(button->node()->Find("Label")->GetComponent<Text>()->text, "Datenschutzeinstellungen");
    manager->Init([] {});
    Settle();
    EXPECT_FALSE(dialog->node()->activeSelf()) << "the start closes the own dialog";
    ASSERT_TRUE(button->node()->activeSelf());
    world.Tap(button->node());
    EXPECT_TRUE(dialog->node()->activeSelf()) << "Custom: the own dialog opens";
    dialog->Close();

    consent->status = platform::ConsentStatus::Obtained;
    world.Tap(button->node());
    Settle();
    EXPECT_EQ(consent->Count("ShowPrivacyOptionsForm"), 1) << "Default: the platform's form";

    consent->status = platform::ConsentStatus::Required;
    // Made only after the status has changed to Required, and the one frame inside makeButton is
    // enough for it to hide.
    auto* hidden = makeButton();
    EXPECT_FALSE(hidden->node()->activeSelf()) << "None after consent handling: the button hides";
}

}  // namespace
}  // namespace vimo::testing
