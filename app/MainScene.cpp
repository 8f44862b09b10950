// The "Main" scene: the main menu and the gameplay screen beside it. Both are groups of one canvas
// that are scaled in and out, never separate scenes. The board's builder makes the gameplay screen
// and its panels and drives the menu's play and size buttons; the shell adds the exit confirmation,
// the ad facade with its consent dialog, and the hook through which scripts drag over the board.
#include <optional>

#include "app/GameplayLook.h"
#include "app/MainMenuBuilder.h"
#include "app/Scenes.h"
#include "app/ThemeFile.h"
#include "engine/backend/InputScript.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/BoardItem.h"
#include "game/board/BoardManager.h"
#include "game/board/BoardSceneBuilder.h"
#include "game/board/GameDataController.h"
#include "game/economy/EconomySceneBuilder.h"
#include "game/ui/GameUIManager.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/SoundManager.h"
#include "libs/ads/MyAdManager.h"
#include "services/consent/CustomGdpr.h"
#include "services/consent/PeltaGdprManager.h"

namespace vimo {

namespace {

void ClickSound() {
    if (auto* sm = SoundManager::instance.get()) sm->PlayButtonClick();
}

// Back on the main menu asks whether to leave the game; Back on that question, or "No", keeps
// playing and "Yes" quits through the going-to-background step. The screen manager handles Back
// everywhere else; this object is created before it, so it sees the key first and a Back that
// has just gone home from the board does not also open the question.
class ExitConfirmation : public Component {
  public:
    Node* panel = nullptr;

    void Open() {
        auto* ui = GameUIManager::instance.get();
        if (!panel || !ui) return;
        panel->SetActive(true);
        ui->ActiveScreen = Screens::ExitConfirmPopUp;
    }
    void Close() {
        if (!panel) return;
        panel->SetActive(false);
        if (auto* ui = GameUIManager::instance.get()) ui->ActiveScreen = Screens::WelcomeScreen;
    }
    void Update() override {
        auto* events = EventSystem::Find(runtime());
        auto* ui = GameUIManager::instance.get();
        if (!events || !ui || !events->GetKeyUp(KeyCode::Escape) || ui->backButtonDisabled) return;
        if (ui->ActiveScreen == Screens::WelcomeScreen)
            Open();
        else if (ui->ActiveScreen == Screens::ExitConfirmPopUp)
            Close();
    }
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

// A dimmed full-screen panel with a card in the middle: title, question and two buttons.
Node* BuildExitConfirmation(Runtime& rt, Node* canvas, const ThemeFile& theme, ExitConfirmation* owner) {
    Node* root = Stretch(rt, canvas, "ExitConfirmPopUp");
    AddImage(root, Sprite::Solid(), Color{0, 0, 0, 0.55f});
    Node* card = Place(rt, root, "BG", {0, 40}, {880, 620});
    AddImage(card, Sprite::File("icons/button_pill.svg"), Color::FromRGBA8(250, 246, 238), false);
    Color ink = theme["MainMenuBoardSizeText"];
    auto localized = [](Text* t, const char* key) { t->node()->AddComponent<LocalizedText>()->key = key; };
    localized(AddLabel(rt, card, "ExitTitle", {0, 190}, {800, 110}, "Exit", 72, ink), "exit_title");
    localized(AddLabel(rt, card, "ExitQuestion", {0, 60}, {800, 100}, "Leave the game?", 48, ink, false),
              "exit_question");
    RoundButton yes = MakeRoundButton(rt, card, "ExitYesButton", {-170, -170}, 150, "icons/check.svg",
                                      Color::FromRGBA8(90, 180, 90), Color::white());
    RoundButton no = MakeRoundButton(rt, card, "ExitNoButton", {170, -170}, 150, "icons/close.svg",
                                     Color::FromRGBA8(210, 95, 90), Color::white());
    Ref<ExitConfirmation> ref(owner);
    Runtime* r = &rt;
    yes.button->onClick.AddListener([r] {
        ClickSound();
        r->Quit();
    });
    no.button->onClick.AddListener([ref] {
        ClickSound();
        if (ref) ref->Close();
    });
    root->SetActive(false);
    return root;
}

// The gameplay screen, its panels and the puzzle's components, from the board's builder, driving
// the menu's own play and size buttons.
Node* BuildGameplayScreen(Runtime& rt, Canvas* canvas, MainMenuParts& menu) {
    BoardMenuParts parts;
    parts.MainMenuPlayButton = menu.MainMenuPlayButton.node;
    parts._4X4Button = menu._4X4Button.button;
    parts._5X5Button = menu._5X5Button.button;
    parts.BoardSizeText = menu.MainMenuBoardSize;
    return BoardSceneBuilder::BuildMain(rt, canvas, parts);
}

// The centre of slot [row, column] of the board in play, in screen pixels: the ball standing there,
// or the slot's marker while it is empty.
std::optional<Vec2> SlotCentre(int row, int column) {
    auto* board = BoardManager::instance.get();
    if (!board) return std::nullopt;
    int side = board->boardSize == BoardSize::_4X4 ? 4 : 5;
    if (row < 0 || column < 0 || row >= side || column >= side) return std::nullopt;
    Node* n = nullptr;
    if (row < static_cast<int>(board->BoardItems.size()) &&
        column < static_cast<int>(board->BoardItems[row].size()) && board->BoardItems[row][column])
        n = board->BoardItems[row][column]->node();
    if (!n) {
        auto& markers = side == 4 ? board->BoardLocationsObjects4X4 : board->BoardLocationsObjects5X5;
        size_t i = static_cast<size_t>(row * side + column);
        if (i >= markers.size()) return std::nullopt;
        n = markers[i];
    }
    return n->localToWorld().Apply(n->rect().center());
}

// Scripts may drag over the board while it is the screen in front: the locator is the runtime's
// service exactly then, so a drag on the menu or a panel stops the script as one with no board.
class ScriptedBoardAccess : public Component {
  public:
    void Update() override {
        auto* ui = GameUIManager::instance.get();
        bool front = ui && ui->ActiveScreen == Screens::Gameplayscreen;
        auto* current = runtime().GetService<InputScript::SlotLocator>();
        if (front && current != &locator_) runtime().SetService<InputScript::SlotLocator>(&locator_);
        if (!front && current == &locator_) runtime().SetService<InputScript::SlotLocator>(nullptr);
    }
    void OnDestroy() override {
        if (runtime().GetService<InputScript::SlotLocator>() == &locator_)
            runtime().SetService<InputScript::SlotLocator>(nullptr);
    }
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

  private:
    InputScript::SlotLocator locator_{SlotCentre};
};

// The ad facade and its consent step. The desktop networks are the runtime's services (set by
// the program); here the scene places the facade and gives consent its own dialog.
void BuildAds(Runtime& rt, Node* canvas) {
    Node* gdprNode = rt.CreateNode("PeltaGdprManager");
    auto* gdpr = gdprNode->AddComponent<PeltaGdprManager>();
    gdpr->customGdpr = Ref<CustomGdpr>(CustomGdpr::Build(rt, canvas));
    auto* ads = rt.CreateNode("MyAdManager")->AddComponent<MyAdManager>();
    ads->gdprManager = Ref<PeltaGdprManager>(gdpr);
}

}  // namespace

void BuildMainScene(Runtime& rt, const ThemeFile& theme) {
    GameDataController* data = GameDataController::instance.get();
    if (!data) data = BoardSceneBuilder::BuildPersistent(rt)->GetComponent<GameDataController>();
    ThemeBallColours(data, theme);
    AddSoundManager(rt);
    Canvas* canvasComponent = Canvas::Create(rt, "Canvas");
    Node* canvas = canvasComponent->node();
    AddBackground(rt, canvas, theme);
    auto* exit = rt.CreateNode("ExitConfirmation")->AddComponent<ExitConfirmation>();
    MainMenuParts menu = BuildMainMenu(rt, canvas, theme);
    BuildGameplayScreen(rt, canvasComponent, menu);
    StyleGameplayScreen(rt, canvas, theme);
    MenuFollowsPlayButton(menu.root, menu.MainMenuPlayButton.node);
    exit->panel = BuildExitConfirmation(rt, canvas, theme, exit);
    BuildAds(rt, canvas);
    EconomySceneBuilder::Build(rt, canvas);
    rt.CreateNode("ScriptedBoardAccess")->AddComponent<ScriptedBoardAccess>();

    // The theme, shop, leaderboard and settings panels come with their own components; until then
    // each of these buttons only answers with the click.
    for (RoundButton* b :
         {&menu._4X4Button, &menu._5X5Button, &menu.MainMenuThemeButton, &menu.MainMenuShopButton,
          &menu.MainMenuLeaderboardButton, &menu.MainMenuSettingsButton})
        b->button->onClick.AddListener(ClickSound);
}

}  // namespace vimo
