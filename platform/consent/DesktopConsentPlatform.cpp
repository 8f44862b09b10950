/*
 * Turns a consent situation read from settings into the answers of a consent platform, and draws
 * its forms as a dialog with two buttons. The constructor registers the object as the runtime's
 * ConsentPlatform service; Update then combines the configured status with the decision kept in
 * PlayerPrefs. Update has to come before LoadAndShowConsentFormIfRequired, because the status
 * starts as Unknown and only Required opens the consent form. Both forms go through ShowDialog,
 * whose buttons store the decision that a later Update reads back.
 */
#include "platform/consent/DesktopConsentPlatform.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/text/ArabicFixer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/common/Settings.h"
#include "platform/consent/DesktopConsentTexts.h"

namespace vimo::platform {

DesktopConsentSituation DesktopConsentSituation::Load() {
    return FromSettings(SettingsFile::Load(SettingsFile::DefaultPath()));
}

// Starts from the struct's initialisers and passes them back in as fallbacks, so a missing section
// gives the same situation as an empty one.
DesktopConsentSituation DesktopConsentSituation::FromSettings(std::shared_ptr<const SettingsFile> file) {
    DesktopConsentSituation s;
    const auto f = SettingsFields::Section(std::move(file), "consent.desktop", "DesktopConsentPlatform");
    // A word that matches no branch, such as "Required" with a capital, is logged and leaves
    // s.status at its initial Required.
    const std::string status = f.Text("status", "required");
    if (status == "notRequired")
        s.status = ConsentStatus::NotRequired;
    else if (status == "obtained")
        s.status = ConsentStatus::Obtained;
    else if (status == "unknown")
        s.status = ConsentStatus::Unknown;
    else if (status == "required")
        s.status = ConsentStatus::Required;
    else
        f.Problem("status", "must be \"required\", \"notRequired\", \"obtained\" or \"unknown\" (it is \"" +
                                status + "\"); the default \"required\" is used");
    s.formRequired = f.Bool("formRequired", s.formRequired);
    s.canRequestAdsBeforeForm = f.Bool("canRequestAdsBeforeForm", s.canRequestAdsBeforeForm);
    s.formLoadSeconds = f.Number("formLoadSeconds", s.formLoadSeconds, 0, 3600);
    return s;
}

DesktopConsentPlatform::DesktopConsentPlatform(Runtime& runtime, DesktopConsentSituation situation)
    : runtime_(runtime), situation_(situation) {
    runtime_.SetService<ConsentPlatform>(this);
}

// Posted callbacks finish before the members go away. The service is cleared only while it is
// still this object, so a platform registered later stays in place.
DesktopConsentPlatform::~DesktopConsentPlatform() {
    threads_.Drain();
    if (runtime_.GetService<ConsentPlatform>() == this) runtime_.SetService<ConsentPlatform>(nullptr);
}

// A device keeps the player's answer: once given, the form does not come back at the next start
// (the privacy options form can still change it).
static const char* const kDecisionKey = "DesktopConsentDecision";

void DesktopConsentPlatform::Update(const ConsentRequestParameters&, FormErrorCallback onUpdated) {
    status_ = situation_.status;
    // -1 means no decision yet. ShowDialog stores 1 for consent and 0 for a refusal, so both pass
    // the test for >= 0.
    int decision = PlayerPrefs::GetInt(kDecisionKey, -1);
    if (status_ == ConsentStatus::Required && decision >= 0) {
        status_ = ConsentStatus::Obtained;
        consented_ = decision == 1;
    }
    // With status Required, no stored decision and canRequestAdsBeforeForm false this gives false;
    // a stored 0 has already turned the status into Obtained and gives true.
    canRequestAds_ = status_ == ConsentStatus::Obtained || status_ == ConsentStatus::NotRequired ||
                     situation_.canRequestAdsBeforeForm;
    threads_.Post([cb = std::move(onUpdated)] { cb(std::nullopt); });
}

void DesktopConsentPlatform::LoadAndShowConsentFormIfRequired(FormErrorCallback onDismissed) {
    // Having no form to show counts as success: the callback gets no error and the status stays as
    // it was.
    if (status_ != ConsentStatus::Required || !situation_.formRequired) {
        threads_.Post([cb = std::move(onDismissed)] { cb(std::nullopt); });
        return;
    }
    formLoaded_ = true;
    ShowDialog("ConsentForm", false, std::move(onDismissed));
}

void DesktopConsentPlatform::LoadConsentForm(std::function<void(bool, std::optional<FormError>)> onLoaded) {
    // Set before the callback is posted, so the callback already finds IsConsentFormAvailable()
    // true.
    formLoaded_ = true;
    threads_.Post([cb = std::move(onLoaded)] { cb(true, std::nullopt); });
}

void DesktopConsentPlatform::ShowPrivacyOptionsForm(FormErrorCallback onDismissed) {
    ShowDialog("PrivacyOptionsForm", true, std::move(onDismissed));
}

void DesktopConsentPlatform::ShowDialog(const char* name, bool privacyOptions,
                                        FormErrorCallback onDismissed) {
    // Both forms share dialog_, so a second request fails whichever form is open, and the open one
    // keeps its own callback.
    if (dialog_) {
        threads_.Post([cb = std::move(onDismissed)] { cb(FormError{5, "A form is already on screen."}); });
        return;
    }
    // Created by the first dialog, kept across scene loads and reused by later ones.
    if (!canvas_) {
        Canvas* c = Canvas::Create(runtime_, "ConsentFormsCanvas");
        c->sortingOrder = 1100;
        runtime_.DontDestroyOnLoad(c->node());
        canvas_ = c->node();
    }
    auto panel = [&](const char* n, Node* parent, Vec2 pos, Vec2 size, Color color) {
        Node* node = runtime_.CreateNode(n, parent);
        node->anchoredPosition = pos;
        node->sizeDelta = size;
        node->AddComponent<Image>()->color = color;
        return node;
    };
    auto label = [&](Node* parent, Vec2 pos, Vec2 size, const std::string& text, float fontSize,
                     Color color) {
        Node* node = runtime_.CreateNode("Label", parent);
        node->anchoredPosition = pos;
        node->sizeDelta = size;
        auto* t = node->AddComponent<Text>();
        t->text = ArabicFixer::ContainsArabic(text) ? ArabicFixer::Fix(text) : text;
        t->fontSize = fontSize;
        t->color = color;
        return t;
    };
    Node* root = panel(name, canvas_.get(), {0, 0}, {0, 0}, Color{0, 0, 0, 0.6f});
    // Anchors at opposite corners with a zero size stretch the dimmed background over the whole
    // canvas.
    root->anchorMin = {0, 0};
    root->anchorMax = {1, 1};
    Node* card = panel("Card", root, {0, 0}, {940, 1000}, Color::white());
    const Color ink{0.1f, 0.1f, 0.12f, 1};
    // The language is asked for at each opening, so a change shows in the next dialog, not in one
    // already open.
    const DesktopConsentTexts& words = DesktopConsentTexts::For(language_ ? language_() : "en");
    label(card, {0, 380}, {840, 120}, privacyOptions ? words.privacyTitle : words.consentTitle, 64, ink)
        ->fontRole = FontRole::Title;
    label(card, {0, 130}, {840, 300}, words.body, 40, ink);
    Node* yes = panel("Consent", card, {0, -190}, {760, 130}, Color::FromRGBA8(0x1A, 0x73, 0xE8));
    label(yes, {0, 0}, {760, 130}, words.consent, 48, Color::white());
    Node* no = panel("DoNotConsent", card, {0, -350}, {760, 130}, Color{0.9f, 0.9f, 0.92f, 1});
    label(no, {0, 0}, {760, 130}, words.doNotConsent, 48, ink);
    // Each button holds its own copy of close; the shared pointer gives both copies the same
    // callback, which is emptied after use.
    auto done = std::make_shared<FormErrorCallback>(std::move(onDismissed));
    auto close = [this, done](bool consent) {
        consented_ = consent;
        PlayerPrefs::SetInt(kDecisionKey, consent ? 1 : 0);
        // Either answer is a decision: the status is obtained and ads may be requested (without
        // personalisation when declined).
        status_ = ConsentStatus::Obtained;
        canRequestAds_ = true;
        // dialog_ is cleared before the callback is posted, so a caller that hears of the
        // dismissal can open another form.
        if (dialog_) runtime_.Destroy(dialog_.get(), true);
        dialog_.reset();
        if (*done) threads_.Post([cb = std::move(*done)] { cb(std::nullopt); });
        *done = nullptr;
    };
    yes->AddComponent<Button>()->onClick += [close] { close(true); };
    no->AddComponent<Button>()->onClick += [close] { close(false); };
    dialog_ = root;
}

}  // namespace vimo::platform
