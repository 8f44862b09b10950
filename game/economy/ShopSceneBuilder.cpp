#include "game/economy/ShopSceneBuilder.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/PanelKit.h"
#include "game/economy/ShopController.h"
#include "game/shell/ThemeManager.h"

namespace vimo {

using namespace panelkit;

namespace {
const Color kHeader = Color::FromRGBA8(124, 131, 253);
const Color kInk = Color::FromRGBA8(60, 50, 45);

// The title band across the top of a card, in the panels' header colour.
Image* Header(Runtime& rt, Node* bg, const std::string& name, const std::string& key, float y) {
    Node* band = Make(rt, bg, name, {-60, y}, {780, 150});
    auto* image = band->AddComponent<Image>();
    image->color = kHeader;
    Text* t = Label(rt, band, "TitleText", key, 60, {}, {740, 140});
    t->fontRole = FontRole::Title;
    t->color = Color::white();
    return image;
}

Button* CloseButton(Runtime& rt, Node* bg, const std::string& name, Vec2 pos) {
    Button* b = MakeButton(rt, bg, name, pos, {110, 110}, kHeader);
    b->node()->GetComponent<Image>()->sprite = Sprite::File("icons/close.svg");
    return b;
}
}  // namespace

void ShopSceneBuilder::BuildShopContent(Runtime& rt, ShopController* shop, ThemeManager* themes) {
    if (!shop || !shop->ShopPanel) return;
    Node* bg = shop->ShopPanel->Find("BG");
    if (!bg) return;
    const float top = bg->sizeDelta.y / 2 - 85;
    Image* header = Header(rt, bg, "ShopHeader", "shop_title", top);
    if (themes) themes->ShopHeader = header;
    // The puzzle's card comes with a plain close button: it takes the header's place and look.
    if (Node* close = bg->Find("CloseButton")) {
        close->anchoredPosition = {bg->sizeDelta.x / 2 - 65, top};
        close->sizeDelta = {110, 110};
        if (auto* img = close->GetComponent<Image>()) {
            img->sprite = Sprite::File("icons/close.svg");
            img->color = kHeader;
        }
    }
    Node* big = Make(rt, bg, "ShopCoin", {0, 120}, {260, 260});
    Decoration(big, Color::white(), Sprite::File("icons/coin.svg"));
    Text* info = Label(rt, bg, "FreeCoinsText", "game_free_coins", 56, {0, -110}, {780, 120});
    info->color = kInk;
    // The picture every flying coin is copied from; it is never shown itself.
    Node* coin = Make(rt, bg, "CoinImageWidth", {0, 0}, {80, 80});
    Decoration(coin, Color::white(), Sprite::File("icons/coin.svg"));
    coin->SetActive(false);
    shop->CoinImageWidth = coin;
}

Node* ShopSceneBuilder::BuildWatchPanel(Runtime& rt, Node* parent, ShopController* shop,
                                        ThemeManager* themes) {
    Node* root = ModalPanel(rt, parent, "WatchPanel", {900, 800});
    Node* bg = root->Find("BG");
    Header(rt, bg, "WatchHeader", "watch_title", 315);
    Text* info = Label(rt, bg, "WatchPanelInfo", "", 48, {0, 60}, {780, 220});
    info->wrap = true;
    info->color = kInk;
    Button* watch = MakeButton(rt, bg, "WatchPanelWatchButton", {0, -220}, {460, 150}, kHeader);
    watch->node()->GetComponent<Image>()->sprite = Sprite::File("icons/button_pill.svg");
    Node* icon = Make(rt, watch->node(), "Icon", {-150, 0}, {80, 80});
    Image* iconImage = Decoration(icon, Color::white());
    Label(rt, watch->node(), "Text", "watch_button", 48, {45, 0}, {300, 120})->color = Color::white();
    Button* close = CloseButton(rt, bg, "WatchPanelCloseButton", {385, 315});
    root->SetActive(false);
    if (themes) {
        themes->WatchPanelWatchButton = watch->node()->GetComponent<Graphic>();
        themes->WatchPanelCloseButton = close->node()->GetComponent<Graphic>();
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
        iconImage->sprite = shop->waitIcon;
    }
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
