/*
 * Drives the rating panel, and also sends the feedback mail, shares the game and shows the short
 * note. Opening the panel starts a review request in the background. Send then reads the chosen
 * stars: a low rating gets a thanks note, a high one goes to the review flow if the request has
 * succeeded, or else to the store page. The review coroutines wait frame by frame on a shared
 * reply that the review client's callback fills.
 */
#include "game/economy/RateController.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Tween.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/common/LocalizationController.h"
#include "game/common/PopupSlide.h"
#include "game/common/SoundManager.h"
#include "game/economy/EconomySettings.h"
#include "game/economy/MailLink.h"
#include "platform/share/ShareSheet.h"
#include "services/analytics/FirebaseController.h"

#ifndef VIMO_APP_VERSION
// Used when the build defines no version; SendMail puts it into the mail body.
#define VIMO_APP_VERSION "0.0.0"
#endif

namespace vimo {

namespace {

bool OpenUrl(Runtime& rt, const std::string& url) {
    auto* opener = rt.GetService<UrlOpener>();
    if (!opener) {
        // The log keeps just the part before the "?", so a mailto link's subject and body, with
        // the device's details, stay out of it. A link without "?" is logged whole.
        Debug::LogError("no URL opener: " + url.substr(0, url.find('?')) + " not opened");
        return false;
    }
    return opener->Open(url);
}

// A review client's answer, kept apart from the component so that a late callback after the
// panel's scene is gone writes into something that still exists.
template <class T>
struct Reply {
    bool done = false;
    platform::ReviewErrorCode code = platform::ReviewErrorCode::ErrorUnknown;
    T value{};
};
}  // namespace

// Stars count from 1; any other number gives null, as does a star that was not set.
Button* RateController::StarAt(int number) const {
    Button* stars[5] = {Star1, Star2, Star3, Star4, Star5};
    return number >= 1 && number <= 5 ? stars[number - 1] : nullptr;
}

void RateController::OpenRatePanel() {
    // The request starts with the panel so that its answer may be there by the time the player
    // presses Send.
    StartCoroutine(PrepareReviewObject());
    // The screen that was active before is kept for CloseRatePanel, which hands it to ClosePanel
    // as the screen to fall back on.
    if (shell) returnScreen_ = shell->OpenPanel(RatePanel, Screens::RatePanel, [this] { CloseRatePanel(); });
    if (auto* s = sound.get()) s->PlaySwipemenu();
    PopupSlide::Open(RatePanel, false);
}

void RateController::CloseRatePanel() {
    // The panel opens over the main menu: back to the screen it covered, never to the board
    // (Back there would go home from a menu already shown).
    if (shell) shell->ClosePanel(RatePanel, returnScreen_);
    if (auto* s = sound.get()) s->PlaySwipemenu();
    PopupSlide::Close(RatePanel);
}

void RateController::ClickStarButton(int rate) {
    if (auto* s = sound.get()) s->PlayButtonClick();
    // The rating is stored before the range check, so a number outside 1 to 5 leaves the colours
    // alone and makes Send do nothing.
    Rate = rate;
    if (rate < 1 || rate > 5) return;
    // All five stars are repainted on each tap, so a lower choice also clears the higher ones:
    // after 5, a tap on 3 leaves stars 1 to 3 yellow and turns 4 and 5 gray.
    for (int i = 1; i <= 5; ++i)
        if (Button* star = StarAt(i))
            if (auto* img = star->node()->GetComponent<Image>())
                img->color = i <= rate ? yellowStar : grayStar;
}

// With no star chosen neither branch runs and the panel stays open. The note comes after the close
// and lasts beyond it, as its box is not part of the panel.
void RateController::Send() {
    if (Rate >= 1 && Rate <= 3) {
        CloseRatePanel();
        ShowNote("rate_thanks");
    } else if (Rate == 4 || Rate == 5) {
        GotoStore();
        CloseRatePanel();
    }
}

void RateController::GotoStore() {
    if (auto* s = sound.get()) s->PlayButtonClick();
    if (IsReviewReadyToLunch)
        StartCoroutine(launchFlowOperationRoutine());
    else
        OpenUrl(runtime(), EconomySettings::Current().storePageUrl);
}

// A platform that sets Factory supplies its own review client; otherwise the desktop one gets the
// store page and the URL opener. On an error the coroutine ends before the flag is set, so this
// request does not switch GotoStore away from the store page.
Routine RateController::PrepareReviewObject() {
    co_await NextFrame();
    if (platform::ReviewManager::Factory)
        _reviewManager = platform::ReviewManager::Factory();
    else
        _reviewManager = std::make_unique<platform::DesktopReviewManager>(
            EconomySettings::Current().storePageUrl, runtime().GetService<UrlOpener>());
    // The callback and this coroutine share ownership of the reply, so whichever ends last
    // releases it.
    auto reply = std::make_shared<Reply<std::shared_ptr<platform::PlayReviewInfo>>>();
    _reviewManager->RequestReviewFlow([reply](platform::ReviewErrorCode code, auto info) {
        reply->code = code;
        reply->value = std::move(info);
        reply->done = true;
    });
    while (!reply->done) co_await NextFrame();
    if (reply->code != platform::ReviewErrorCode::NoError) {
        Debug::Log(std::string("PrepareReviewObject has error ") + platform::ToString(reply->code));
        co_return;
    }
    _playReviewInfo = reply->value;
    IsReviewReadyToLunch = true;
}

Routine RateController::launchFlowOperationRoutine() {
    Debug::Log("launchFlowOperationRoutine");
    if (!_reviewManager) co_return;
    auto reply = std::make_shared<Reply<int>>();
    _reviewManager->LaunchReviewFlow(_playReviewInfo, [reply](platform::ReviewErrorCode code) {
        reply->code = code;
        reply->done = true;
    });
    while (!reply->done) co_await NextFrame();
    _playReviewInfo.reset();
    if (reply->code != platform::ReviewErrorCode::NoError) {
        Debug::Log(std::string("review launch error: ") + platform::ToString(reply->code));
        co_return;
    }
    Debug::Log("finished");
    co_await NextFrame();
}

std::string RateController::MyEscapeURL(const std::string& url) { return maillink::MyEscapeURL(url); }

void RateController::SendMail() {
    LocalizationController* loc = localization.get();
    if (!loc) return;
    maillink::DeviceDetails device;
    device.appVersion = VIMO_APP_VERSION;
    // Without device information the model, system and language stay empty, and their placeholders
    // vanish from the body rather than showing as {0}, {1} and {3}.
    if (const DeviceInfo* info = DeviceInfo::Current()) {
        device.model = info->deviceModel;
        device.operatingSystem = info->operatingSystem;
        device.systemLanguage = info->systemLanguage;
    }
    // Mail apps shape and order text themselves: subject and body go as plain Unicode in reading
    // order, never in the display form the game draws Arabic with.
    const std::string body = maillink::FillBody(loc->GetLocalizedMailBodyValue(), device);
    std::string subject = maillink::StoredText(
        LocalizationController::DataFilePath(loc->language, loc->assetsRoot), "settings_email_title");
    // Falls back to the loaded table when the data file cannot be read or lacks the key, so that
    // the mail still has a subject.
    if (subject.empty()) subject = loc->GetLocalizedValue("settings_email_title");
    OpenUrl(runtime(), maillink::MailtoLink(EconomySettings::Current().supportMail, subject, body));
}

void RateController::shareMessage() {
    // Reported before the sheet is tried, so the event counts presses and not completed shares.
    FirebaseController::SendFirebaseData("c_settings_share");
    auto sheet = platform::ShareSheet::Create();
    if (!sheet->Share("SUBJECT", EconomySettings::Current().shareLink)) return;
    // The note is for sheets that copy the link to the clipboard; a failed share has already
    // returned without one.
    if (sheet->CopiesToClipboard()) ShowNote("share_copied");
}

void RateController::ShowNote(const std::string& key) {
    if (!NoteText) return;
    if (LocalizationController* loc = localization.get()) loc->ApplyTo(*NoteText, key, "");
    Node* n = NoteText->node();
    Node* box = NoteBox;
    // A fade still running from an earlier note must go first. Otherwise a note shown 1 s after
    // another would be hidden by the old tween 1.5 s later.
    DOTween::Kill(NoteText);
    // Above whichever panel is open (the settings, for the share note).
    (box ? box : n)->SetAsLastSibling();
    if (box) box->SetActive(true);
    n->SetActive(true);
    // The last fade left the alpha at 0, so it is set back before the new one starts. The note
    // stays full for 2 s, fades for 0.5 s and is then switched off.
    NoteText->color.a = 1;
    DOFade(NoteText, 0.f, 0.5f).SetDelay(2.f).OnComplete([n, box] {
        n->SetActive(false);
        if (box) box->SetActive(false);
    });
}

}  // namespace vimo
