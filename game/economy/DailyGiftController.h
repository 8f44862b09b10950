#pragma once
// The daily gift of the main menu: once per server day the player picks one of three boxes, it
// opens on a random number of coins, and the player collects them or doubles them with a
// rewarded video. The day comes from the Date header of a web server (the address is a setting),
// never from the device clock; without a usable date nothing is offered and nothing is stored, so
// the next start tries again.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Tween.h"
#include "game/economy/DailyGiftRules.h"
#include "game/economy/EconomyShell.h"
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class AdsController;
class GameDataController;
class Node;
class ShopController;
class SoundManager;
class Text;

class DailyGiftController : public Cloneable<DailyGiftController, SingletonBehaviour<DailyGiftController>> {
  public:
    static constexpr const char* kLastDOYKey = "DR_LastDOY";
    static constexpr const char* kLastRewardDayKey = "DR_LastRewardDay";

    // Handed in by the scene's builders: the screens' hooks (the gift waits for the main menu and
    // holds Back while open), the shop that flies the coins and shows the double's video, the
    // rewarded videos that pay the double, the game data, and the sounds.
    std::shared_ptr<const EconomyShell> shell;
    Ref<ShopController> shop;
    Ref<AdsController> ads;
    Ref<GameDataController> data;
    Ref<SoundManager> sound;

    // ---- scene data
    Node* DailyGiftPanel = nullptr;  // its own image is the dimmer; child "BG" holds the content
    std::vector<Node*> Buttons;      // the three boxes; each has a Button, an Image and a lid "kapak"
    Node* CollectButton = nullptr;
    Node* DoubleCollectButton = nullptr;
    Node* CoinImagBig = nullptr;  // with the light rays "isik"
    Text* picktext = nullptr;
    Text* CongText = nullptr;
    Text* coincountText = nullptr;
    Text* DoublecoincountText = nullptr;

    // ---- state
    Node* selectedButton = nullptr;
    int credittoadd = 0;
    Tween b1, b2, b3;
    dailygift::UtcDateTime currentDate = dailygift::UtcDateTime::MinValue();

    void Start() override;

    Routine CheckDailyGift();
    Routine GetNistTimeWithWWW();
    void animateButtons();
    void OpenDailyGiftPanel();
    void CloseDailyGiftPanel();
    void SelectDailyGift(int index);
    Routine animateSelectedButton(int buttonindex);
    void Collect();
    void OnDailyGiftWatch2XButtonClicked();
    int getRandomCredit();

  private:
    void ShowCollectButton(Node* button);
    Color _dimmerColor{0, 0, 0, 0.5f};
};

}  // namespace vimo
