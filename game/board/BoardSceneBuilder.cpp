/*
 * Builds the puzzle scene's node trees in code and joins them to their controllers.
 * BuildPersistent makes the objects for game data, sound and texts; BuildMain makes the managers,
 * the gameplay screen, the modal panels and whatever menu parts the caller did not bring.
 * BuildMain creates nodes first and keeps them in locals, then stores the pointers in the
 * managers' fields, passes the themed graphics on and binds the buttons last. Later siblings draw
 * over earlier ones, so the order of creation also decides what covers what. Helpers give children
 * fixed names, such as "Icon" and "CostText", by which BuildMain finds them again.
 */
#include "game/board/BoardSceneBuilder.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/RadialLayout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILineRenderer.h"
#include "game/board/BoardItem.h"
#include "game/board/BoardManager.h"
#include "game/board/BurstAnimationController.h"
#include "game/board/GameDataController.h"
#include "game/board/LevelManager.h"
#include "game/board/TraceManager.h"
#include "game/economy/AdsController.h"
#include "game/economy/ShopController.h"
#include "game/ui/ClaimButtonController.h"
#include "game/ui/GameUIManager.h"
#include "game/ui/LocalizationController.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/PanelKit.h"
#include "game/ui/SoundManager.h"
#include "game/ui/ThemeManager.h"
#include "game/ui/TimerUtility.h"
#include "services/analytics/AdjustEventManager.h"
#include "services/leaderboards/LeaderBoardManager.h"
#include "services/notifications/LocalNotificationController.h"

namespace vimo {

using namespace panelkit;

namespace {

// Shared panel colours: ink for text on light cards, green for the button that goes ahead, red for
// "no" and the game-over mark, violet for header bands.
const Color kInk = Color::FromRGBA8(61, 58, 92);
const Color kGo = Color::FromRGBA8(90, 180, 90);
const Color kStop = Color::FromRGBA8(210, 95, 90);
const Color kHeader = Color::FromRGBA8(124, 131, 253);

// A label whose text comes from the language tables under `key` (and follows a change of language).
Text* Localized(Runtime& rt, Node* parent, const std::string& name, const std::string& key, float fontSize,
                Vec2 pos, Vec2 size, bool wrap = false) {
    Text* t = Label(rt, parent, name, key, fontSize, pos, size);
    // Ink is the default for localized labels; PillButton sets its caption to white after this
    // call, so the order of the two matters there.
    t->color = kInk;
    t->wrap = wrap;
    return t;
}

// A raised pill of `color` with a localized bold white caption.
Button* PillButton(Runtime& rt, Node* parent, const std::string& name, Vec2 pos, Vec2 size, Color color,
                   const std::string& key) {
    Button* b = MakeButton(rt, parent, name, pos, size, color);
    b->node()->GetComponent<Image>()->sprite = Sprite::File("icons/button_pill.svg");
    b->pressScale = 0.95f;
    // Font size and offset follow the pill's height, so pills of different sizes keep the same
    // look: a height of 130 gives a font of 46.8 and lifts the caption by 5.2.
    Text* caption = Localized(rt, b->node(), "Text", key, size.y * 0.36f, {0, size.y * 0.04f}, size);
    caption->color = Color::white();
    caption->fontStyle = FontStyle::Bold;
    return b;
}

// Makes one stretched layer, named for example "Grid5X5", and adds side * side slot markers to
// `markers`. The grid node is returned for callers that need it; BuildMain uses just the filled
// list.
Node* SlotGrid(Runtime& rt, Node* container, int side, std::vector<Node*>& markers) {
    Node* grid = Stretch(rt, container, "Grid" + std::to_string(side) + "X" + std::to_string(side));
    BoardSceneBuilder::AddSlotMarkers(rt, grid, side, markers);
    return grid;
}

// The ball: a disc (the one raycast target), the selection ring behind the label, the label and
// the coin child.
Node* BallTemplate(Runtime& rt, Node* parent, const std::string& name) {
    // Serves both as the prefab for the board's balls and as the preview of the collected ball.
    // Child order is draw order: ring, then label, then coin, all above the disc.
    Node* ball = Make(rt, parent, name, {}, {150, 150});
    auto* disc = ball->AddComponent<Image>();
    disc->sprite = Sprite::Disc();
    Node* ring = Stretch(rt, ball, "InnerCircle");
    Image* ringImage = Decoration(ring, {1, 1, 1, 0.75f}, Sprite::Disc());
    Text* label = AddText(rt, ball, "Text", "2", 64);
    // Anchors at the parent's corners with a zero size delta make the label's box fill the ball,
    // so it follows when the ball is given another size.
    label->node()->anchorMin = {0, 0};
    label->node()->anchorMax = {1, 1};
    label->node()->sizeDelta = {0, 0};
    label->color = Color::white();
    label->fontStyle = FontStyle::Bold;
    Node* coin = Make(rt, ball, "coin", {0, -55}, {45, 45});
    Decoration(coin, Color::white(), Sprite::File("icons/coin.svg"));
    // The coin starts hidden, so a ball made from this template shows none until the coin child is
    // switched on.
    coin->SetActive(false);
    // Added after the children exist, because its fields point at the label, ring and coin made
    // above.
    auto* item = ball->AddComponent<BoardItem>();
    item->amountofUI = label;
    item->innerCircle = ringImage;
    item->coin = coin;
    item->DefaultImage = Sprite::Disc();
    item->KImage = Sprite::Disc();
    // Both images are the same disc; the changed name is what tells this sprite from DefaultImage.
    item->KImage.name = "KDisc";
    return ball;
}

// Builds a booster's face with its icon, an empty cost label and a lock overlay. BuildMain looks
// up "Icon" and "CostText" by name and uses the result at once, so a renamed child must be renamed
// there too.
Button* BoosterButton(Runtime& rt, Node* parent, const std::string& name, Vec2 pos, Color color) {
    Button* b = MakeButton(rt, parent, name, pos, {180, 180}, color);
    Decoration(Make(rt, b->node(), "Icon", {0, 15}, {90, 90}), Color::white(), Sprite::Disc());
    // The cost label's "<sprite=0>" is the coin.
    AddText(rt, b->node(), "CostText", "", 36, {0, -60}, {180, 50})->sprites = {
        Sprite::File("icons/coin.svg")};
    // Made after the icon and the cost so that it covers them; its 0.7 alpha dims them without
    // hiding them.
    Node* lock = Stretch(rt, b->node(), "LockPanel");
    Decoration(lock, {0.2f, 0.2f, 0.2f, 0.7f});
    // The rim of the lock, in the booster face's colour.
    Decoration(Stretch(rt, lock, "border"), color, Sprite::File("icons/lock_border.svg"));
    return b;
}

}  // namespace

// Gives the grid a layout of `side` columns and one marker node per slot. The markers are appended
// to the caller's list, which must start empty if index r * side + c is to find slot [r, c].
GridLayout* BoardSceneBuilder::AddSlotMarkers(Runtime& rt, Node* grid, int side,
                                              std::vector<Node*>& markers) {
    auto* layout = grid->AddComponent<GridLayout>();
    // Filling starts in the lower left corner and runs along the row, so row 0 is the bottom row
    // and column 0 the left one.
    layout->startCorner = GridLayout::Corner::LowerLeft;
    layout->startAxis = GridLayout::Axis::Horizontal;
    layout->childAlignment = TextAnchor::MiddleCenter;
    layout->constraint = GridLayout::Constraint::FixedColumnCount;
    layout->constraintCount = side;
    // The layout places children in the order they are created, so rows must be the outer loop.
    // With side 5, slot [2, 3] is child 2 * 5 + 3 = 13, the fourth marker in the third row from
    // the bottom.
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            markers.push_back(rt.CreateNode("Slot_" + std::to_string(r) + "_" + std::to_string(c), grid));
    return layout;
}

// Builds what must exist apart from the main scene and returns the game data's node. The sound and
// text objects are separate roots and are reached through their own types, not through the
// returned node.
Node* BoardSceneBuilder::BuildPersistent(Runtime& rt) {
    rt.BeginBuild();
    Node* root = rt.CreateNode("GameDataController");
    auto* data = root->AddComponent<GameDataController>();
    // Entry i is copied to fields[i] below, so the two arrays must keep the same order and length.
    // Index 0 is the colour of 2, index 10 that of 2K and index 14 that of 32K.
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
    root->AddComponent<TimerUtility>();
    root->AddComponent<LocalNotificationController>();
    root->AddComponent<AdjustEventManager>();
    // Keeps this node, with the data, timer, notification and event components on it, alive when
    // another scene is loaded.
    rt.DontDestroyOnLoad(root);
    // Sound and texts keep objects of their own: a later copy of either removes its whole object.
    rt.CreateNode("SoundManager")->AddComponent<SoundManager>();
    rt.CreateNode("LocalizationController")->AddComponent<LocalizationController>();
    rt.EndBuild();
    return root;
}

// `menu` is a copy, so the parts filled in here do not reach the caller's own struct. `canvas`
// must not be null, while `themes` may be, in which case the theme step is skipped. Returns the
// node that carries the managers.
Node* BoardSceneBuilder::BuildMain(Runtime& rt, Canvas* canvas, BoardMenuParts menu, ThemeManager* themes) {
    rt.BeginBuild();
    Node* top = canvas->node();
    Node* managers = rt.CreateNode("PuzzleManagers");
    auto* boardManager = managers->AddComponent<BoardManager>();
    auto* trace = managers->AddComponent<TraceManager>();
    auto* levels = managers->AddComponent<LevelManager>();
    auto* ui = managers->AddComponent<GameUIManager>();
    auto* shop = managers->AddComponent<ShopController>();
    managers->AddComponent<AdsController>();
    managers->AddComponent<LeaderBoardManager>();

    // ---- main menu: play and size buttons, unless the scene has its own
    Node* menuRoot = nullptr;
    // Creates the "MainMenu" node on first use and returns the same one afterwards. A caller that
    // brings every menu part gets no empty menu layer, and one that lacks several finds them under
    // a single node.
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
    // The size buttons are handled as a pair: if one is missing, both are made here, and the
    // wiring below uses the new ones. After this block neither pointer is null.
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
    // A node supplied by the caller may carry no Button, which leaves `play` null; the binding at
    // the end checks for that.
    Button* play = menu.MainMenuPlayButton->GetComponent<Button>();
    Button* b4 = menu._4X4Button;
    Button* b5 = menu._5X5Button;
    Text* sizeText = menu.BoardSizeText;

    // ---- gameplay screen
    Node* gameplay = Stretch(rt, top, "GamePlayPanel");
    ui->GamePlayPanel = gameplay;
    Node* boardArea = Make(rt, gameplay, "BoardArea", {0, -120}, {1080, 1080});
    Node* container = Stretch(rt, boardArea, "BoardContainer");
    // Both grids are built up front, each with its own marker list: 25 markers for 5x5 and 16 for
    // 4x4. A change of size therefore needs no new markers.
    SlotGrid(rt, container, 5, boardManager->BoardLocationsObjects5X5);
    SlotGrid(rt, container, 4, boardManager->BoardLocationsObjects4X4);
    // Created after the two grids, so what is placed in this panel draws above the slot markers.
    Node* panel = Stretch(rt, container, "BoardPanel");
    // The board's backing card, under the slot markers and the balls. It reaches above the board
    // to hold the booster instruction lines, whose theme colours are chosen for this card.
    Node* boardCard = Stretch(rt, container, "BoardPanelCard");
    // The card is created after the grids and the panel, so it has to be moved to the front of the
    // child list to be drawn behind them.
    boardCard->SetAsFirstSibling();
    // On a stretched node the size delta is added to the parent's size. The extra 140 would spread
    // as 70 above and 70 below; moving the card up by 70 brings its bottom edge back to the
    // board's and leaves all 140 above it.
    boardCard->sizeDelta = {0, 140};
    boardCard->anchoredPosition = {0, 70};
    Image* panelImage =
        Decoration(boardCard, Color::FromRGBA8(236, 233, 255), Sprite::File("icons/card.svg"));
    // Comes after BoardPanel in the container, so the trace line is drawn over that panel's
    // content.
    Node* lineNode = Stretch(rt, container, "LineRenderer");
    auto* line = lineNode->AddComponent<UILineRenderer>();
    line->lineThickness = 25;
    Node* follower = Make(rt, container, "LineFollower", {}, {1, 1});

    Node* templates = Make(rt, gameplay, "Templates");
    // Hiding the parent keeps the templates off the screen while the ball and burst keep their own
    // active flags. A template need not be switched off itself.
    templates->SetActive(false);
    Node* ball = BallTemplate(rt, templates, "BoardItem");

    // heads-up display
    Text* score = AddText(rt, gameplay, "ScoreText", "0", 56, {0, 800}, {700, 90});
    Text* high = AddText(rt, gameplay, "HighScoreText", "0", 40, {0, 720}, {500, 70});
    Button* shopButton =
        MakeButton(rt, gameplay, "ShopButton", {360, 860}, {260, 90}, Color::FromRGBA8(60, 60, 70));
    Node* coinSpot = Make(rt, shopButton->node(), "ShopButtonPosition", {-90, 0}, {60, 60});
    Decoration(coinSpot, Color::FromRGBA8(255, 200, 40), Sprite::Disc());
    Text* credit = AddText(rt, shopButton->node(), "CreditText", "0", 44, {30, 0}, {180, 80});
    Button* home =
        MakeButton(rt, gameplay, "HomeButton", {-440, 860}, {120, 120}, Color::FromRGBA8(60, 60, 70));
    Button* newGame =
        MakeButton(rt, gameplay, "NewGameButton", {0, 520}, {140, 140}, Color::FromRGBA8(60, 60, 70));
    Image* newGameIcon = Decoration(Make(rt, newGame->node(), "Icon", {}, {64, 64}), Color::white(),
                                    Sprite::File("icons/replay.svg"));
    Node* preview = BallTemplate(rt, gameplay, "CollectedBoardItem");
    preview->anchoredPosition = {0, 520};
    // The preview, 150 wide, lies over the 140 wide new-game button at the same spot. Without
    // raycasts on its disc, a tap there goes through to the button while the preview is shown.
    preview->GetComponent<Image>()->raycastTarget = false;
    preview->SetActive(false);

    Node* celebration = Make(rt, gameplay, "CelebrationPanel", {0, 70}, {800, 140});
    celebration->AddComponent<CanvasGroup>();
    Text* celebrationText = AddText(rt, celebration, "Text", "", 72, {}, {800, 140});
    // Starts hidden and at half scale; TraceManager receives the node below, and whoever shows it
    // must bring the scale up for full-size text.
    celebration->localScale = {0.5f, 0.5f, 1};
    celebration->SetActive(false);

    Text* strip1 = AddText(rt, gameplay, "BackBoardPanelText", "", 44, {0, -760}, {1000, 70});
    Text* strip2 = AddText(rt, gameplay, "BackBoardPanelButtonDisableText", "", 36, {0, -830}, {1000, 60});

    Button* shuffle =
        BoosterButton(rt, gameplay, "ShuffleButton", {-390, -700}, Color::FromRGBA8(120, 170, 230));
    Button* swap = BoosterButton(rt, gameplay, "SwapButton", {-130, -700}, Color::FromRGBA8(230, 170, 90));
    Button* del = BoosterButton(rt, gameplay, "DeleteButton", {130, -700}, Color::FromRGBA8(230, 110, 110));
    Button* merge = BoosterButton(rt, gameplay, "MergeButton", {390, -700}, Color::FromRGBA8(160, 120, 220));
    // The strip sits over the buttons only while a booster waits; keep it drawn on top.
    strip1->node()->SetAsLastSibling();
    // Being last holds just until the next child is added. The level bar and the burst layer made
    // below come after the strips, so a new control placed in the strips' area must be created
    // before this point.
    strip2->node()->SetAsLastSibling();

    // level bar
    Node* bar = Make(rt, gameplay, "LevelBar", {0, 620}, {700, 40});
    Image* barImage = Decoration(bar, Color::FromRGBA8(220, 220, 220));
    auto* slider = bar->AddComponent<Slider>();
    // The bar is a display: players cannot drag it, and its value is set from code.
    slider->interactable = false;
    Node* fillArea = Stretch(rt, bar, "Fill Area");
    Node* fill = Stretch(rt, fillArea, "Fill");
    Image* fillImage = Decoration(fill, Color::white());
    slider->fillRect = fill;
    // The level badges touch the ends of the bar: the bar is 700 wide and ends at 350 from its
    // centre, and a badge 80 wide centred at 390 begins at 350.
    Node* currentBG = Make(rt, bar, "CurrentLevelBG", {-390, 0}, {80, 80});
    Image* currentBGImage = Decoration(currentBG, Color::white(), Sprite::Disc());
    Text* currentText = AddText(rt, currentBG, "CurrentLevelText", "1", 40, {}, {80, 80});
    Node* nextBG = Make(rt, bar, "NextLevelBG", {390, 0}, {80, 80});
    Decoration(nextBG, Color::white(), Sprite::Disc());
    Text* nextText = AddText(rt, nextBG, "NextLevelText", "2", 40, {}, {80, 80});

    // burst template: circles or bars spread by a radial layout
    Node* burst = Make(rt, templates, "BurstPrefab", {}, {10, 10});
    auto* radial = burst->AddComponent<RadialLayout>();
    auto* burstCtl = burst->AddComponent<BurstAnimationController>();
    burstCtl->radialLayout = radial;
    Node* circle = Make(rt, burst, "Circle", {}, {30, 30});
    Decoration(circle, Color::white(), Sprite::Disc());
    // The two particle shapes are switched off on their own, beyond the hidden parent, since a
    // copy of the burst brings them along and would otherwise show the originals.
    circle->SetActive(false);
    Node* barParticle = Make(rt, burst, "Bar", {}, {12, 40});
    Decoration(barParticle, Color::white());
    barParticle->SetActive(false);
    burstCtl->CirclePrefab = circle;
    burstCtl->BarPrefab = barParticle;
    // The last child added to the gameplay screen, so bursts placed in it draw over the board, the
    // buttons and the level bar.
    Node* burstTransform = Stretch(rt, gameplay, "BurstTransform");

    // ---- level-finished panel
    Node* finish = ModalPanel(rt, top, "LevelFinishMenu", {900, 1150});
    // A modal panel's content goes into its "BG" child, the card, so positions below are relative
    // to the card and not to the screen.
    Node* card = finish->Find("BG");
    Text* info = AddText(rt, card, "InfoText", "", 80, {0, 440}, {800, 110});
    Image* levelUpHeader = HeaderBand(rt, card, "LevelUpHeader", {0, 440}, {820, 140}, kHeader, info);
    Text* cong = AddText(rt, card, "CongText", "", 52, {0, 335}, {800, 80});
    cong->color = kInk;
    Node* reward = Make(rt, card, "RewardArea", {0, 60}, {400, 400});
    Node* coinImage = Make(rt, reward, "CoinImage", {}, {220, 220});
    Decoration(coinImage, Color::FromRGBA8(255, 200, 40), Sprite::Disc());
    Node* boosterBG = Make(rt, reward, "BoosterButtonBG", {}, {260, 260});
    Image* boosterBGImage = Decoration(boosterBG, Color::white(), Sprite::Disc());
    Node* boosterImage = Make(rt, boosterBG, "BoosterButtonImage", {}, {160, 160});
    Image* boosterImageImage = Decoration(boosterImage, Color::white(), Sprite::Disc());
    // The badge sits on the disc's upper right rim: the offset of 95 each way is about 134 from
    // the centre, and the disc's radius is 130.
    Node* unlock = Make(rt, boosterBG, "UnLock", {95, 95}, {90, 90});
    Decoration(unlock, kInk, Sprite::Disc());
    Decoration(Make(rt, unlock, "LockIcon", {}, {50, 50}), Color::white(), Sprite::File("icons/lock.svg"));
    Button* go = PillButton(rt, card, "GoButton", {0, -290}, {400, 130}, kGo, "level_continue");
    // The cross-promotion tile slides in from the card's right edge, under the button.
    Node* crossPromo = Make(rt, card, "CrossPromoOnFinishScreen", {400, -470}, {300, 110});
    // Anchor and pivot both lie on the right edge, so x is the distance between the card's right
    // edge and the tile's. At x = 400 the 300 wide tile begins 100 beyond the card and is wholly
    // outside it, ready to slide in.
    crossPromo->anchorMin = crossPromo->anchorMax = {1, 0.5f};
    crossPromo->pivot = {1, 0.5f};
    Decoration(crossPromo, Color::FromRGBA8(236, 232, 246), Sprite::File("icons/button_pill.svg"));
    Localized(rt, crossPromo, "Text", "menu_more_games", 38, {0, 4}, {300, 100});

    // ---- end-of-game panel
    Node* pause = ModalPanel(rt, top, "PauseMenu");
    Node* pauseCard = pause->Find("BG");
    Text* header = AddText(rt, pauseCard, "PauseMenuHeaderText", "", 64, {0, 420}, {800, 100});
    Image* pauseHeader = HeaderBand(rt, pauseCard, "PauseHeader", {0, 440}, {820, 140}, kHeader, header);
    // This body and RewardedVideoPanel below take the same place on the card, so they are meant to
    // be shown one at a time.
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
    Image* ring = Decoration(ringNode, Color::white(), Sprite::Disc());
    // The radial fill method takes effect just for the Filled type; together they let a part of
    // the circle be shown. The offer discs, 200 wide, cover the middle of this 320 wide disc and
    // leave a rim of 60 that looks like a ring.
    ring->type = Image::Type::Filled;
    ring->fillMethod = Image::FillMethod::Radial360;
    Node* offerSwap = Make(rt, rewarded, "PauseMenuSwapButton", {0, 120}, {200, 200});
    Decoration(offerSwap, Color::FromRGBA8(230, 170, 90), Sprite::Disc());
    Decoration(Make(rt, offerSwap, "Icon", {}, {110, 110}), Color::white(), Sprite::File("icons/swap.svg"));
    // Has the same place and size as the swap offer and is created later, so it covers that one
    // while both are active; showing the swap offer means hiding this one.
    Node* offerDelete = Make(rt, rewarded, "PauseMenuDeleteButton", {0, 120}, {200, 200});
    Decoration(offerDelete, Color::FromRGBA8(230, 110, 110), Sprite::Disc());
    Decoration(Make(rt, offerDelete, "Icon", {}, {110, 110}), Color::white(),
               Sprite::File("icons/hammer.svg"));
    Button* claim = PillButton(rt, rewarded, "ClaimButton", {0, -150}, {420, 140}, kGo, "pause_claim");
    auto* claimController = claim->node()->AddComponent<ClaimButtonController>();
    claimController->button = claim;
    Button* decline = PillButton(rt, rewarded, "ContinueButton", {0, -310}, {340, 100},
                                 Color::FromRGBA8(150, 146, 170), "pause_no_thanks");
    // Starts hidden, so the offer opens with the claim button alone. The node goes to
    // GameUIManager as ContinueButton, through which it can be shown.
    decline->node()->SetActive(false);
    // Hidden at the start, which leaves the game-over body as the one that shows when the panel is
    // first opened.
    rewarded->SetActive(false);

    // ---- new-game confirmation
    Node* yesNo = ModalPanel(rt, top, "YesNoMenu", {880, 640});
    Node* yesNoCard = yesNo->Find("BG");
    Image* yesNoHeader = HeaderBand(rt, yesNoCard, "YesNoHeader", {0, 215}, {800, 130}, kHeader,
                                    Localized(rt, yesNoCard, "Title", "newgame_title", 64, {}, {800, 110}));
    Localized(rt, yesNoCard, "Question", "newgame_question", 46, {0, 50}, {780, 170}, true);
    Button* yes = PillButton(rt, yesNoCard, "YesButton", {-190, -190}, {320, 130}, kGo, "common_yes");
    Button* no = PillButton(rt, yesNoCard, "NoButton", {190, -190}, {320, 130}, kStop, "common_no");

    // ---- the shop's panel (its content comes with the economy)
    Node* shopPanel = ModalPanel(rt, top, "ShopPanel");
    Button* shopClose = MakeButton(rt, shopPanel->Find("BG"), "CloseButton", {380, 480}, {100, 100},
                                   Color::FromRGBA8(60, 60, 70));

    // ---- wiring
    boardManager->BoardItemPrefab = ball;
    boardManager->BoardPanel = panel;
    boardManager->ShopButton = shopButton;
    boardManager->ShopButtonposition = coinSpot;
    boardManager->_4X4Button = b4;
    boardManager->_5X5Button = b5;
    boardManager->BoardSizeText = sizeText;
    boardManager->themes = themes;

    trace->uilinerendererlastpoint = follower;
    trace->lineRenderer = line;
    trace->collectedBoardItem = preview->GetComponent<BoardItem>();
    // The score and high-score labels are shared: GameUIManager gets the same two below, so a
    // change to either label's node affects both managers.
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
    // The lookup is not checked for null, so it relies on BoosterButton having made a "CostText"
    // child with a Text on it.
    ui->ShuffleButtonCostText = shuffle->node()->Find("CostText")->GetComponent<Text>();
    ui->SwapButton = swap;
    ui->SwapButtonCostText = swap->node()->Find("CostText")->GetComponent<Text>();
    ui->DeleteButton = del;
    ui->DeleteButtonCostText = del->node()->Find("CostText")->GetComponent<Text>();
    ui->MergeButton = merge;
    ui->MergeButtonCostText = merge->node()->Find("CostText")->GetComponent<Text>();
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

    // Without a theme manager the scene simply keeps the colours given at creation.
    if (themes) {
        ThemeManager& t = *themes;
        auto face = [](Button* b) { return b->node()->GetComponent<Graphic>(); };
        // For graphics on a button's child. The name must exist under the button, because the
        // result of Find is used without a check.
        auto child = [](Button* b, const char* name) {
            return b->node()->Find(name)->GetComponent<Graphic>();
        };
        t.BoosterUpperText = strip1;
        t.BoosterLowerText = strip2;
        t.BoardPanel = panelImage;
        t.ShuffleButton = face(shuffle);
        t.ShuffleButtonIcon = child(shuffle, "Icon");
        // Read back from `ui`, so the theme step has to stay after the wiring of the cost labels.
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
    }

    // Button bindings, as the scene binds them.
    if (play)
        play->onClick.AddListener([] {
            GameUIManager::instance->PlaybuttonClick();
            BoardManager::instance->ResumeGame();
        });
    // One listener serves both size buttons, so a tap on either switches to the other size, even a
    // tap on the size already chosen. The colours are set after the switch because they have to
    // show the new size. Without a board manager the tap does nothing.
    auto toggle = [] {
        if (auto* b = BoardManager::instance.get()) {
            b->ToogleBoardSize();
            b->SetBoardButtonColors();
        }
    };
    b4->onClick.AddListener(toggle);
    b5->onClick.AddListener(toggle);
    shuffle->onClick.AddListener([] { BoardManager::instance->Shuffle(); });
    swap->onClick.AddListener([] { BoardManager::instance->Swap(); });
    del->onClick.AddListener([] { BoardManager::instance->Hammer(); });
    merge->onClick.AddListener([] { BoardManager::instance->Collect(); });
    home->onClick.AddListener([] { GameUIManager::instance->Home(); });
    newGame->onClick.AddListener([] { GameUIManager::instance->OpenYesNoMenu(); });
    // The confirmation is dealt with first and the new game starts after it; the end-of-game
    // button below calls PlayNewGame directly, with no question asked.
    yes->onClick.AddListener([] {
        GameUIManager::instance->ClickYesOnYesNoMenu();
        BoardManager::instance->PlayNewGame();
    });
    no->onClick.AddListener([] { GameUIManager::instance->CloseYesNoMenu(); });
    again->onClick.AddListener([] { BoardManager::instance->PlayNewGame(); });
    // The same as Back on the game-over body: the panel closes and the menu comes.
    homeFromPause->onClick.AddListener([] { GameUIManager::instance->Back(); });
    // The one captured pointer among these listeners: the controller sits on the claim button's
    // own node, so it lasts as long as the button that calls it.
    claim->onClick.AddListener([claimController] { claimController->OnClick(); });
    // Turning the offer down does not close the pause panel but leads on to its game-over body.
    decline->onClick.AddListener([] { GameUIManager::instance->OpenGameOverPanel(); });
    go->onClick.AddListener([] { LevelManager::instance->CloseLevelFinisPopUp(); });
    shopClose->onClick.AddListener([] { ShopController::instance->CloseShopPanel(); });
    // Closes the build opened at the top, after the fields and listeners are in place. An early
    // return added above would leave the build open.
    rt.EndBuild();
    return managers;
}

}  // namespace vimo
