#include "game/economy/ShopController.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Ease.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/TweenShortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "game/board/GameDataController.h"
#include "game/common/LocalizationController.h"
#include "game/common/PopupSlide.h"
#include "game/common/SoundManager.h"
#include "libs/ads/MyAdManager.h"
#include "libs/utilities/StaticReset.h"
#include "services/analytics/FirebaseController.h"
#include "services/tunables/FirebaseRemoteConfigController.h"

namespace vimo {

namespace {
Runtime* s_instanceReset = nullptr;

void PlaySwipe(SoundManager* sound) {
    if (sound) sound->PlaySwipemenu();
}
}  // namespace

void ShopController::Awake() {
    // The base Awake is not called, so a ShopController that awakes later simply takes the place
    // of the earlier one.
    instance = this;
    ResetOnTeardown(s_instanceReset, [] { instance.reset(); });
}

void ShopController::OpenShopOnMainMenu() {
    OpenShopPanel();
    FirebaseController::SendFirebaseData("c_mainmenu_shop");
}

void ShopController::OpenShopOnGameplay() {
    OpenShopPanel();
    FirebaseController::SendFirebaseData("c_gameplay_shop");
}

void ShopController::OpenShopPanel() {
    PlaySwipe(sound.get());
    if (shell) currentScreen = shell->OpenPanel(ShopPanel, Screens::ShopPanel, [this] { CloseShopPanel(); });
    PopupSlide::Open(ShopPanel, false);
}

void ShopController::CloseShopPanel() {
    if (shell) shell->ClosePanel(ShopPanel, currentScreen);
    PlaySwipe(sound.get());
    PopupSlide::Close(ShopPanel);
    // The offer follows only when it can be taken at once.
    if (MyAdManager::IsRewardedAdReady()) Invoke(&ShopController::OpenWatchPanel, 0.3f);
}

void ShopController::OpenWatchPanel() {
    if (WatchPanelButton) WatchPanelButton->setEnabled(true);
    if (shell)
        currentScreen = shell->OpenPanel(WatchPanel, Screens::WatchPanel, [this] { CloseWatchPanel(); });
    PlaySwipe(sound.get());
    if (WatchPanelInfo)
        if (LocalizationController* loc = localization.get()) {
            // The sentence is built in reading order; Arabic is drawn in its display form.
            std::string info = loc->getWatchVideoText(FirebaseRemoteConfigController::CostOfVideo());
            WatchPanelInfo->language = loc->DrawnLanguage();
            WatchPanelInfo->text = LocalizationController::Displayed(info);
        }
    StartCoroutine(EnableWatchButtonCR());
    PopupSlide::Open(WatchPanel, false);
}

void ShopController::CloseWatchPanel() {
    if (shell) shell->ClosePanel(WatchPanel, currentScreen);
    PlaySwipe(sound.get());
    PopupSlide::Close(WatchPanel);
}

void ShopController::OnWatchButtonOnWatchClicked() {
    // Locked before the request, so a second tap cannot ask for another video meanwhile.
    DisableWatchButton();
    rewardedVideoSource = RewardedVideoSource::AfterShopPanelClosed;
    WatchRevardedVideo();
}

void ShopController::DisableWatchButton() {
    if (WatchPanelButton) WatchPanelButton->interactable = false;
    if (WatchPanelButtonIcon) WatchPanelButtonIcon->sprite = waitIcon;
}

void ShopController::EnableWatchButton() {
    if (WatchPanelButton) WatchPanelButton->interactable = true;
    if (WatchPanelButtonIcon) WatchPanelButtonIcon->sprite = watchIcon;
}

// Looks once per frame without a time limit; if an ad is ready already, the loop is skipped and
// the button unlocks at once.
Routine ShopController::EnableWatchButtonCR() {
    while (!MyAdManager::IsRewardedAdReady()) co_await NextFrame();
    EnableWatchButton();
}

namespace {
// Without a default case, a compiler's switch warning can point out a newly added result; a value
// outside the list gives "?".
const char* ResultName(AdManager::RewardedAdResult r) {
    switch (r) {
        case AdManager::RewardedAdResult::NotInitialized:
            return "NotInitialized";
        case AdManager::RewardedAdResult::NotLoaded:
            return "NotLoaded";
        case AdManager::RewardedAdResult::Rewarded:
            return "Rewarded";
        case AdManager::RewardedAdResult::Cancelled:
            return "Cancelled";
        case AdManager::RewardedAdResult::FailedToDisplay:
            return "FailedToDisplay";
        case AdManager::RewardedAdResult::FailedToLoad:
            return "FailedToLoad";
    }
    return "?";
}
}  // namespace

void ShopController::WatchRevardedVideo() {
    if (!MyAdManager::IsRewardedAdReady()) {
        Debug::Log("WatchRevardedVideo: no rewarded video ready, nothing shown");
        return;
    }
    // The payment itself goes through MyAdManager::RewardUser; this only tells the log why a
    // video paid nothing.
    MyAdManager::ShowRewardedAd([](AdManager::RewardedAdResult result) {
        if (result != AdManager::RewardedAdResult::Rewarded)
            Debug::Log(std::string("rewarded video ended ") + ResultName(result) + ", nothing paid");
    });
}

void ShopController::WatchRVForBooster(int r) {
    // Zero asks for a swap and any other number for a delete.
    rewardedVideoSource = r != 0 ? RewardedVideoSource::PauseMenuDelete : RewardedVideoSource::PauseMenuSwap;
    WatchRevardedVideo();
}

Routine ShopController::AnimateCoin(int coincount) { return FlyCoins(coincount, shoppositiononmainmenu); }
Routine ShopController::AnimateCoinForGamePlay(int coincount) {
    return FlyCoins(coincount, ShopButtonPosition);
}

Routine ShopController::DestroyLater(Node* node, float seconds) {
    co_await WaitSeconds(seconds);
    runtime().Destroy(node);
}

// A payout may arrive while a panel or a rewarded video's card is still on screen: the coins fly on
// a canvas of their own, drawn after every other (the ad networks' cards included), so the player
// sees them reach the balance. It has the game canvas's shape, so positions mean the same on both.
Node* ShopController::CoinLayer() {
    if (!_coinLayer) {
        Canvas* layer = Canvas::Create(runtime(), "CoinFlightCanvas");
        layer->sortingOrder = 30000;
        _coinLayer = layer->node();
    }
    return _coinLayer.get();
}

Routine ShopController::FlyCoins(int coincount, Node* target) {
    // The payout is stored before the coins fly, so that quitting or leaving the screen during the
    // flight loses nothing; the balance the player sees rises only as they land.
    Ref<GameDataController> data(this->data);
    if (data) data->CoinsCollected(coincount);
    co_await WaitSeconds(0.5f);
    // The running count is only for show: the balance shown changes once, at the end.
    auto shown = std::make_shared<float>(data ? static_cast<float>(data->credit()) : 0.f);
    if (sound) sound->PlaySoundFx("coinfirst");
    if (CoinImageWidth && target) {
        Node* layer = CoinLayer();
        // In the coin layer's units: on a landscape window its canvas is a letterboxed portrait,
        // narrower than the screen's width in pixels.
        const Canvas* canvas = layer->GetComponent<Canvas>();
        const int third =
            static_cast<int>((canvas ? canvas->size().x : static_cast<float>(Screen::width())) / 3);
        for (int i = 0; i < 9; ++i) {
            Node* coin = runtime().Instantiate(CoinImageWidth, nullptr);
            coin->SetParent(layer, false);
            coin->SetActive(true);
            const int x = runtime().random.Range(-third, third);
            const int y = runtime().random.Range(-third, third);
            coin->setLocalPosition({static_cast<float>(x), static_cast<float>(y), 0});
            coin->localScale = {1, 1, 1};
            const float step = static_cast<float>(coincount) / 9.f;
            Ref<ShopController> self(this);
            Ref<Text> label(CreditTextOnShopButton);
            Ref<SoundManager> sounds(sound);
            DOMove(coin, target->position(), 0.75f)
                .SetEase(Ease::InQuad)
                .OnComplete([self, label, coin, shown, step, sounds] {
                    if (sounds) sounds->PlayIncreaseCoin(0.75f);
                    if (auto* shop = self.get()) shop->StartCoroutine(shop->DestroyLater(coin, 0.1f));
                    *shown += step;
                    // Near the largest balance the single-precision count rounds past the int
                    // range: it is shown held inside it.
                    const double held =
                        std::min(static_cast<double>(*shown), double{std::numeric_limits<int32_t>::max()});
                    if (auto* t = label.get()) t->text = std::to_string(static_cast<int32_t>(held));
                });
            co_await NextFrame();
        }
    }
    co_await NextFrame();
    co_await WaitSeconds(1.f);
    if (data) {
        data->CoinsLanded(coincount);
        if (CreditTextOnShopButton) CreditTextOnShopButton->text = std::to_string(data->credit());
    }
}

}  // namespace vimo
