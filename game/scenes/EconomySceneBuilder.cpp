#include "game/scenes/EconomySceneBuilder.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/GameDataController.h"
#include "game/board/LevelManager.h"
#include "game/common/Collaborators.h"
#include "game/common/LocalizationController.h"
#include "game/common/PanelKit.h"
#include "game/common/SoundManager.h"
#include "game/common/Theme.h"
#include "game/economy/AdsController.h"
#include "game/economy/DailyGiftController.h"
#include "game/economy/EconomyLook.h"
#include "game/economy/EconomyPanels.h"
#include "game/economy/EconomySettings.h"
#include "game/economy/EconomyShell.h"
#include "game/economy/InGameWatchButton.h"
#include "game/economy/OtherGamesPanel.h"
#include "game/economy/RateController.h"
#include "game/economy/ShopController.h"
#include "game/economy/ShopSceneBuilder.h"
#include "game/economy/WatchButtonController.h"
#include "game/shell/GameUIManager.h"
#include "game/shell/SettingsController.h"
#include "game/shell/SettingsPanelBuilder.h"
#include "game/shell/ThemeManager.h"
#include "game/shell/ThemePanelBuilder.h"

namespace vimo {

using namespace panelkit;

namespace {

Button* ButtonNamed(Node* canvas, const char* name) {
    Node* n = canvas->FindDeep(name);
    return n ? n->GetComponent<Button>() : nullptr;
}

void OnClick(Node* canvas, const char* name, std::function<void()> action) {
    if (Button* b = ButtonNamed(canvas, name)) b->onClick.AddListener(std::move(action));
}

void WireShop(Runtime& rt, Node* canvas, ShopController* shop, EconomyLook& look) {
    ShopSceneBuilder::BuildShopContent(rt, shop, &look);
    ShopSceneBuilder::BuildWatchPanel(rt, canvas, shop, &look);
    shop->ShopButtonPosition = canvas->FindDeep("ShopButtonPosition");
    if (Node* shopButton = canvas->FindDeep("ShopButton"))
        if (Node* credit = shopButton->Find("CreditText"))
            shop->CreditTextOnShopButton = credit->GetComponent<Text>();
    // On the main menu the coins fly to the menu's shop button.
    Node* menuShop = canvas->FindDeep("MainMenuShopButton");
    shop->shoppositiononmainmenu = menuShop ? menuShop : shop->ShopButtonPosition;
    Ref<ShopController> owner(shop);
    OnClick(canvas, "MainMenuShopButton", [owner] {
        if (owner) owner->OpenShopOnMainMenu();
    });
    // The gameplay shop button is the first "ShopButton" found: the one holding the coin spot.
    if (Node* spot = shop->ShopButtonPosition)
        if (Button* b = spot->parent() ? spot->parent()->GetComponent<Button>() : nullptr)
            b->onClick.AddListener([owner] {
                if (owner) owner->OpenShopOnGameplay();
            });
}

void HandToThemes(const EconomyLook& look, ThemeManager& t) {
    t.ShopHeader = look.ShopHeader;
    t.WatchPanelWatchButton = look.WatchPanelWatchButton;
    t.WatchPanelCloseButton = look.WatchPanelCloseButton;
    t.DailygiftHeader = look.DailygiftHeader;
    t.DailyGiftButton = look.DailyGiftButton;
    t.DailyGift2xButton = look.DailyGift2xButton;
    t.RateHeader = look.RateHeader;
    t.RateButton1 = look.RateButton1;
    t.RateButton2 = look.RateButton2;
}

}  // namespace

std::shared_ptr<EconomyShell> EconomySceneBuilder::Hooks(GameUIManager* ui) {
    auto hooks = std::make_shared<EconomyShell>();
    Ref<GameUIManager> u(ui);
    EconomyShell& h = *hooks;
    h.IsActiveScreen = [u](Screens screen) { return u && u->ActiveScreen == screen; };
    h.OpenPanel = [u](Node* panel, Screens screen, std::function<void()> close) {
        if (!u) return Screens::WelcomeScreen;
        const Screens before = u->ActiveScreen;
        u->OpenPanel(panel, screen, std::move(close));
        return before;
    };
    h.ClosePanel = [u](Node* panel, Screens otherwise) {
        if (u && !u->PanelClosed(panel)) u->ActiveScreen = otherwise;
    };
    h.HoldBack = [u](bool held) {
        if (u) u->backButtonDisabled = held;
    };
    h.ScaleUp = [u](Node* n) {
        if (u) u->ScaleUp(n);
    };
    h.ScaleDown = [u](Node* n) {
        if (u) u->ScaleDown(n);
    };
    h.HideReachLevelText = [u] {
        if (u && u->BackBoardPanelButtonDisableText)
            u->BackBoardPanelButtonDisableText->node()->SetActive(false);
    };
    return hooks;
}

Node* EconomySceneBuilder::BuildInGameWatchButton(Runtime& rt, Node* gameplay, ThemeManager* themes) {
    // The button's own image only catches the tap; the pill under the icons takes the theme.
    Button* b = MakeButton(rt, gameplay, "GamePlayVideoButton", {0, 840}, {220, 110}, Color{1, 1, 1, 0});
    Image* face = Decoration(Stretch(rt, b->node(), "GamePlayVideoButtonBackground"),
                             Color::FromRGBA8(90, 180, 90), Sprite::File("icons/button_pill.svg"));
    // The ring around the icon that fills while the offer lasts.
    Node* ring = Make(rt, b->node(), "Image", {-70, 0}, {90, 90});
    Image* fill = Decoration(ring, Color{1, 1, 1, 0.6f}, Sprite::Ring(0.16f));
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Radial360;
    fill->fillAmount = 0;
    Image* icon = Decoration(Make(rt, b->node(), "GamePlayVideoButtonIcon", {-70, 0}, {56, 56}),
                             Color::white(), Sprite::File("icons/play.svg"));
    Text* cost = Label(rt, b->node(), "GamePlayVideoButtonCost", "", 40, {30, 0}, {110, 80});
    cost->color = Color::white();
    Image* coin = Decoration(Make(rt, b->node(), "GamePlayVideoButtonCoinIcon", {85, 0}, {44, 44}),
                             Color::white(), Sprite::File("icons/coin.svg"));
    if (themes) {
        themes->GamePlayVideoButtonBackground = face;
        themes->GamePlayVideoButtonIcon = icon;
        themes->GamePlayVideoButtonCoinIcon = coin;
        themes->GamePlayVideoButtonCost = cost;
    }
    auto* watch = b->node()->AddComponent<InGameWatchButton>();
    watch->button = b;
    watch->fill = fill;
    Ref<InGameWatchButton> self(watch);
    b->onClick.AddListener([self] {
        if (self) self->WatchvideoInGame();
    });
    return b->node();
}

Node* EconomySceneBuilder::BuildOtherGames(Runtime& rt, Node* canvas) {
    Node* page = Stretch(rt, canvas, "OtherGamesPanel");
    // Hidden while it is filled in: the page wakes, and binds its buttons, when first shown.
    page->SetActive(false);
    page->AddComponent<Image>()->color = Color::FromRGBA8(250, 246, 238);
    Text* title = Label(rt, page, "TitleText", "other_games_title", 72, {0, 780}, {900, 140});
    title->fontRole = FontRole::Title;
    auto* panel = page->AddComponent<OtherGamesPanel>();
    const auto& games = EconomySettings::Current().otherGames;
    for (size_t i = 0; i < games.size(); ++i) {
        const auto& g = games[i];
        const Color color = Theme::ParseColor(g.color).value_or(Color::FromRGBA8(108, 99, 255));
        Button* b = MakeButton(rt, page, "OtherGame_" + g.name, {0, 520.f - 230.f * static_cast<float>(i)},
                               {820, 190}, color);
        b->node()->GetComponent<Image>()->sprite = Sprite::File("icons/button_pill.svg");
        Text* t = Label(rt, b->node(), "Text", "", 56, {}, {780, 170});
        t->text = g.title;
        t->color = Color::white();
        panel->gameButtons.push_back(b);
        panel->gameNames.push_back(g.name);
    }
    // Above the banner's 170 units at the bottom of the screen.
    Button* back =
        MakeButton(rt, page, "OtherGamesBackButton", {0, -640}, {460, 150}, Color::FromRGBA8(60, 60, 70));
    back->node()->GetComponent<Image>()->sprite = Sprite::File("icons/button_pill.svg");
    Label(rt, back->node(), "Text", "other_games_back", 48, {}, {440, 140})->color = Color::white();
    panel->backButton = back;
    return page;
}

void EconomySceneBuilder::Build(Runtime& rt, Node* canvas, ThemeManager* themes,
                                const std::function<void(EconomyShell&)>& adjustShell) {
    // Built inside the scene's build, the components may not be awake yet: they are found in the
    // scene, not through their instances.
    auto* ui = rt.FindObjectOfType<GameUIManager>(true);
    auto* shop = rt.FindObjectOfType<ShopController>(true);
    auto* ads = rt.FindObjectOfType<AdsController>(true);
    auto* sound = Collaborators::LongLived<SoundManager>(rt);
    auto* data = Collaborators::LongLived<GameDataController>(rt);
    Collaborators need("the main scene's economy");
    // What the economy asks of the screens, answered by this scene's screen manager. Without one
    // the economy's components go without and are named below.
    std::shared_ptr<EconomyShell> hooks;
    if (ui) {
        hooks = Hooks(ui);
        if (adjustShell) adjustShell(*hooks);
        hooks->Check("the main scene");
    }
    if (shop) shop->shell = hooks;
    if (ads) ads->shell = hooks;
    EconomyLook look;

    if (shop) WireShop(rt, canvas, shop, look);
    // Kept across scene loads; a later copy removes itself.
    rt.CreateNode("WatchButtonController")->AddComponent<WatchButtonController>();
    // The surviving one counts for this scene's game from now on.
    auto* pacing = Collaborators::LongLived<WatchButtonController>(rt);
    pacing->gameData = data;
    pacing->shell = hooks;
    if (Node* gameplay = canvas->FindDeep("GamePlayPanel")) {
        Node* watch = BuildInGameWatchButton(rt, gameplay, themes);
        auto* button = watch->GetComponent<InGameWatchButton>();
        button->shell = hooks;
        button->shop = shop;
        button->pacing = pacing;
        need.Of(
            "InGameWatchButton",
            {{"shell", bool(button->shell)}, {"shop", bool(button->shop)}, {"pacing", bool(button->pacing)}});
        if (ui) {
            ui->CostofVideoOnWatchButton = watch->FindDeep("GamePlayVideoButtonCost")->GetComponent<Text>();
            // The screen manager takes the button away on its own steps (a booster's pick, home).
            Ref<InGameWatchButton> buttonRef(button);
            ui->HideWatchButtonInGame = [buttonRef] {
                if (buttonRef) buttonRef->HideNow();
            };
        }
        // AdsController's MainUIPanel stays empty: the gameplay layout already keeps the banner's
        // 170 units free at the bottom, and raising its lower edge again would push the top row
        // off the screen.
    }

    DailyGiftController* gift = EconomyPanels::BuildDailyGift(rt, canvas, &look);
    gift->shell = hooks;
    need.Of("DailyGiftController", {{"shell", bool(gift->shell)},
                                    {"shop", bool(gift->shop)},
                                    {"ads", bool(gift->ads)},
                                    {"data", bool(gift->data)},
                                    {"sound", bool(gift->sound)}});
    Ref<DailyGiftController> giftRef(gift);
    AdsController::DailyGiftCreditToAdd = [giftRef] { return giftRef ? giftRef->credittoadd : 0; };

    // A scene without a theme manager of its own gets one here, with nothing handed to it.
    ThemeManager* given = themes;
    if (!themes) themes = ThemePanelBuilder::Build(rt, canvas);
    // The app builds the theme panel before the screen manager and the shop: they come now.
    if (!themes->ui) themes->ui = ui;
    if (!themes->data) themes->data = data;
    if (!themes->sound) themes->sound = sound;
    if (!themes->shop) themes->shop = shop;
    need.Of("ThemeManager", {{"ui", bool(themes->ui)},
                             {"data", bool(themes->data)},
                             {"sound", bool(themes->sound)},
                             {"shop", bool(themes->shop)}});
    Ref<ThemeManager> themesRef(themes);
    OnClick(canvas, "MainMenuThemeButton", [themesRef] {
        if (themesRef) themesRef->OpenThemePanel();
    });

    SettingsController* settings = SettingsPanelBuilder::Build(rt, canvas, themes);
    Node* others = BuildOtherGames(rt, canvas);
    auto* othersPanel = others->GetComponent<OtherGamesPanel>();
    othersPanel->sound = sound;
    Ref<OtherGamesPanel> othersRef(othersPanel);
    Ref<SoundManager> soundRef(sound);
    if (settings->otherGamesButton)
        settings->otherGamesButton->onClick.AddListener([othersRef, soundRef] {
            if (soundRef) soundRef->PlayButtonClick();
            if (othersRef) othersRef->EnablePage(true);
        });
    Ref<SettingsController> settingsRef(settings);
    OnClick(canvas, "MainMenuSettingsButton", [settingsRef] {
        if (settingsRef) settingsRef->OpenSettingsPanel();
    });

    RateController* rate = EconomyPanels::BuildRate(rt, canvas, &look);
    rate->shell = hooks;
    // The scene's own theme manager recolours the economy's panels with the rest of the scene.
    if (given) HandToThemes(look, *given);
    settings->rate = rate;
    need.Of("SettingsController", {{"ui", bool(settings->ui)},
                                   {"sound", bool(settings->sound)},
                                   {"localization", bool(settings->localization)},
                                   {"shop", bool(settings->shop)},
                                   {"rate", bool(settings->rate)}})
        .Of("OtherGamesPanel", {{"sound", bool(othersPanel->sound)}})
        .Of("RateController", {{"shell", bool(rate->shell)},
                               {"sound", bool(rate->sound)},
                               {"localization", bool(rate->localization)}})
        .Of("EconomySceneBuilder", {{"ShopController", shop != nullptr}, {"GameUIManager", ui != nullptr}});
    need.ThrowIfMissing();

    Ref<RateController> rateRef(rate);
    ui->openRatePanel = [rateRef] {
        if (rateRef) rateRef->OpenRatePanel();
    };
    ui->SetCloseOperation(Screens::SettingsPanel, [settingsRef, othersRef] {
        // The other-games page lies over the settings: Back takes it away first.
        if (othersRef && othersRef->node()->activeSelf())
            othersRef->EnablePage(false);
        else if (settingsRef)
            settingsRef->CloseSettingsPanel();
    });
    ui->SetCloseOperation(Screens::RatePanel, [rateRef] {
        if (rateRef) rateRef->CloseRatePanel();
    });
    Ref<ShopController> shopRef(shop);
    ui->SetCloseOperation(Screens::WatchPanel, [shopRef] {
        if (shopRef) shopRef->CloseWatchPanel();
    });
    ui->SetCloseOperation(Screens::ThemePanel, [themesRef] {
        if (themesRef) themesRef->CloseThemePanel();
    });
}

}  // namespace vimo
