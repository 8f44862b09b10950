/*
 * Builds a consent dialog in code and fills it with texts each time it opens. Build creates the
 * node tree, stores the parts that change in the dialog's fields and returns it hidden. Awake
 * connects the accept button to Close; Open picks the language, inserts the page addresses and
 * activates the root. The opened and closed callbacks run after the visibility has changed, so
 * their owner sees the new state.
 */
#include "services/consent/CustomGdpr.h"

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/services/DeviceInfo.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "services/consent/ConsentSettings.h"
#include "services/consent/CustomGdprSwitchToggle.h"
#include "services/consent/CustomGdprTermsAndPrivacyTMP.h"
#include "services/consent/CustomGdprTexts.h"

namespace vimo {

CustomGdpr* CustomGdpr::Build(Runtime& rt, Node* parent) {
    rt.BeginBuild();
    auto panel = [&](const char* name, Node* p, Vec2 pos, Vec2 size, Color color) {
        Node* n = rt.CreateNode(name, p);
        n->anchoredPosition = pos;
        n->sizeDelta = size;
        n->AddComponent<Image>()->color = color;
        return n;
    };
    const Color ink{0.12f, 0.12f, 0.14f, 1};
    auto label = [&](const char* name, Node* p, Vec2 pos, Vec2 size, float fontSize, Color color) {
        Node* n = rt.CreateNode(name, p);
        n->anchoredPosition = pos;
        n->sizeDelta = size;
        auto* t = n->AddComponent<Text>();
        t->fontSize = fontSize;
        t->color = color;
        return t;
    };
    // The zero size belongs with the anchors set next: stretched from 0 to 1, they make the root
    // cover its whole parent.
    Node* root = panel("CustomGdpr", parent, {0, 0}, {0, 0}, Color{0, 0, 0, 0.6f});
    root->anchorMin = {0, 0};
    root->anchorMax = {1, 1};
    auto* dialog = root->AddComponent<CustomGdpr>();
    Node* card = panel("BG", root, {0, 0}, {940, 1200}, Color::white());
    dialog->headerText = label("Header", card, {0, 470}, {840, 120}, 72, ink);
    dialog->headerText->fontRole = FontRole::Title;
    Text* description = label("Description", card, {0, 170}, {820, 420}, 40, ink);
    // Open looks for this component on the description's node and gives it the markup with the
    // links.
    description->node()->AddComponent<CustomGdprTermsAndPrivacyTMP>();
    dialog->descriptionText = description;

    // Positions are offsets from the card's centre. The switch spans x from -405 to -255 and its
    // label, centred at 90 and 640 wide, begins at -230, which leaves a gap of 25.
    Node* sw = panel("Switch", card, {-330, -150}, {150, 80}, Color::FromRGBA8(0x9A, 0x9A, 0x9A));
    auto* toggle = sw->AddComponent<Toggle>();
    // Set without notifying, so building the dialog does not pass for a change made by the player.
    toggle->SetIsOnWithoutNotify(false);
    // In the off position the knob's left edge is at -36 - 35 = -71, 4 units inside the switch's
    // edge at -75.
    Node* knob = panel("Handle", sw, {-36, 0}, {70, 70}, Color::white());
    knob->GetComponent<Image>()->sprite = Sprite::Disc();
    auto* switchToggle = sw->AddComponent<CustomGdprSwitchToggle>();
    switchToggle->handle = knob;
    switchToggle->backgroundImage = sw->GetComponent<Image>();
    dialog->consentText = label("SwitchLabel", card, {90, -150}, {640, 140}, 36, ink);
    dialog->consentText->alignment = TextAnchor::MiddleLeft;

    Node* accept = panel("AcceptButton", card, {0, -440}, {760, 140}, Color::FromRGBA8(0xE5, 0x4C, 0x5D));
    dialog->acceptButton = accept->AddComponent<Button>();
    dialog->acceptText = label("AcceptLabel", accept, {0, 0}, {760, 140}, 46, Color::white());
    dialog->acceptText->fontRole = FontRole::Title;
    root->SetActive(false);
    rt.EndBuild();
    return dialog;
}

// The click is connected only if acceptButton is already filled in, so the field must be set
// before Awake runs.
void CustomGdpr::Awake() {
    if (acceptButton)
        acceptButton->onClick += [self = Ref<CustomGdpr>(this)] {
            if (self) self->Close();
        };
}

void CustomGdpr::Open() {
    const DeviceInfo* device = DeviceInfo::Current();
    // Without device information the English texts are used.
    const auto& texts = CustomGdprTexts::For(device ? device->systemLanguage : "English");
    // Read at each opening, so addresses changed through ConsentSettings::Set appear the next time
    // the dialog opens.
    const auto& settings = ConsentSettings::Current();
    if (headerText) headerText->text = texts.header;
    if (acceptText) acceptText->text = texts.accept;
    if (consentText) consentText->text = texts.consent;
    if (descriptionText) {
        const std::string markup = texts.Description(settings.termsOfUseUrl, settings.privacyPolicyUrl);
        // The links component takes the markup when present; otherwise the text shows the markup
        // string itself.
        if (auto* links = descriptionText->node()->GetComponent<CustomGdprTermsAndPrivacyTMP>())
            links->SetMarkup(markup);
        else
            descriptionText->text = markup;
    }
    // Activated only after the texts are in place, so the dialog does not appear with old or empty
    // ones.
    node()->SetActive(true);
    if (opened) opened();
}

void CustomGdpr::Close() {
    node()->SetActive(false);
    if (closed) closed();
}

}  // namespace vimo
