#pragma once
// The shop: its panel, the watch panel that offers a video for coins once the shop closes, the one
// entry point that plays a rewarded video (with the reason remembered for the payment), and the
// flying coins that add a reward to the balance.
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Sprite.h"
#include "game/common/Screens.h"
#include "game/economy/EconomyShell.h"
#include "game/economy/RewardedVideoSource.h"
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class Button;
class GameDataController;
class LocalizationController;
class SoundManager;
class Image;
class Node;
class Text;

class ShopController : public Cloneable<ShopController, SingletonBehaviour<ShopController>> {
  public:
    // Handed in by the scene's builder: the screens' hooks that stack the panels, the game data the
    // coins are paid into, the sounds, and the languages of the watch panel's sentence.
    std::shared_ptr<const EconomyShell> shell;
    Ref<GameDataController> data;
    Ref<SoundManager> sound;
    Ref<LocalizationController> localization;

    // The last one woken takes `instance` (a scene reload brings a fresh shop).
    void Awake() override;

    // ---- scene data
    Node* ShopPanel = nullptr;
    Node* ShopButtonPosition = nullptr;  // flying coins fly to it in play
    Node* CoinImageWidth = nullptr;      // copied for every flying coin
    Node* WatchPanel = nullptr;
    Text* WatchPanelInfo = nullptr;
    Button* WatchPanelButton = nullptr;
    Image* WatchPanelButtonIcon = nullptr;
    Text* CreditTextOnShopButton = nullptr;
    Screens currentScreen = Screens::WelcomeScreen;
    RewardedVideoSource rewardedVideoSource = RewardedVideoSource::InGame;
    Sprite watchIcon, waitIcon;
    Node* shoppositiononmainmenu = nullptr;

    void OpenShopOnMainMenu();
    void OpenShopOnGameplay();
    void OpenShopPanel();
    void CloseShopPanel();
    void OpenWatchPanel();
    void CloseWatchPanel();
    void OnWatchButtonOnWatchClicked();
    void DisableWatchButton();
    void EnableWatchButton();
    // Waits frame by frame for a rewarded ad, then lets the watch button be tapped. Keeps waiting
    // after the panel has closed.
    Routine EnableWatchButtonCR();
    // Plays a rewarded video when one is ready; the caller has set rewardedVideoSource first.
    void WatchRevardedVideo();
    // r != 0: a free Delete, 0: a free Swap.
    void WatchRVForBooster(int r);
    // Coins fly to the main menu's shop spot (AnimateCoin) or to the gameplay shop button, and the
    // balance grows by `coincount` only when the flight is over.
    Routine AnimateCoin(int coincount);
    Routine AnimateCoinForGamePlay(int coincount);

  private:
    Routine FlyCoins(int coincount, Node* target);
    Routine DestroyLater(Node* node, float seconds);
    Node* CoinLayer();

    Ref<Node> _coinLayer;
};

}  // namespace vimo
