/*
 * Assembles the shop panel's content and the watch panel from the panel kit's pieces and hands the
 * parts that matter later to the ShopController. BuildShopContent fills a ShopPanel that must
 * already exist with a child "BG", while BuildWatchPanel makes its own root and also works without
 * a shop. Afterwards the controller copies CoinImageWidth for its coin flights, writes the offer
 * into WatchPanelInfo and swaps the two icons on the watch button.
 */
#include "game/economy/ShopSceneBuilder.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/PanelKit.h"
#include "game/economy/EconomyLook.h"
#include "game/economy/ShopController.h"

namespace vimo {

using namespace panelkit;

namespace {
const Color kHeader = Color::FromRGBA8(124, 131, 253);
const Color kInk = Color::FromRGBA8(60, 50, 45);

// One height for the title band and the close buttons set on it, so that they stay matched.
constexpr float kBand = 150;

// The title band across the top of a card, in the panels' header colour.
Image* Header(Runtime& rt, Node* bg, const std::string& name, const std::string& key) {
    Text* t = Label(rt, bg, "TitleText", key, 60);
    return HeaderBand(rt, bg, name, kBand, kHeader, t);
}
}  // namespace

void ShopSceneBuilder::BuildShopContent(Runtime& rt, ShopController* shop, EconomyLook* look) {
    // Without the panel or its card nothing is built and CoinImageWidth is not set; FlyCoins then
    // skips the flight but still pays.
    if (!shop || !shop->ShopPanel) return;
    Node* bg = shop->ShopPanel->Find("BG");
    if (!bg) return;
    // The card holds no more than the coin and its line: it is no taller than they need.
    bg->sizeDelta.y = 760;
    Image* header = Header(rt, bg, "ShopHeader", "shop_title");
    if (look) look->ShopHeader = header;
    // The puzzle's card comes with a plain close button: it takes its place on the header.
    if (Node* close = bg->Find("CloseButton"))
        HeaderCloseButton(rt, bg, "CloseButton", kBand, kHeader, close);
    Node* big = Make(rt, bg, "ShopCoin", {0, 20}, {260, 260});
    Decoration(big, Color::white(), Sprite::File("icons/coin.svg"));
    Text* info = Label(rt, bg, "FreeCoinsText", "game_free_coins", 56, {0, -210}, {780, 120});
    info->color = kInk;
    // The picture every flying coin is copied from; it is never shown itself.
    Node* coin = Make(rt, bg, "CoinImageWidth", {0, 0}, {80, 80});
    Decoration(coin, Color::white(), Sprite::File("icons/coin.svg"));
    // FlyCoins switches each copy on itself, so the template can stay off.
    coin->SetActive(false);
    shop->CoinImageWidth = coin;
}

Node* ShopSceneBuilder::BuildWatchPanel(Runtime& rt, Node* parent, ShopController* shop, EconomyLook* look) {
    Node* root = ModalPanel(rt, parent, "WatchPanel", {900, 800});
    Node* bg = root->Find("BG");
    Header(rt, bg, "WatchHeader", "watch_title");
    // OpenWatchPanel writes the sentence on each opening, when a localization is set; its length
    // differs by language, hence the wrapping.
    Text* info = Label(rt, bg, "WatchPanelInfo", "", 48, {0, 60}, {780, 220});
    info->wrap = true;
    info->color = kInk;
    Button* watch = MakePillButton(rt, bg, "WatchPanelWatchButton", {0, -220}, {460, 150}, kHeader);
    Node* icon = Make(rt, watch->node(), "Icon", {-150, 0}, {80, 80});
    Image* iconImage = Decoration(icon, Color::white(), Sprite::File("icons/play.svg"));
    Text* caption = Label(rt, watch->node(), "Text", "watch_button", 48, {45, 6}, {300, 120});
    caption->color = Color::white();
    caption->fontStyle = FontStyle::Bold;
    Button* close = HeaderCloseButton(rt, bg, "WatchPanelCloseButton", kBand, kHeader);
    root->SetActive(false);
    if (look) {
        look->WatchPanelWatchButton = watch->node()->GetComponent<Graphic>();
        look->WatchPanelCloseButton = close->node()->GetComponent<Graphic>();
    }

    if (shop) {
        shop->WatchPanel = root;
        shop->WatchPanelInfo = info;
        shop->WatchPanelButton = watch;
        shop->WatchPanelButtonIcon = iconImage;
        shop->watchIcon = Sprite::File("icons/play.svg");
        shop->waitIcon = Sprite::File("icons/lock.svg");
        shop->waitIcon.name = "wait";
        shop->watchIcon.name = "watch";
        // The button starts with the waiting picture; EnableWatchButton puts watchIcon here once a
        // rewarded ad is ready.
        iconImage->sprite = shop->waitIcon;
    }
    // The listeners hold a Ref and test it instead of keeping the raw pointer, so a tap does
    // nothing when no shop was passed or the shop is gone.
    Ref<ShopController> owner(shop);
    watch->onClick.AddListener([owner] {
        if (owner) owner->OnWatchButtonOnWatchClicked();
    });
    close->onClick.AddListener([owner] {
        if (owner) owner->CloseWatchPanel();
    });
    return root;
}

}  // namespace vimo
