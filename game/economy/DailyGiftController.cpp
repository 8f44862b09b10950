/*
 * Offers the main menu's gift and walks the player through picking, opening and collecting it.
 * Start runs CheckDailyGift, which fetches the date, compares it with the stored day and streak
 * and, when a gift is due, opens the panel. A picked box goes through SelectDailyGift into
 * animateSelectedButton, which draws credittoadd and shows the collect buttons. From there Collect
 * pays that amount, or the 2X button hands over to the shop's rewarded video; either way the panel
 * closes. The draw must come before the buttons are shown, as the labels and Collect read it.
 */
#include "game/economy/DailyGiftController.h"

#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/services/HttpClient.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/board/GameDataController.h"
#include "game/common/SoundManager.h"
#include "game/economy/AdsController.h"
#include "game/economy/EconomySettings.h"
#include "game/economy/ShopController.h"
#include "game/rules/Puzzle.h"
#include "game/shell/GameUIManager.h"
#include "libs/ads/MyAdManager.h"
#include "services/analytics/FirebaseController.h"

namespace vimo {

namespace {

void Fx(SoundManager* sound, const std::string& name) {
    if (sound) sound->PlaySoundFx(name);
}

void SetButtonEnabled(Node* n, bool on) {
    if (!n) return;
    if (auto* b = n->GetComponent<Button>()) b->setEnabled(on);
}

// A header from the network goes into the log only as printable ASCII and not too long.
std::string Printable(const std::string& s) {
    std::string out;
    // A byte of 0x80 or more becomes '?' whether char is signed or not: it is either negative or
    // above 0x7f.
    for (char c : s.substr(0, 64)) out.push_back(c >= 0x20 && c < 0x7f ? c : '?');
    return out;
}

}  // namespace

void DailyGiftController::Start() { StartCoroutine(CheckDailyGift()); }

Routine DailyGiftController::GetNistTimeWithWWW() {
    auto* http = HttpClient::Current();
    const auto& settings = EconomySettings::Current();
    if (!http || settings.timeSourceUrl.empty()) {
        Debug::LogError(
            "GetNistTimeWithWWW: no web client or no time source address; no daily gift this run");
        co_return;
    }
    // Only the Date header is read: the request keeps no body, so a reply that never ends costs
    // nothing.
    HttpRequestOptions request;
    request.url = settings.timeSourceUrl;
    request.timeoutSeconds = settings.timeSourceTimeoutSeconds;
    request.keepBody = false;
    HttpResult reply = co_await http->Send(std::move(request));
    auto header = reply.headers.Get("date");
    // A Date header is used whatever the reply's status, so an error page can still give the day.
    // A failed reply without one is logged; a successful one without it just leaves no date.
    if (reply.headers.empty() || !header) {
        currentDate = dailygift::UtcDateTime::MinValue();
        if (!reply.ok()) Debug::LogError("GetNistTimeWithWWW: " + reply.errorText + " " + reply.detail);
    } else {
        auto parsed = dailygift::ParseHttpDate(*header);
        if (!parsed) {
            Debug::LogError("GetNistTimeWithWWW: the Date header \"" + Printable(*header) +
                            "\" is not of the form ddd, dd MMM yyyy HH:mm:ss GMT");
            // Leaves currentDate at the MinValue that CheckDailyGift set before the fetch, which
            // reads as no date.
            co_return;
        }
        currentDate = *parsed;
    }
    Debug::Log("==========www==========" + currentDate.ToString() +
               "==================== " + std::to_string(Time::Current().realtimeSinceStartup));
}

Routine DailyGiftController::CheckDailyGift() {
    co_await NextFrame();
    currentDate = dailygift::UtcDateTime::MinValue();
    co_await WaitForRoutine(StartCoroutine(GetNistTimeWithWWW()));
    // Without a date this waits for the rest of the scene: no gift, nothing stored. Only the fetch
    // sets the date, so the wait looks at nothing and keeps no frame coming.
    if (currentDate.IsMinValue()) co_await WaitSecondsRealtime(std::numeric_limits<float>::infinity());

    const int today = currentDate.DayOfYear();
    const int lastDOY = PlayerPrefs::GetInt(kLastDOYKey, 0);
    const int lastRewardDay = PlayerPrefs::GetInt(kLastRewardDayKey, 0);
    const dailygift::DayCheck check = dailygift::CheckDay(today, lastDOY, lastRewardDay);
    if (check.returnedWithinDays) {
        // A std::exception from the event is logged here so that it can't cost the player the gift
        // below.
        try {
            FirebaseController::LogEvent("ce_returned_within_7_days", "day", *check.returnedWithinDays);
        } catch (const std::exception& e) {
            Debug::LogError(std::string("ce_returned_within_7_days: ") + e.what());
        }
    }
    if (!check.offersGift) {
        // Only the day is stored; the streak key keeps its value.
        PlayerPrefs::SetInt(kLastDOYKey, today);
        PlayerPrefs::Save();
        co_return;
    }

    while (!AdsController::instance) co_await NextFrame();
    // The panel waits for an ad (the double button needs one) and for the bare main menu; it may
    // come up much later, when the player is back on the menu.
    auto ready = [this] {
        return MyAdManager::IsRewardedAdReady() && ui && ui->ActiveScreen == Screens::WelcomeScreen;
    };
    while (!ready()) co_await NextFrame();

    // The day stored is the one fetched at the start, however long the wait above took. Leaving
    // the scene before this point stores nothing, so the next check still compares with the old
    // values.
    PlayerPrefs::SetInt(kLastDOYKey, today);
    PlayerPrefs::SetInt(kLastRewardDayKey, check.streak);
    // Written through at once: a gift already offered must not come back after a crash.
    PlayerPrefs::Save();

    CollectButton->localScale = {0, 0, 0};
    DoubleCollectButton->localScale = {0, 0, 0};
    SetButtonEnabled(CollectButton, true);
    CongText->color.a = 0.01f;
    animateButtons();
    OpenDailyGiftPanel();
}

void DailyGiftController::animateButtons() {
    // These loops run until killed, so the handles are kept for animateSelectedButton. The loop's
    // bound also covers a list with fewer than three boxes.
    Tween* handles[3] = {&b1, &b2, &b3};
    for (int i = 0; i < 3 && i < static_cast<int>(Buttons.size()); ++i)
        *handles[i] = DOScale(Buttons[i], 0.55f, 0.5f).SetEase(Ease::InCubic).SetLoops(-1, LoopType::Yoyo);
}

void DailyGiftController::OpenDailyGiftPanel() {
    Fx(sound.get(), "pop");
    if (ui) ui->backButtonDisabled = true;
    Node* bg = DailyGiftPanel->Find("BG");
    bg->localScale = {0, 0, 0};
    DailyGiftPanel->localScale = {1, 1, 1};
    auto* dimmer = DailyGiftPanel->GetComponent<Image>();
    _dimmerColor = dimmer->color;
    DailyGiftPanel->SetActive(true);
    // Starts clear and fades to 0.5, the same alpha CloseDailyGiftPanel starts from.
    dimmer->color.a = 0;
    DOFade(dimmer, 0.5f, 0.4f);
    DOScale(bg, 1.f, 0.4f).SetEase(Ease::OutBack);
}

void DailyGiftController::CloseDailyGiftPanel() {
    if (ui) ui->backButtonDisabled = false;
    auto* dimmer = DailyGiftPanel->GetComponent<Image>();
    dimmer->color.a = 0.5f;
    DOFade(dimmer, 0.f, 0.4f);
    Node* root = DailyGiftPanel;
    // The panel stays active until its content has shrunk and only then goes off. The callback
    // holds the node, not this controller.
    DOScale(root->Find("BG"), 0.f, 0.4f).SetEase(Ease::InBack).OnComplete([root] { root->SetActive(false); });
}

void DailyGiftController::SelectDailyGift(int index) {
    // Every box is disabled before the routine starts, so a second tap can't open another one.
    for (Node* box : Buttons) SetButtonEnabled(box, false);
    StartCoroutine(animateSelectedButton(index));
}

Routine DailyGiftController::animateSelectedButton(int buttonindex) {
    // The endless pulsing must stop first, or it would go on writing the scales set below.
    b1.Kill();
    b2.Kill();
    b3.Kill();
    for (int i = 0; i < static_cast<int>(Buttons.size()); ++i) {
        if (i == buttonindex)
            selectedButton = Buttons[i];
        else
            Buttons[i]->localScale = {0, 0, 0};
        co_await NextFrame();
    }
    Node* box = selectedButton;
    if (!box) co_return;  // an index no box has: nothing to open

    Fx(sound.get(), "dailygiftboxbring");
    // The slide isn't awaited: it runs beside the 0.5 s scaling below. Each step also sets y to 0.
    DOTween::To([box] { return box->anchoredPosition.x; },
                [box](float x) {
                    box->anchoredPosition = {x, 0};
                },
                0.f, 0.5f, box, box);
    DOFade(picktext, 0.f, 0.7f);
    co_await DOScale(box, 0.8f, 0.5f).SetEase(Ease::InCubic);

    Node* lid = box->Find("kapak");
    co_await DORotate(lid, lid->localRotationZ + 100.f, 0.5f).SetEase(Ease::InCubic);

    CoinImagBig->SetActive(true);
    Fx(sound.get(), "dailygiftboxopen");
    Node* rays = CoinImagBig->Find("isik");
    DORotate(rays, rays->localRotationZ + 500.f, 20.f).SetLoops(-1, LoopType::Restart);
    co_await DOLocalMoveY(CoinImagBig, CoinImagBig->localPosition().y + 150.f, 0.5f).SetEase(Ease::OutQuart);

    auto* boxImage = box->GetComponent<Image>();
    DOFade(boxImage, 0.f, 0.7f);
    DOFade(lid->GetComponent<Image>(), 0.f, 0.7f);
    // The draw takes no account of which box was picked. It is made once, so both labels and
    // Collect work from the same amount.
    credittoadd = getRandomCredit();
    DOFade(CongText, 1.f, 1.7f);
    DOLocalMoveY(CoinImagBig, CoinImagBig->localPosition().y + 40.f, 0.4f)
        .SetDelay(0.3f)
        .SetEase(Ease::OutQuart)
        .OnComplete([boxImage] {
            boxImage->color = {0, 0, 0, 0};
        });
    if (sound) sound->PlaySoundFx("dailygiftcoinoutbox", 0.25f);
    co_await DOScale(CoinImagBig, 3.f, 0.4f).SetDelay(0.3f).SetEase(Ease::OutQuart);

    coincountText->text = std::to_string(credittoadd) + " <sprite=0>";
    DoublecoincountText->text = std::to_string(2 * credittoadd) + " <sprite=0>";
    ShowCollectButton(CollectButton);
    // Asked again, as the ad's state may have changed since the panel opened. Without an ad the
    // double button keeps the zero scale CheckDailyGift gave it.
    if (MyAdManager::IsRewardedAdReady()) ShowCollectButton(DoubleCollectButton);
}

void DailyGiftController::ShowCollectButton(Node* button) {
    button->SetActive(true);
    SetButtonEnabled(button, true);
    DOScale(button, 1.f, 0.3f).SetEase(Ease::OutBack);
}

void DailyGiftController::Collect() {
    // Disabled at once so that a repeated tap can't collect twice.
    SetButtonEnabled(CollectButton, false);
    if (sound) sound->PlayButtonClick();
    CloseDailyGiftPanel();
    // The coins fly to the menu's shop button and reach the balance when they land, as the
    // doubled gift's do.
    if (shop)
        shop->StartCoroutine(shop->AnimateCoin(credittoadd));
    else if (data)
        data->credit(rules::SaturatingAdd(data->credit(), credittoadd));
}

void DailyGiftController::OnDailyGiftWatch2XButtonClicked() {
    SetButtonEnabled(DoubleCollectButton, false);
    if (shop) {
        // Set before the video is asked for: AdsController::RewardUser reads it to choose the
        // payout.
        shop->rewardedVideoSource = RewardedVideoSource::DailyGift2X;
        shop->WatchRevardedVideo();
    }
    // Closes without waiting for the video's outcome.
    CloseDailyGiftPanel();
}

int DailyGiftController::getRandomCredit() {
    // The upper bound is exclusive, so draws run from 4 to 10: 4 gives 20 coins, 7 gives 35 and 10
    // gives 50.
    return dailygift::GiftAmount(runtime().random.Range(dailygift::kDrawMin, dailygift::kDrawMaxExclusive));
}

}  // namespace vimo
