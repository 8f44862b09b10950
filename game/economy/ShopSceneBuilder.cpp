#include "game/economy/ShopSceneBuilder.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/ShopController.h"
#include "game/ui/LocalizedText.h"

namespace vimo {

namespace {

Node* Make(Runtime& rt, Node* parent, const std::string& name, Vec2 pos, Vec2 size) {
    Node* n = rt.CreateNode(name, parent);
    n->anchoredPosition = pos;
    n->sizeDelta = size;
    return n;
}

Text* Label(Runtime& rt, Node* parent, const std::string& name, const std::string& key, float fontSize,
            Vec2 pos, Vec2 size) {
    Node* n = Make(rt, parent, name, pos, size);
    auto* t = n->AddComponent<Text>();
    t->fontSize = fontSize;
    if (!key.empty()) {
        auto* loc = n->AddComponent<LocalizedText>();
        loc->key = key;
    }
    return t;
}

Button* MakeButton(Runtime& rt, Node* parent, const std::string& name, Vec2 pos, Vec2 size, Color color) {
    Node* n = Make(rt, parent, name, pos, size);
    n->AddComponent<Image>()->color = color;
    return n->AddComponent<Button>();
}

}  // namespace

void ShopSceneBuilder::BuildShopContent(Runtime& rt, ShopController* shop) {
    if (!shop || !shop->ShopPanel) return;
    Node* bg = shop->ShopPanel->Find("BG");
    if (!bg) return;
    Label(rt, bg, "ShopHeader", "shop_title", 64, {0, 470}, {600, 100});
    Label(rt, bg, "FreeCoinsText", "game_free_coins", 48, {0, 100}, {700, 80});
    // The picture every flying coin is copied from; it is never shown itself.
    Node* coin = Make(rt, bg, "CoinImageWidth", {0, 0}, {80, 80});
    auto* img = Image::AddDecoration(coin);
    img->color = Color::FromRGBA8(250, 200, 40);
    img->sprite.kind = Sprite::Kind::Disc;
    coin->SetActive(false);
    shop->CoinImageWidth = coin;
}

Node* ShopSceneBuilder::BuildWatchPanel(Runtime& rt, Node* parent, ShopController* shop) {
    Node* root = rt.CreateNode("WatchPanel", parent);
    root->anchorMin = {0, 0};
    root->anchorMax = {1, 1};
    root->sizeDelta = {0, 0};
    root->AddComponent<Image>()->color = {0, 0, 0, 0};
    Node* bg = Make(rt, root, "BG", {0, 2000}, {900, 800});
    bg->AddComponent<Image>()->color = Color::FromRGBA8(250, 246, 238);
    Label(rt, bg, "WatchHeader", "watch_title", 64, {0, 300}, {600, 100});
    Text* info = Label(rt, bg, "WatchPanelInfo", "", 44, {0, 80}, {780, 200});
    info->wrap = true;
    Button* watch =
        MakeButton(rt, bg, "WatchPanelWatchButton", {0, -200}, {420, 140}, Color::FromRGBA8(90, 180, 90));
    Node* icon = Make(rt, watch->node(), "Icon", {-140, 0}, {80, 80});
    Image* iconImage = Image::AddDecoration(icon);
    Label(rt, watch->node(), "Text", "watch_button", 44, {40, 0}, {260, 100});
    Button* close =
        MakeButton(rt, bg, "WatchPanelCloseButton", {380, 330}, {100, 100}, Color::FromRGBA8(60, 60, 70));
    root->SetActive(false);

    if (shop) {
        shop->WatchPanel = root;
        shop->WatchPanelInfo = info;
        shop->WatchPanelButton = watch;
        shop->WatchPanelButtonIcon = iconImage;
        shop->watchIcon = Sprite::Solid();
        shop->waitIcon = Sprite::Solid();
        shop->waitIcon.name = "wait";
        shop->watchIcon.name = "watch";
    }
    watch->onClick.AddListener([] {
        if (auto* s = ShopController::instance.get()) s->OnWatchButtonOnWatchClicked();
    });
    close->onClick.AddListener([] {
        if (auto* s = ShopController::instance.get()) s->CloseWatchPanel();
    });
    return root;
}

}  // namespace vimo
