/*
 * Builds two pieces of interface in code: the playable first-game tutorial and the panel of the
 * booster demonstrations. Both builders work the same way: they look up the long-lived services,
 * create the nodes, then hand the finished nodes and services to the components that run them, and
 * connect the buttons last. Small helpers make the labels, buttons and balls, so both scenes share
 * their look. Nodes are created in drawing order, and the objects meant for copying sit under
 * inactive holders.
 */
#include "game/tutorial/TutorialSceneBuilder.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILineRenderer.h"
#include "game/board/BoardTheme.h"
#include "game/board/GameDataController.h"
#include "game/board/LevelManager.h"
#include "game/board/SlotMarkers.h"
#include "game/common/Collaborators.h"
#include "game/common/LocalizationController.h"
#include "game/common/LocalizedText.h"
#include "game/common/PanelKit.h"
#include "game/common/SoundManager.h"
#include "game/rules/BoardRules.h"
#include "game/tutorial/BoardItem1.h"
#include "game/tutorial/BoardManagerForTutorial.h"
#include "game/tutorial/BoosterTutorialOpener.h"
#include "game/tutorial/TraceManagerForTutorial.h"
#include "game/tutorial/TutorialController.h"

namespace vimo {

using namespace panelkit;

namespace {

// Slots per side: it sizes the marker grid and is also given to the board manager as its row and
// column counts, so the two agree.
constexpr int kTutorialSide = 4;
constexpr float kBoardWidth = 900;

// Leaves the text empty; the caller sets it, gives it a key or passes the label to a component
// that fills it.
Text* AddLabel(Runtime& rt, Node* parent, const std::string& name, Vec2 position, Vec2 size, float fontSize,
               Color color, bool bold) {
    auto* t = Make(rt, parent, name, position, size)->AddComponent<Text>();
    t->fontSize = fontSize;
    t->color = color;
    t->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    return t;
}

// A label whose text is the table's text for `key` (and follows a change of language).
Text* AddLocalizedLabel(Runtime& rt, Node* parent, const std::string& name, Vec2 position, Vec2 size,
                        float fontSize, Color color, bool bold, const std::string& key, bool title = false) {
    Text* t = AddLabel(rt, parent, name, position, size, fontSize, color, bold);
    // The component sits on the label's own node, beside the Text it serves.
    auto* loc = t->node()->AddComponent<LocalizedText>();
    loc->key = key;
    if (title) loc->Texttag = "title";
    return t;
}

Button* AddTextButton(Runtime& rt, Node* parent, const std::string& name, Vec2 position, Vec2 size,
                      Color background, Color textColor, const std::string& key, float fontSize) {
    // The raised pill of every other dialog; its caption sits on the face, above the lip.
    Button* b = MakePillButton(rt, parent, name, position, size, background);
    Node* n = b->node();
    // The caption is narrowed by 0.6 of the button's height to clear the round ends: a 360 x 130
    // button gets a 282 x 122 label, raised by 5.2.
    Text* label = AddLocalizedLabel(rt, n, "Text", {0, size.y * 0.04f}, size - Vec2(size.y * 0.6f, 8),
                                    fontSize, textColor, true, key);
    label->wrap = false;
    return b;
}

// The colours of the Daylight theme, for a scene given no theme at all.
Theme FallbackTheme() {
    // Only the colours listed here are set; the other fields of Theme keep their defaults.
    Theme t;
    t.name = "Daylight";
    t.GamePlayScore = Color::FromRGBA8(61, 58, 92);
    t.PanelsButtonsBackground = Color::FromRGBA8(108, 99, 255);
    t.PanelsHeaderBackground = Color::FromRGBA8(124, 131, 253);
    t.Ball_2 = Color::FromRGBA8(61, 187, 240);
    t.Ball_4 = Color::FromRGBA8(124, 131, 253);
    t.Ball_8 = Color::FromRGBA8(255, 126, 121);
    t.Ball_16 = Color::FromRGBA8(255, 181, 71);
    t.Ball_32 = Color::FromRGBA8(76, 195, 138);
    return t;
}

// The tutorial ball: a disc (the one raycast target), the selection ring and the label.
Node* TutorialBall(Runtime& rt, Node* parent, const std::string& name, float size) {
    Node* ball = Make(rt, parent, name, {}, {size, size});
    // The ring and the label lie on top of this disc, and the ring is a decoration, so a touch on
    // it reaches the disc.
    AddImage(ball, Sprite::Disc(), Color::white(), true);
    Node* ring = Stretch(rt, ball, "InnerCircle");
    Image* ringImage = Decoration(ring, {1, 1, 1, 0.75f}, Sprite::Disc());
    Text* label = AddLabel(rt, ball, "Text", {}, {size, size}, size * 0.42f, Color::white(), true);
    label->wrap = false;
    // A starting value, so that the ball is not blank before it is given its number.
    label->text = "2";
    // The behaviour gets its own label and ring here; the links to managers are set by
    // BuildTutorial, once those exist.
    auto* item = ball->AddComponent<BoardItem1>();
    item->amountofUI = label;
    item->innerCircle = ringImage;
    return ball;
}

// A ball picture of the demonstration board: a disc with its value, no behaviour. The colours are
// the game's ball colours when the game data is awake, else the default theme's.
Node* BallPicture(Runtime& rt, const GameDataController* data, Node* parent, const std::string& name,
                  Vec2 position, float size, int value) {
    // These must stay in the order of the colour index, as the first five match Ball_2 to Ball_32
    // of FallbackTheme.
    static const Color daylight[6] = {Color::FromRGBA8(61, 187, 240),  Color::FromRGBA8(124, 131, 253),
                                      Color::FromRGBA8(255, 126, 121), Color::FromRGBA8(255, 181, 71),
                                      Color::FromRGBA8(76, 195, 138),  Color::FromRGBA8(181, 123, 224)};
    const int index = board::ColorIndexOfValue(value);
    Node* n = Make(rt, parent, name, position, {size, size});
    // The remainder keeps an index past the table inside it: 7 takes entry 1.
    const Color color = data ? BoardTheme::BallColor(data, index) : daylight[index % 6];
    Decoration(n, color, Sprite::Disc());
    Text* label = AddLabel(rt, n, "Text", {}, {size, size}, size * 0.42f, Color::white(), true);
    label->wrap = false;
    label->text = board::BallLabel(value);
    return n;
}

}  // namespace

Node* TutorialSceneBuilder::BuildTutorial(Runtime& rt, Canvas* canvas, std::vector<Theme> themes) {
    rt.BeginBuild();
    // The list must hold at least one theme before the clamp below, whose upper bound would
    // otherwise be -1, less than its lower one.
    if (themes.empty()) themes.push_back(FallbackTheme());
    // With three themes the default 7 becomes 2, the last one; a negative stored value becomes 0.
    const int themeIndex =
        std::clamp(PlayerPrefs::GetInt("Theme", 7), 0, static_cast<int>(themes.size()) - 1);
    const Theme& theme = themes[static_cast<size_t>(themeIndex)];
    Node* top = canvas->node();
    // On the very first launch the tutorial is the first scene that shows text.
    LocalizationController* localization = Collaborators::LongLived<LocalizationController>(rt);
    if (!localization)
        localization = rt.CreateNode("LocalizationController")->AddComponent<LocalizationController>();
    GameDataController* data = Collaborators::LongLived<GameDataController>(rt);
    SoundManager* sound = Collaborators::LongLived<SoundManager>(rt);

    // Created without a parent, so the managers stand apart from the canvas content. This is the
    // node returned to the caller.
    Node* managers = rt.CreateNode("BoardManagerForTutorial");
    auto* boardManager = managers->AddComponent<BoardManagerForTutorial>();
    auto* trace = managers->AddComponent<TraceManagerForTutorial>();

    Node* content = Stretch(rt, top, "TutorialPanel");
    Text* upper = AddLabel(rt, content, "UpperText", {0, 700}, {980, 230}, 60, theme.GamePlayScore, true);
    Text* lower = AddLabel(rt, content, "LoverText", {0, -500}, {980, 190}, 46, theme.GamePlayScore, false);

    // The children fill this square back to front: background, slot markers, tracing line, then
    // the panel for the balls.
    Node* boardArea = Make(rt, content, "BoardArea", {0, 90}, {kBoardWidth, kBoardWidth});
    Decoration(Stretch(rt, boardArea, "BoardBackground"), {1, 1, 1, 0.35f}, Sprite::RoundedRect(kCardRadius));
    Node* markers = Stretch(rt, boardArea, "BacboardPanel");
    // The manager's own list is passed in, so the markers and the board manager work on the same
    // slot objects.
    GridLayout* layout = AddSlotMarkers(rt, markers, kTutorialSide, boardManager->BoardLocationsObjects);
    // One geometry serves the marker grid and the ball template below, so that a ball is exactly
    // as large as its slot.
    const board::SlotGridGeometry geometry = board::SlotGrid(kBoardWidth, kTutorialSide);
    layout->cellSize = {geometry.cellSize, geometry.cellSize};
    layout->spacing = {geometry.spacing, geometry.spacing};
    // Under the balls, as on the game's board: the numbers stay clear of the line.
    Node* lineNode = Stretch(rt, boardArea, "LineRenderer");
    auto* line = lineNode->AddComponent<UILineRenderer>();
    line->lineThickness = 25;
    line->rounded = true;
    // The line crosses the board, so it must not take the touches that do the tracing.
    line->raycastTarget = false;
    // A node of one unit, placed in the same area as the line; the trace manager receives it as
    // the line's last point.
    Node* follower = Make(rt, boardArea, "LineFollower", {}, {1, 1});
    Node* panel = Stretch(rt, boardArea, "BoardPanel");

    // The holder is inactive, not the ball itself, so the template stays hidden while its own
    // active flag is left alone.
    Node* templates = Make(rt, content, "Templates", {}, {0, 0});
    templates->SetActive(false);
    Node* ball = TutorialBall(rt, templates, "BoardItem", geometry.cellSize);
    // Made like a board ball but placed in the visible content, since this one is shown itself and
    // not copied.
    Node* preview = TutorialBall(rt, content, "CollectedBoardItem", 160);
    preview->anchoredPosition = {0, 500};
    // TutorialBall makes its disc a raycast target; the preview is for display and must not be
    // picked up as a ball.
    preview->GetComponent<Image>()->raycastTarget = false;
    preview->SetActive(false);

    // Where the first launch's skip button has always been: bottom centre.
    Button* skip = AddTextButton(rt, content, "SkipButton", {0, -700}, {360, 130},
                                 theme.PanelsButtonsBackground, Color::white(), "tut_skip", 52);

    // From here on the finished nodes are handed over. Everything the two managers and the balls
    // refer to has to exist by now.
    boardManager->row = kTutorialSide;
    boardManager->column = kTutorialSide;
    boardManager->BoardItemPrefab = ball;
    boardManager->BoardPanel = panel;
    boardManager->BacboardPanel = markers;
    boardManager->UpperText = upper;
    boardManager->LoverText = lower;
    // Moved only at this point because theme refers to an element of this list, and the labels and
    // the skip button above take their colours from it.
    boardManager->themes = std::move(themes);
    boardManager->gameData = data;
    boardManager->soundManager = sound;
    boardManager->localization = localization;
    trace->gameData = data;
    trace->soundManager = sound;
    trace->uilinerendererlastpoint = follower;
    trace->lineRenderer = line;
    trace->collectedBoardItem = preview->GetComponent<BoardItem1>();
    trace->boardManager = boardManager;
    // The preview is a BoardItem1 too, so it needs the same links as the template.
    for (Node* n : {ball, preview}) {
        auto* item = n->GetComponent<BoardItem1>();
        item->boardManager = boardManager;
        item->traceManager = trace;
        item->gameData = data;
    }

    // The listener holds a Ref and not the raw pointer, so a click after the manager is gone does
    // nothing.
    Ref<BoardManagerForTutorial> ref(boardManager);
    skip->onClick.AddListener([ref] {
        if (auto* b = ref.get()) b->main();
    });
    rt.EndBuild();
    return managers;
}

Node* TutorialSceneBuilder::BuildBoosterTutorials(Runtime& rt, Canvas* canvas,
                                                  std::shared_ptr<const TutorialShell> shell) {
    // A null set needs its own test, since Check is called on the object. Both tests come before
    // BeginBuild, so a refusal leaves no build open.
    if (!shell)
        throw std::logic_error("the demonstration panel is built without the booster demonstrations' hooks");
    shell->Check("the demonstration panel");
    rt.BeginBuild();
    Node* top = canvas->node();
    const GameDataController* data = Collaborators::LongLived<GameDataController>(rt);
    // The controller and its opener share this node outside the canvas, so hiding the panel does
    // not deactivate them.
    Node* root = rt.CreateNode("TutorialController");
    auto* controller = root->AddComponent<TutorialController>();
    auto* opener = root->AddComponent<BoosterTutorialOpener>();

    // The panel's dimmer takes every touch, so the board beneath cannot be traced while it shows.
    Node* panel = Stretch(rt, top, "TutorialPanel");
    AddImage(panel, Sprite::Solid(), {0, 0, 0, 0.6f}, true);
    Node* card = Make(rt, panel, "BG", {0, 0}, {960, 1500});
    // The card and its header band look like every other dialog's.
    Decoration(card, Color::FromRGBA8(250, 246, 238),
               Sprite::RoundedRect(kCardRadius, Sprite::kAllCorners, 12));
    const Color ink = Color::FromRGBA8(61, 58, 92);
    const Color accent = Color::FromRGBA8(108, 99, 255);
    // Position and size stay empty here because the label is passed on to HeaderBand with the
    // height of the band.
    Text* title = AddLocalizedLabel(rt, card, "TitleText", {}, {}, 64, ink, true, "btut_title", true);
    HeaderBand(rt, card, "TitleHeader", 150, Color::FromRGBA8(124, 131, 253), title);
    // Has no key of its own: one label serves every demonstration, and the opener receives it as
    // bodyText.
    Text* body = AddLabel(rt, card, "BodyText", {0, -340}, {880, 170}, 44, ink, false);

    // Five pictures per row, child 0 at the bottom left; the board is created inside the panel.
    constexpr int kPerRow = 5;
    // A step of 140 with pictures of 124 leaves gaps of 16, and five steps make the board 700
    // wide.
    constexpr float kCell = 124, kStep = 140;
    // Read from the bottom row up. The second column is 2, 8, 16, 4, 2: swapping its lowest two
    // balls puts the 8 next to the 8 of the third column, and deleting the lowest one lets the 8
    // fall to the same place.
    constexpr std::array<int, 25> values = {4, 2,  8, 16, 2,  32, 8, 4,  2, 64, 2,  16, 4,
                                            8, 32, 8, 4,  64, 16, 2, 16, 2, 8,  32, 4};
    Node* templates = Make(rt, top, "TutorialTemplates", {}, {0, 0});
    templates->SetActive(false);
    Node* boardTemplate =
        Make(rt, templates, "TutorialBoardPrefab", {0, 200}, {kPerRow * kStep, kPerRow * kStep});
    // Creation order becomes child order, which TutorialController relies on when it picks balls
    // by index.
    for (int i = 0; i < 25; ++i) {
        const int r = i / kPerRow, c = i % kPerRow;
        // Subtracting 2 centres the five columns and rows on the board: i = 6 gives r = 1, c = 1
        // and the position (-140, -140).
        BallPicture(rt, data, boardTemplate, "Ball_" + std::to_string(i),
                    {(static_cast<float>(c) - 2) * kStep, (static_cast<float>(r) - 2) * kStep}, kCell,
                    values[static_cast<size_t>(i)]);
    }
    // The ball that drops in after a deletion; it has the cell size of the board's pictures, so it
    // fits the freed place.
    Node* dropped = BallPicture(rt, data, templates, "BoardItem", {}, kCell, 2);

    // A child of the panel and not of the card: TutorialController moves it onto each board and
    // back to the panel.
    Node* hand = Make(rt, panel, "Pointer", {0, 0}, {120, 120});
    // The fingertip is the point that lands on a ball.
    hand->pivot = {0.3f, 0.92f};
    Decoration(hand, Color::white(), Sprite::File("icons/hand.svg"));

    Button* next = AddTextButton(rt, card, "NextButton", {-230, -520}, {400, 120}, accent, Color::white(),
                                 "btut_next", 46);
    Button* close = AddTextButton(rt, card, "CloseButton", {230, -520}, {400, 120}, accent, Color::white(),
                                  "btut_got_it", 46);
    Button* never = AddTextButton(rt, card, "DontShowAgainButton", {0, -660}, {860, 100},
                                  Color::FromRGBA8(232, 226, 214), ink, "btut_dont_show", 38);
    // Hidden until a demonstration is opened; the controller's CloseTutorial returns it to this
    // state.
    panel->SetActive(false);

    controller->tutorialPanel = panel;
    controller->tutorialBoardPrefab = boardTemplate;
    controller->BoardItemPrefab = dropped;
    controller->pointer = hand;
    // Ownership is shared, so the hooks live at least as long as the controller keeps them.
    controller->shell = std::move(shell);
    opener->bodyText = body;
    opener->nextButton = next->node();
    opener->tutorial = controller;
    // The services are looked up once, while building; the opener keeps the results.
    opener->levelManager = Collaborators::LongLived<LevelManager>(rt);
    opener->soundManager = Collaborators::LongLived<SoundManager>(rt);
    opener->localization = Collaborators::LongLived<LocalizationController>(rt);

    // All three buttons go to the opener, not straight to the controller. The Ref makes a late
    // click harmless once the opener is gone.
    Ref<BoosterTutorialOpener> ref(opener);
    next->onClick.AddListener([ref] {
        if (auto* o = ref.get()) o->Next();
    });
    close->onClick.AddListener([ref] {
        if (auto* o = ref.get()) o->Close();
    });
    never->onClick.AddListener([ref] {
        if (auto* o = ref.get()) o->DontShowAgain();
    });
    rt.EndBuild();
    return root;
}

}  // namespace vimo
