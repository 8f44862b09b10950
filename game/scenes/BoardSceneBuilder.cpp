#include "game/scenes/BoardSceneBuilder.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/RadialLayout.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILineRenderer.h"
#include "game/board/BoardItem.h"
#include "game/board/BoardManager.h"
#include "game/board/BoardShell.h"
#include "game/board/BurstAnimationController.h"
#include "game/board/GameDataController.h"
#include "game/board/LevelManager.h"
#include "game/board/SlotMarkers.h"
#include "game/board/TraceManager.h"
#include "game/common/Collaborators.h"
#include "game/common/LocalizationController.h"
#include "game/common/LocalizedText.h"
#include "game/common/PanelKit.h"
#include "game/common/SoundManager.h"
#include "game/crosspromo/CrossPromoBuilder.h"
#include "game/economy/AdsController.h"
#include "game/economy/EconomyShell.h"
#include "game/economy/ShopController.h"
#include "game/scenes/EconomySceneBuilder.h"
#include "game/shell/ClaimButtonController.h"
#include "game/shell/GameUIManager.h"
#include "game/shell/ThemeManager.h"
#include "game/shell/TimerUtility.h"
#include "services/analytics/AdjustEventManager.h"
#include "services/analytics/FraudPreventionHelper.h"
#include "services/leaderboards/LeaderBoardManager.h"
#include "services/notifications/LocalNotificationController.h"

namespace vimo {

using namespace panelkit;

namespace {

const Color kInk = Color::FromRGBA8(61, 58, 92);
const Color kGo = Color::FromRGBA8(90, 180, 90);
const Color kStop = Color::FromRGBA8(210, 95, 90);
const Color kHeader = Color::FromRGBA8(124, 131, 253);

// A label whose text comes from the language tables under `key` (and follows a change of language).
Text* Localized(Runtime& rt, Node* parent, const std::string& name, const std::string& key, float fontSize,
                Vec2 pos, Vec2 size, bool wrap = false) {
    Text* t = Label(rt, parent, name, key, fontSize, pos, size);
    t->color = kInk;
    t->wrap = wrap;
    return t;
}

// A raised pill of `color` with a localized bold white caption.
Button* PillButton(Runtime& rt, Node* parent, const std::string& name, Vec2 pos, Vec2 size, Color color,
                   const std::string& key) {
    Button* b = MakePillButton(rt, parent, name, pos, size, color);
    Text* caption = Localized(rt, b->node(), "Text", key, size.y * 0.36f, {0, size.y * 0.04f}, size);
    caption->color = Color::white();
    caption->fontStyle = FontStyle::Bold;
    return b;
}

// The gameplay screen is laid out from the centre of the 1920-unit-tall reference canvas. A piece
// pinned to the top (edge 1) or the bottom (edge 0) keeps its distance from that edge, so that on a
// taller canvas the top bar stays at the top and the booster row just above the banner, while the
// board stays in the middle.
void PinToEdge(Node* n, float edge) {
    constexpr float kReferenceHeight = 1920;
    n->anchorMin.y = n->anchorMax.y = edge;
    n->anchoredPosition.y -= (edge - 0.5f) * kReferenceHeight;
}

Node* SlotGrid(Runtime& rt, Node* container, int side, std::vector<Node*>& markers) {
    Node* grid = Stretch(rt, container, "Grid" + std::to_string(side) + "X" + std::to_string(side));
    AddSlotMarkers(rt, grid, side, markers);
    return grid;
}

// The ball: a disc (the one raycast target), the selection ring behind the label, the label and
// the coin child.
Node* BallTemplate(Runtime& rt, Node* parent, const std::string& name) {
    Node* ball = Make(rt, parent, name, {}, {150, 150});
    auto* disc = ball->AddComponent<Image>();
    disc->sprite = Sprite::Disc();
    Node* ring = Stretch(rt, ball, "InnerCircle");
    Image* ringImage = Decoration(ring, {1, 1, 1, 0.75f}, Sprite::Disc());
    Text* label = AddText(rt, ball, "Text", "2", 64);
    label->node()->anchorMin = {0, 0};
    label->node()->anchorMax = {1, 1};
    label->node()->sizeDelta = {0, 0};
    label->color = Color::white();
    label->fontStyle = FontStyle::Bold;
    Node* coin = Make(rt, ball, "coin", {0, -55}, {45, 45});
    Decoration(coin, Color::white(), Sprite::File("icons/coin.svg"));
    coin->SetActive(false);
    auto* item = ball->AddComponent<BoardItem>();
    item->amountofUI = label;
    item->innerCircle = ringImage;
    item->coin = coin;
    item->DefaultImage = Sprite::Disc();
    item->KImage = Sprite::Disc();
    item->KImage.name = "KDisc";
    return ball;
}

// A raised disc `diameter` wide in `face`, with `icon` in `iconColor` in it.
Button* DiscButton(Runtime& rt, Node* parent, const std::string& name, Vec2 pos, float diameter, Color face,
                   const char* icon, Color iconColor) {
    Button* b = MakeButton(rt, parent, name, pos, {diameter, diameter * 1.08f}, face);
    b->node()->GetComponent<Image>()->sprite = Sprite::File("icons/button_disc.svg");
    b->pressScale = 0.93f;
    Decoration(Make(rt, b->node(), "Icon", {0, diameter * 0.04f}, {diameter * 0.46f, diameter * 0.46f}),
               iconColor, Sprite::File(icon));
    return b;
}

// A booster: a disc with its icon, its lock laid over the face while it is locked, its price on a
// tag across the lower rim and its name under it. Everything stays within 130 units under the
// button's centre, clear of the banner below the booster row.
Button* BoosterButton(Runtime& rt, Node* parent, const std::string& name, Vec2 pos, const char* icon,
                      const std::string& nameKey, const Theme& theme) {
    const Color color = theme.GamePlayBoosterButtonsBackground;
    Button* b = DiscButton(rt, parent, name, pos, 150, color, icon, theme.GamePlayBoosterButtonsIcon);
    // Opaque, so no part of the icon shows through the lock.
    Node* lock = Make(rt, b->node(), "LockPanel", {0, 6}, {150, 150});
    Decoration(lock, Color{0.24f, 0.23f, 0.36f, 1}, Sprite::Disc());
    Decoration(Make(rt, lock, "LockIcon", {}, {64, 64}), Color::white(), Sprite::File("icons/lock.svg"));
    // The rim of the lock, in the booster face's colour.
    Decoration(Stretch(rt, lock, "border"), color, Sprite::File("icons/lock_border.svg"));
    // The tag has the coin counter's face, on which the cost colour reads in every theme.
    Node* tag = Make(rt, b->node(), "PriceTag", {0, -62}, {128, 46});
    Decoration(tag, theme.PillBackground, Sprite::File("icons/button_pill.svg"));
    // The cost label's "<sprite=0>" is the coin.
    Text* cost = AddText(rt, tag, "CostText", "", 30, {0, 2}, {128, 42});
    cost->sprites = {Sprite::File("icons/coin.svg")};
    cost->color = theme.GamePlayBoosterButtonsCostText;
    cost->fontRole = FontRole::Title;
    cost->fontStyle = FontStyle::Bold;
    // Tall enough for the line height of the Arabic and Thai faces, its foot still above the banner.
    Text* title = Label(rt, b->node(), "BoosterName", nameKey, 26, {0, -101}, {236, 56});
    title->color = theme.GamePlayBoosterButtonsCostText;
    title->fontRole = FontRole::Title;
    title->wrap = false;
    return b;
}

}  // namespace

Node* BoardSceneBuilder::BuildPersistent(Runtime& rt) {
    rt.BeginBuild();
    Node* root = rt.CreateNode("GameDataController");
    auto* data = root->AddComponent<GameDataController>();
    const Color palette[15] = {
        Color::FromRGBA8(238, 228, 218), Color::FromRGBA8(237, 224, 200), Color::FromRGBA8(242, 177, 121),
        Color::FromRGBA8(245, 149, 99),  Color::FromRGBA8(246, 124, 95),  Color::FromRGBA8(246, 94, 59),
        Color::FromRGBA8(237, 207, 114), Color::FromRGBA8(237, 204, 97),  Color::FromRGBA8(237, 200, 80),
        Color::FromRGBA8(237, 197, 63),  Color::FromRGBA8(120, 190, 90),  Color::FromRGBA8(80, 170, 200),
        Color::FromRGBA8(90, 110, 210),  Color::FromRGBA8(150, 90, 200),  Color::FromRGBA8(60, 58, 50)};
    Color* fields[15] = {&data->boardItemColor2,   &data->boardItemColor4,   &data->boardItemColor8,
                         &data->boardItemColor16,  &data->boardItemColor32,  &data->boardItemColor64,
                         &data->boardItemColor128, &data->boardItemColor256, &data->boardItemColor512,
                         &data->boardItemColor1K,  &data->boardItemColor2K,  &data->boardItemColor4K,
                         &data->boardItemColor8K,  &data->boardItemColor16K, &data->boardItemColor32K};
    for (int i = 0; i < 15; ++i) *fields[i] = palette[i];
    root->AddComponent<TimerUtility>()->gameData = data;
    data->notifications = root->AddComponent<LocalNotificationController>();
    // The leaderboards keep their sign-in for the whole run, across scene loads.
    root->AddComponent<LeaderBoardManager>();
    root->AddComponent<AdjustEventManager>();
    root->AddComponent<FraudPreventionHelper>();
    rt.DontDestroyOnLoad(root);
    // Sound and texts keep objects of their own: a later copy of either removes its whole object.
    rt.CreateNode("SoundManager")->AddComponent<SoundManager>();
    rt.CreateNode("LocalizationController")->AddComponent<LocalizationController>();
    rt.EndBuild();
    // A copy of the texts built while another one lives has removed itself: take the survivor.
    data->localization = Collaborators::LongLived<LocalizationController>(rt);
    return root;
}

Node* BoardSceneBuilder::BuildMain(Runtime& rt, Canvas* canvas, BoardMenuParts menu, ThemeManager* themes,
                                   const Theme* look, const std::function<void(BoardShell&)>& adjustShell) {
    static const Theme kPlain{};
    const Theme& theme = look ? *look : kPlain;
    const Color ink = theme.GamePlayScore;
    rt.BeginBuild();
    Node* top = canvas->node();
    Node* managers = rt.CreateNode("PuzzleManagers");
    auto* boardManager = managers->AddComponent<BoardManager>();
    auto* trace = managers->AddComponent<TraceManager>();
    auto* levels = managers->AddComponent<LevelManager>();
    auto* ui = managers->AddComponent<GameUIManager>();
    auto* shop = managers->AddComponent<ShopController>();
    auto* ads = managers->AddComponent<AdsController>();

    // ---- main menu: play and size buttons, unless the scene has its own
    Node* menuRoot = nullptr;
    auto ownMenu = [&] {
        if (!menuRoot) menuRoot = Stretch(rt, top, "MainMenu");
        return menuRoot;
    };
    if (!menu.MainMenuPlayButton) {
        Button* play = MakeButton(rt, ownMenu(), "MainMenuPlayButton", {0, -200}, {420, 160},
                                  Color::FromRGBA8(90, 180, 90));
        AddText(rt, play->node(), "Text", "PLAY", 60);
        menu.MainMenuPlayButton = play->node();
    }
    if (!menu._4X4Button || !menu._5X5Button) {
        Node* sizeSelector = Make(rt, ownMenu(), "BoardSizeSelector", {0, -420}, {600, 120});
        menu._4X4Button = MakeButton(rt, sizeSelector, "_4X4Button", {-150, 0}, {260, 110}, Color::white());
        AddText(rt, menu._4X4Button->node(), "Text", "4x4", 44);
        Decoration(Make(rt, menu._4X4Button->node(), "newImage", {0, -50}, {200, 8}), Color::white());
        menu._5X5Button = MakeButton(rt, sizeSelector, "_5X5Button", {150, 0}, {260, 110}, Color::white());
        AddText(rt, menu._5X5Button->node(), "Text", "5x5", 44);
    }
    if (!menu.BoardSizeText)
        menu.BoardSizeText = AddText(rt, ownMenu(), "BoardSizeText", "5x5", 48, {0, -540});
    ui->MainMenuPlayButton = menu.MainMenuPlayButton;
    Button* play = menu.MainMenuPlayButton->GetComponent<Button>();
    Button* b4 = menu._4X4Button;
    Button* b5 = menu._5X5Button;
    Text* sizeText = menu.BoardSizeText;

    // ---- gameplay screen
    Node* gameplay = Stretch(rt, top, "GamePlayPanel");
    ui->GamePlayPanel = gameplay;
    // The banner takes the bottom 170 units of the canvas; everything sits above it.
    Node* boardArea = Make(rt, gameplay, "BoardArea", {0, -90}, {940, 940});
    Node* container = Stretch(rt, boardArea, "BoardContainer");
    SlotGrid(rt, container, 5, boardManager->BoardLocationsObjects5X5);
    SlotGrid(rt, container, 4, boardManager->BoardLocationsObjects4X4);
    // The traced line lies under the balls: it shows between the balls of the path, and its loose
    // end passes under the other balls instead of across their numbers.
    Node* lineNode = Stretch(rt, container, "LineRenderer");
    auto* line = lineNode->AddComponent<UILineRenderer>();
    line->lineThickness = 25;
    line->rounded = true;
    Node* follower = Make(rt, container, "LineFollower", {}, {1, 1});
    Node* panel = Stretch(rt, container, "BoardPanel");
    // New balls drop in from above the top row: shown only inside the board's rectangle, they
    // enter from its top edge instead of crossing the score, the level bar and the coin counter.
    panel->AddComponent<RectMask2D>();
    // The board's backing card, under the slot markers and the balls. It reaches above the board
    // to hold the booster instruction lines, whose theme colours are chosen for this card.
    Node* boardCard = Stretch(rt, container, "BoardPanelCard");
    boardCard->SetAsFirstSibling();
    boardCard->sizeDelta = {0, 140};
    boardCard->anchoredPosition = {0, 70};
    Image* panelImage =
        Decoration(boardCard, Color::FromRGBA8(236, 233, 255), Sprite::File("icons/card.svg"));

    Node* templates = Make(rt, gameplay, "Templates");
    templates->SetActive(false);
    Node* ball = BallTemplate(rt, templates, "BoardItem");

    // heads-up display: home on the left, coins on the right; the score under them, the best score and
    // the level bar below it, the new-game button (and the preview of a path) in the top row.
    auto hud = [&](Text* t, Color color, float size, bool bold) {
        t->color = color;
        t->fontSize = size;
        t->fontRole = FontRole::Title;
        t->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
        return t;
    };
    Text* score = hud(AddText(rt, gameplay, "ScoreText", "0", 100, {0, 710}, {900, 130}), ink, 100, true);
    Text* high = hud(AddText(rt, gameplay, "HighScoreText", "0", 44, {0, 625}, {700, 70}), ink, 44, false);
    // Small captions on either side of the score line, which reads score " / " best: they sit at the
    // screen's edges, so a line of two six-figure numbers still passes between them.
    auto caption = [&](const char* name, const char* key, float x, TextAnchor align) {
        Text* t = Label(rt, gameplay, name, key, 32, {x, 712}, {150, 84});
        t->color = ink;
        t->fontRole = FontRole::Title;
        t->alignment = align;
        return t;
    };
    Text* scoreCaption = caption("ScoreCaption", "game_score", -458, TextAnchor::MiddleRight);
    Text* bestCaption = caption("BestCaption", "game_best", 458, TextAnchor::MiddleLeft);
    Button* shopButton = MakeButton(rt, gameplay, "ShopButton", {330, 840}, {320, 110}, theme.PillBackground);
    shopButton->node()->GetComponent<Image>()->sprite = Sprite::File("icons/button_pill.svg");
    Node* coinSpot = Make(rt, shopButton->node(), "ShopButtonPosition", {-105, 4}, {76, 76});
    Decoration(coinSpot, Color::white(), Sprite::File("icons/coin.svg"));
    Text* credit =
        hud(AddText(rt, shopButton->node(), "CreditText", "0", 52, {35, 4}, {200, 90}), ink, 52, true);
    Button* home = DiscButton(rt, gameplay, "HomeButton", {-420, 840}, 130, theme.GamePlayHomeButton,
                              "icons/home.svg", Color::white());
    Button* newGame =
        DiscButton(rt, gameplay, "NewGameButton", {-260, 840}, 130, theme.GamePlayReplayButtonBackground,
                   "icons/replay.svg", theme.GamePlayReplayButtonIcon);
    Image* newGameIcon = newGame->node()->Find("Icon")->GetComponent<Image>();
    // While a path is traced the new-game button steps aside for the preview of the value the path
    // makes, so the preview takes the button's place and the top row keeps its shape.
    Node* preview = BallTemplate(rt, gameplay, "CollectedBoardItem");
    preview->anchoredPosition = {-260, 840};
    preview->sizeDelta = {140, 140};
    preview->GetComponent<Image>()->raycastTarget = false;
    preview->SetActive(false);
    for (Node* n : {score->node(), high->node(), scoreCaption->node(), bestCaption->node(),
                    shopButton->node(), home->node(), newGame->node(), preview})
        PinToEdge(n, 1);

    Node* celebration = Make(rt, gameplay, "CelebrationPanel", {0, -90}, {900, 160});
    celebration->AddComponent<CanvasGroup>();
    Text* celebrationText =
        hud(AddText(rt, celebration, "Text", "", 96, {}, {800, 140}), theme.CelebrationColor, 96, true);
    // Shown over the board: a dark rim keeps the words apart from a ball of their own colour.
    celebrationText->outlineColor = Color::FromRGBA8(40, 36, 62, 235);
    celebrationText->outlineWidth = 6;
    celebration->localScale = {0.5f, 0.5f, 1};
    celebration->SetActive(false);

    // The instruction strip sits between the level bar and the board, on the board's card, where
    // the path's preview shows while tracing (nothing is traced while a booster waits), clear of
    // the booster row whose buttons stay on screen when a locked booster is refused.
    Text* strip1 =
        hud(AddText(rt, gameplay, "BackBoardPanelText", "", 46, {0, 455}, {1000, 80}), ink, 46, true);
    Text* strip2 = hud(AddText(rt, gameplay, "BackBoardPanelButtonDisableText", "", 34, {0, 398}, {1000, 56}),
                       ink, 34, false);

    // The boosters in a row under the board, their prices and names clear of the banner's 170 units.
    constexpr float kBoosterY = -645;
    Button* shuffle = BoosterButton(rt, gameplay, "ShuffleButton", {-360, kBoosterY}, "icons/shuffle.svg",
                                    "booster_name_shuffle", theme);
    Button* swap = BoosterButton(rt, gameplay, "SwapButton", {-120, kBoosterY}, "icons/swap.svg",
                                 "booster_name_swap", theme);
    Button* del = BoosterButton(rt, gameplay, "DeleteButton", {120, kBoosterY}, "icons/hammer.svg",
                                "booster_name_delete", theme);
    Button* merge = BoosterButton(rt, gameplay, "MergeButton", {360, kBoosterY}, "icons/merge.svg",
                                  "booster_name_merge", theme);
    for (Button* b : {shuffle, swap, del, merge}) PinToEdge(b->node(), 0);
    // The strip sits over the buttons only while a booster waits; keep it drawn on top.
    strip1->node()->SetAsLastSibling();
    strip2->node()->SetAsLastSibling();

    // level bar
    Node* bar = Make(rt, gameplay, "LevelBar", {0, 545}, {720, 34});
    Image* barImage = Decoration(bar, theme.SliderBackgroundColor);
    auto* slider = bar->AddComponent<Slider>();
    slider->interactable = false;
    Node* fillArea = Stretch(rt, bar, "Fill Area");
    Node* fill = Stretch(rt, fillArea, "Fill");
    Image* fillImage = Decoration(fill, Color::white());
    slider->fillRect = fill;
    Node* currentBG = Make(rt, bar, "CurrentLevelBG", {-400, 0}, {90, 90});
    Image* currentBGImage = Decoration(currentBG, Color::white(), Sprite::Disc());
    // The level discs wear ball colours, so their numbers are white like the balls' labels.
    Text* currentText =
        hud(AddText(rt, currentBG, "CurrentLevelText", "1", 44, {}, {90, 90}), Color::white(), 44, true);
    Node* nextBG = Make(rt, bar, "NextLevelBG", {400, 0}, {90, 90});
    Decoration(nextBG, theme.SliderBackgroundColor, Sprite::Disc());
    Text* nextText =
        hud(AddText(rt, nextBG, "NextLevelText", "2", 44, {}, {90, 90}), Color::white(), 44, true);

    // burst template: circles or bars spread by a radial layout
    Node* burst = Make(rt, templates, "BurstPrefab", {}, {10, 10});
    auto* radial = burst->AddComponent<RadialLayout>();
    auto* burstCtl = burst->AddComponent<BurstAnimationController>();
    burstCtl->radialLayout = radial;
    Node* circle = Make(rt, burst, "Circle", {}, {30, 30});
    Decoration(circle, Color::white(), Sprite::Disc());
    circle->SetActive(false);
    Node* barParticle = Make(rt, burst, "Bar", {}, {12, 40});
    Decoration(barParticle, Color::white());
    barParticle->SetActive(false);
    burstCtl->CirclePrefab = circle;
    burstCtl->BarPrefab = barParticle;
    Node* burstTransform = Stretch(rt, gameplay, "BurstTransform");

    // ---- level-finished panel
    Node* finish = ModalPanel(rt, top, "LevelFinishMenu", {900, 1150});
    Node* card = finish->Find("BG");
    Text* info = AddText(rt, card, "InfoText", "", 80);
    Image* levelUpHeader = HeaderBand(rt, card, "LevelUpHeader", 140, kHeader, info);
    Text* cong = AddText(rt, card, "CongText", "", 52, {0, 335}, {800, 80});
    cong->color = kInk;
    Node* reward = Make(rt, card, "RewardArea", {0, 60}, {400, 400});
    Node* coinImage = Make(rt, reward, "CoinImage", {}, {220, 220});
    Decoration(coinImage, Color::FromRGBA8(255, 200, 40), Sprite::Disc());
    Node* boosterBG = Make(rt, reward, "BoosterButtonBG", {}, {260, 260});
    Image* boosterBGImage = Decoration(boosterBG, Color::white(), Sprite::Disc());
    Node* boosterImage = Make(rt, boosterBG, "BoosterButtonImage", {}, {160, 160});
    Image* boosterImageImage = Decoration(boosterImage, Color::white(), Sprite::Disc());
    Node* unlock = Make(rt, boosterBG, "UnLock", {95, 95}, {90, 90});
    Decoration(unlock, kInk, Sprite::Disc());
    Decoration(Make(rt, unlock, "LockIcon", {}, {50, 50}), Color::white(), Sprite::File("icons/lock.svg"));
    Button* go = PillButton(rt, card, "GoButton", {0, -290}, {400, 130}, kGo, "level_continue");
    // The promotional element slides in from the card's right edge, under the button; its card
    // shows once the promoted game's video is ready to play.
    Node* crossPromo = Make(rt, card, "CrossPromoOnFinishScreen", {400, -470}, {220, 210});
    crossPromo->anchorMin = crossPromo->anchorMax = {1, 0.5f};
    crossPromo->pivot = {1, 0.5f};
    CrossPromoBuilder::ElementLook promoLook;
    promoLook.ink = kInk;
    promoLook.button = kGo;
    promoLook.showEvent = "c_crosspromo_endscreen_show";
    promoLook.clickEvent = "c_crosspromo_endscreen_click";
    CrossPromoBuilder::BuildElement(rt, crossPromo, promoLook);

    // ---- end-of-game panel
    Node* pause = ModalPanel(rt, top, "PauseMenu");
    Node* pauseCard = pause->Find("BG");
    Text* header = AddText(rt, pauseCard, "PauseMenuHeaderText", "", 64);
    Image* pauseHeader = HeaderBand(rt, pauseCard, "PauseHeader", 140, kHeader, header);
    Node* gameover = Make(rt, pauseCard, "GameoverPanel", {0, -100}, {800, 700});
    // The game's result first: the final score large, the best score under it, then the replay mark.
    Localized(rt, gameover, "GameOverScoreLabel", "pause_score", 40, {0, 360}, {700, 60});
    Text* finalScore = AddText(rt, gameover, "GameOverScoreText", "", 96, {0, 275}, {760, 110});
    finalScore->color = kInk;
    finalScore->fontStyle = FontStyle::Bold;
    finalScore->wrap = false;
    Text* best = AddText(rt, gameover, "GameOverBestText", "", 40, {0, 190}, {760, 60});
    best->color = kInk;
    best->wrap = false;
    Decoration(Make(rt, gameover, "GameOverPicture", {0, 75}, {120, 120}), kStop,
               Sprite::File("icons/replay.svg"));
    Button* again =
        PillButton(rt, gameover, "PauseMenuNewGameButton", {0, -110}, {460, 140}, kGo, "pause_new_game");
    Button* homeFromPause = PillButton(rt, gameover, "PauseMenuHomeButton", {0, -280}, {460, 120},
                                       Color::FromRGBA8(124, 131, 253), "pause_home");
    Node* rewarded = Make(rt, pauseCard, "RewardedVideoPanel", {0, -100}, {800, 700});
    Localized(rt, rewarded, "OfferText", "pause_offer", 40, {0, 395}, {780, 110}, true);
    Node* ringNode = Make(rt, rewarded, "CircleOnPauseMenu", {0, 120}, {320, 320});
    Image* ring = Decoration(ringNode, Color::white(), Sprite::Ring(0.16f));
    ring->type = Image::Type::Filled;
    ring->fillMethod = Image::FillMethod::Radial360;
    Node* offerSwap = Make(rt, rewarded, "PauseMenuSwapButton", {0, 120}, {200, 200});
    Decoration(offerSwap, Color::FromRGBA8(230, 170, 90), Sprite::Disc());
    Decoration(Make(rt, offerSwap, "Icon", {}, {110, 110}), Color::white(), Sprite::File("icons/swap.svg"));
    Node* offerDelete = Make(rt, rewarded, "PauseMenuDeleteButton", {0, 120}, {200, 200});
    Decoration(offerDelete, Color::FromRGBA8(230, 110, 110), Sprite::Disc());
    Decoration(Make(rt, offerDelete, "Icon", {}, {110, 110}), Color::white(),
               Sprite::File("icons/hammer.svg"));
    Button* claim = PillButton(rt, rewarded, "ClaimButton", {0, -150}, {420, 140}, kGo, "pause_claim");
    auto* claimController = claim->node()->AddComponent<ClaimButtonController>();
    claimController->button = claim;
    claimController->shop = shop;
    Button* decline = PillButton(rt, rewarded, "ContinueButton", {0, -310}, {340, 100},
                                 Color::FromRGBA8(150, 146, 170), "pause_no_thanks");
    decline->node()->SetActive(false);
    rewarded->SetActive(false);

    // ---- new-game confirmation
    Node* yesNo = ModalPanel(rt, top, "YesNoMenu", {880, 640});
    Node* yesNoCard = yesNo->Find("BG");
    Image* yesNoHeader = HeaderBand(rt, yesNoCard, "YesNoHeader", 130, kHeader,
                                    Localized(rt, yesNoCard, "Title", "newgame_title", 64, {}, {}));
    Localized(rt, yesNoCard, "Question", "newgame_question", 46, {0, 50}, {780, 170}, true);
    Button* yes = PillButton(rt, yesNoCard, "YesButton", {-190, -190}, {320, 130}, kGo, "common_yes");
    Button* no = PillButton(rt, yesNoCard, "NoButton", {190, -190}, {320, 130}, kStop, "common_no");

    // ---- the shop's panel (its content comes with the economy)
    Node* shopPanel = ModalPanel(rt, top, "ShopPanel");
    Button* shopClose = MakeButton(rt, shopPanel->Find("BG"), "CloseButton", {380, 480}, {100, 100},
                                   Color::FromRGBA8(60, 60, 70));

    // ---- wiring
    // What the board asks of the screens, answered by this scene's HUD, shop and rewarded videos and
    // by the long-lived clocks. The hooks hold weak references: a call after the scene has gone
    // does nothing.
    auto hooks = std::make_shared<BoardShell>();
    {
        Ref<GameUIManager> u(ui);
        Ref<AdsController> a(ads);
        Ref<ShopController> sh(shop);
        Ref<TimerUtility> clocks(Collaborators::LongLived<TimerUtility>(rt));
        Ref<ThemeManager> look(themes);
        BoardShell& h = *hooks;
        h.UpdateScoreText = [u] {
            if (u) u->UpdateScoreText();
        };
        h.SetScoreTextFromSavedState = [u] {
            if (u) u->SetScoreTextFromSavedState();
        };
        h.ShowBestScoreLine = [u](bool shown) {
            if (u) u->ShowBestScoreLine(shown);
        };
        h.SetBoosterButtonsCosts = [u] {
            if (u) u->SetBoosterButtonsCosts();
        };
        h.SetBoosterButtonsApperance = [u] {
            if (u) u->SetBoosterButtonsApperance();
        };
        h.BoosterButton = [u](BoosterButtons b) -> Button* {
            if (!u) return nullptr;
            switch (b) {
                case BoosterButtons::Shuffle:
                    return u->ShuffleButton;
                case BoosterButtons::Swap:
                    return u->SwapButton;
                case BoosterButtons::Delete:
                    return u->DeleteButton;
                case BoosterButtons::Merge:
                    return u->MergeButton;
            }
            return nullptr;
        };
        h.ReachLevelText = [u]() -> Text* { return u ? u->BackBoardPanelButtonDisableText : nullptr; };
        h.EnterGameplay = [u] {
            if (!u) return;
            u->firstPlayforBoosterButtons = true;
            if (u->MainMenuPlayButton)
                if (auto* b = u->MainMenuPlayButton->GetComponent<Button>()) b->interactable = false;
            u->StartCoroutine(u->MainMenuToGameplay());
            u->ActiveScreen = Screens::Gameplayscreen;
        };
        h.ResetRewardedBoosterClaims = [u](int side) {
            if (!u) return;
            if (side == 4)
                u->RewardedBoosterClaimCounter4X4(0);
            else
                u->RewardedBoosterClaimCounter5X5(0);
        };
        h.NewGameQuestionShown = [u] { return u && u->ActiveScreen == Screens::YesNoMenu; };
        h.CloseNewGameQuestion = [u] {
            if (u) u->CloseYesNoMenu();
        };
        h.EndOfGamePanelShown = [u] { return u && u->ActiveScreen == Screens::PauseMenu; };
        h.CloseEndOfGamePanel = [u] {
            if (u) u->ClosePauseMenu();
        };
        h.OpenEndOfGamePanel = [u] {
            if (u) u->OpenPauseMeu();
        };
        h.ShowBoosterStrip = [u](const std::string& instruction, const std::string& back) {
            if (!u) return;
            u->EnableSwipeForTwoPanel(instruction, back);
            u->DisableUIButtons();
        };
        h.HideBoosterStrip = [u] {
            if (u) u->DisableSwipeForTwoPanel();
        };
        h.Warn = [u](const std::string& text) {
            if (u) u->Warn(text);
        };
        Ref<Node> levelPanel(finish);
        h.LevelPanelOpened = [u, levelPanel](std::function<void()> back) {
            if (u) u->OpenPanel(levelPanel.get(), Screens::LevelFinishMenu, std::move(back));
        };
        h.LevelPanelClosed = [u, levelPanel] {
            if (u && !u->PanelClosed(levelPanel.get())) u->ActiveScreen = Screens::Gameplayscreen;
        };
        h.OpenShop = [sh] {
            if (sh) sh->OpenShopPanel();
        };
        h.BoosterFromRewardedVideo = [a] { return a && a->isfromRewardedVideo; };
        h.EndRewardedBooster = [a] {
            if (a) a->isfromRewardedVideo = false;
        };
        h.CancelHint = [clocks] {
            if (clocks) clocks->CancelHint();
        };
        h.StartPacingClocks = [clocks] {
            if (!clocks) return;
            clocks->InitRateDuration();
            clocks->InitFullScreenAdsDuration();
        };
        h.SavePacingClocks = [clocks] {
            if (clocks) clocks->SaveDurations();
        };
        h.CurrentTheme = [look]() -> const Theme* { return look ? look->theme : nullptr; };
    }
    if (adjustShell) adjustShell(*hooks);
    hooks->Check("the main scene");

    // The components' collaborators: this scene's managers and the long-lived ones built before it.
    GameDataController* data = Collaborators::LongLived<GameDataController>(rt);
    boardManager->gameData = data;
    boardManager->levelManager = levels;
    boardManager->soundManager = Collaborators::LongLived<SoundManager>(rt);
    boardManager->localization = Collaborators::LongLived<LocalizationController>(rt);
    boardManager->shell = hooks;
    trace->boardManager = boardManager;
    trace->gameData = boardManager->gameData;
    trace->levelManager = levels;
    trace->soundManager = boardManager->soundManager;
    trace->localization = boardManager->localization;
    trace->shell = hooks;
    trace->NewGameButton = newGame->node();
    levels->gameData = boardManager->gameData;
    levels->boardManager = boardManager;
    levels->shell = hooks;
    levels->soundManager = boardManager->soundManager;
    levels->localization = boardManager->localization;
    for (BoardItem* item : {ball->GetComponent<BoardItem>(), preview->GetComponent<BoardItem>()}) {
        item->boardManager = boardManager;
        item->traceManager = trace;
        item->gameData = boardManager->gameData;
        item->levelManager = levels;
        item->soundManager = boardManager->soundManager;
    }
    ui->gameData = boardManager->gameData;
    ui->soundManager = boardManager->soundManager;
    ui->localization = boardManager->localization;
    ui->levelManager = levels;
    ui->boardManager = boardManager;
    ui->traceManager = trace;
    TimerUtility* clocks = Collaborators::LongLived<TimerUtility>(rt);
    ui->timer = clocks;
    if (clocks) clocks->boardManager = boardManager;
    ui->shop = shop;
    ui->ads = ads;
    ui->leaderboards = Collaborators::LongLived<LeaderBoardManager>(rt);
    // The economy's panels stack on this screen manager; the economy's builder hands the shop and
    // the videos its checked set of hooks when it joins the scene.
    const std::shared_ptr<const EconomyShell> economyHooks = EconomySceneBuilder::Hooks(ui);
    shop->shell = economyHooks;
    shop->data = boardManager->gameData;
    shop->sound = boardManager->soundManager;
    shop->localization = boardManager->localization;
    ads->shop = shop;
    ads->board = boardManager;
    ads->data = boardManager->gameData;
    ads->shell = economyHooks;
    ads->levels = levels;
    // A scene built without one of them would fail later and quietly; it fails here instead.
    std::string missing;
    for (const std::string& name : boardManager->MissingCollaborators()) missing += " BoardManager." + name;
    for (const std::string& name : trace->MissingCollaborators()) missing += " TraceManager." + name;
    for (const std::string& name : ui->MissingCollaborators()) missing += " GameUIManager." + name;
    if (!missing.empty())
        throw std::logic_error("the main scene is built without" + missing +
                               " (build the long-lived objects first)");
    // The long-lived game data answers to this scene's board and screens until the next one is built.
    data->boardManager = boardManager;
    data->levelManager = levels;
    data->shell = hooks;

    boardManager->BoardItemPrefab = ball;
    boardManager->BoardPanel = panel;
    boardManager->ShopButton = shopButton;
    boardManager->ShopButtonposition = coinSpot;
    boardManager->_4X4Button = b4;
    boardManager->_5X5Button = b5;
    boardManager->BoardSizeText = sizeText;

    trace->uilinerendererlastpoint = follower;
    trace->lineRenderer = line;
    trace->collectedBoardItem = preview->GetComponent<BoardItem>();
    trace->scoreInGame = score;
    trace->bestScore = high;
    trace->CelebrationPanel = celebration;

    levels->levelslider = slider;
    levels->CurrentLevelText = currentText;
    levels->NextLevelText = nextText;
    levels->LevelFinishMenu = finish;
    levels->infoText = info;
    levels->congtext = cong;
    levels->sliderLoadImage = fillImage;
    levels->BurstPrefab = burst;
    levels->BurstTransform = burstTransform;
    levels->CurrentLevelBG = currentBGImage;
    levels->CoinImage = coinImage;
    levels->BoosterButtonImage = boosterImageImage;
    levels->BoosterButtonBG = boosterBGImage;
    levels->UnLock = unlock;
    levels->GoButton = go->node();
    levels->CrossPromoOnFinishScreen = crossPromo;

    ui->BackBoardPanelText = strip1;
    ui->BackBoardPanelButtonDisableText = strip2;
    ui->HomeButton = home;
    ui->NewGameButton = newGame;
    ui->PauseMenu = pause;
    ui->YesNoMenu = yesNo;
    ui->creditText = credit;
    ui->scoreText = score;
    ui->highScoreText = high;
    ui->ShuffleButton = shuffle;
    ui->ShuffleButtonCostText = shuffle->node()->Find("PriceTag/CostText")->GetComponent<Text>();
    ui->SwapButton = swap;
    ui->SwapButtonCostText = swap->node()->Find("PriceTag/CostText")->GetComponent<Text>();
    ui->DeleteButton = del;
    ui->DeleteButtonCostText = del->node()->Find("PriceTag/CostText")->GetComponent<Text>();
    ui->MergeButton = merge;
    ui->MergeButtonCostText = merge->node()->Find("PriceTag/CostText")->GetComponent<Text>();
    ui->GameoverPanel = gameover;
    ui->RewardedVideoPanel = rewarded;
    ui->PauseMenuHeaderText = header;
    ui->GameOverScoreText = finalScore;
    ui->GameOverBestText = best;
    ui->ContinueButton = decline->node();
    ui->ClaimButtonController = claimController;
    ui->PauseMenuDeleteButton = offerDelete;
    ui->PauseMenuSwapButton = offerSwap;
    ui->CircleOnPauseMenu = ring;
    shop->ShopPanel = shopPanel;

    if (themes) {
        ThemeManager& t = *themes;
        auto face = [](Button* b) { return b->node()->GetComponent<Graphic>(); };
        auto child = [](Button* b, const char* name) {
            return b->node()->Find(name)->GetComponent<Graphic>();
        };
        t.BoosterUpperText = strip1;
        t.BoosterLowerText = strip2;
        t.BoardPanel = panelImage;
        t.ShuffleButton = face(shuffle);
        t.ShuffleButtonIcon = child(shuffle, "Icon");
        t.ShuffleButtonCostText = ui->ShuffleButtonCostText;
        t.SwapButton = face(swap);
        t.SwapButtonIcon = child(swap, "Icon");
        t.SwapButtonCostText = ui->SwapButtonCostText;
        t.DeleteButton = face(del);
        t.DeleteButtonIcon = child(del, "Icon");
        t.DeleteButtonCostText = ui->DeleteButtonCostText;
        t.MergeButton = face(merge);
        t.MergeButtonImage = child(merge, "Icon");
        t.MergeButtonCostText = ui->MergeButtonCostText;
        t.PauseMenuSwapButton = offerSwap->GetComponent<Graphic>();
        t.PauseMenuSwapButtonIcon = offerSwap->Find("Icon")->GetComponent<Graphic>();
        t.PauseMenuDeleteButton = offerDelete->GetComponent<Graphic>();
        t.PauseMenuDeleteButtonIcon = offerDelete->Find("Icon")->GetComponent<Graphic>();
        t.GamePlayShopButtonIcon = coinSpot->GetComponent<Graphic>();
        t.GamePlayReplayButtonBackground = face(newGame);
        t.GamePlayReplayButtonIcon = newGameIcon;
        t.GamePlayHighScore = high;
        t.GamePlayGameScore = score;
        t.GamePlayCoinCount = credit;
        t.GamePlayCelebrationText = celebrationText;
        t.GamePlaySliderBG = barImage;
        t.PauseHeader = pauseHeader;
        t.PauseButton1 = face(again);
        t.YesNoHeader = yesNoHeader;
        t.YesNoButton1 = face(yes);
        t.YesNoButton2 = face(no);
        t.LevelUpHeader = levelUpHeader;
        t.Pills.push_back(face(shopButton));
        for (Button* booster : {shuffle, swap, del, merge}) {
            t.Pills.push_back(booster->node()->Find("PriceTag")->GetComponent<Graphic>());
            t.BoosterNames.push_back(booster->node()->Find("BoosterName")->GetComponent<Graphic>());
        }
        t.ScoreCaptions = {scoreCaption, bestCaption};
    }

    // Button bindings, as the scene binds them, to the components built above.
    Ref<BoardManager> b(boardManager);
    Ref<GameUIManager> u(ui);
    Ref<LevelManager> l(levels);
    Ref<ShopController> sh(shop);
    if (play)
        play->onClick.AddListener([u, b] {
            u->PlaybuttonClick();
            b->ResumeGame();
        });
    auto toggle = [b] {
        if (b) {
            b->ToogleBoardSize();
            b->SetBoardButtonColors();
        }
    };
    b4->onClick.AddListener(toggle);
    b5->onClick.AddListener(toggle);
    shuffle->onClick.AddListener([b] { b->Shuffle(); });
    swap->onClick.AddListener([b] { b->Swap(); });
    del->onClick.AddListener([b] { b->Hammer(); });
    merge->onClick.AddListener([b] { b->Collect(); });
    home->onClick.AddListener([u] { u->Home(); });
    newGame->onClick.AddListener([u] { u->OpenYesNoMenu(); });
    yes->onClick.AddListener([u, b] {
        u->ClickYesOnYesNoMenu();
        b->PlayNewGame();
    });
    no->onClick.AddListener([u] { u->CloseYesNoMenu(); });
    again->onClick.AddListener([b] { b->PlayNewGame(); });
    // The same as Back on the game-over body: the panel closes and the menu comes.
    homeFromPause->onClick.AddListener([u] { u->Back(); });
    claim->onClick.AddListener([claimController] { claimController->OnClick(); });
    decline->onClick.AddListener([u] { u->OpenGameOverPanel(); });
    go->onClick.AddListener([l] { l->CloseLevelFinisPopUp(); });
    shopClose->onClick.AddListener([sh] { sh->CloseShopPanel(); });
    rt.EndBuild();
    return managers;
}

}  // namespace vimo
