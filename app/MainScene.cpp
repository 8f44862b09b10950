// The "Main" scene: the main menu and the gameplay screen beside it. Both are groups of one canvas
// that are scaled in and out, never separate scenes. The board's builder makes the gameplay screen
// and its panels and drives the menu's play and size buttons; the screen manager animates the menu
// and owns the exit confirmation; the shell adds keyboard play, the ad facade with its consent
// dialog, the booster demonstrations and the hook through which scripts drag over the board.
#include <functional>
#include <memory>
#include <optional>

#include "app/MainMenuBuilder.h"
#include "app/Scenes.h"
#include "engine/backend/InputScript.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/UpdateSchedule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/BoardItem.h"
#include "game/board/BoardManager.h"
#include "game/board/GameDataController.h"
#include "game/board/TraceManager.h"
#include "game/common/Collaborators.h"
#include "game/common/SoundManager.h"
#include "game/common/Theme.h"
#include "game/crosspromo/CrossPromoBuilder.h"
#include "game/crosspromo/CrossPromoSettings.h"
#include "game/economy/EconomySceneBuilder.h"
#include "game/scenes/BoardSceneBuilder.h"
#include "game/shell/GameUIManager.h"
#include "game/shell/KeyboardPlay.h"
#include "game/shell/OfflinePanelBuilder.h"
#include "game/shell/PanelBuilders.h"
#include "game/shell/ThemeManager.h"
#include "game/shell/ThemePanelBuilder.h"
#include "game/tutorial/TutorialSceneBuilder.h"
#include "libs/ads/MyAdManager.h"
#include "libs/storage/Crypto.h"
#include "services/analytics/FacebookController.h"
#include "services/connectivity/InternetConnectionChecker.h"
#include "services/consent/CustomGdpr.h"
#include "services/consent/PeltaGdprManager.h"

namespace vimo {

using namespace panelkit;

namespace {

// The buttons' click, on the long-lived sound manager the scene found.
std::function<void()> ClickSound(Ref<SoundManager> sound) {
    return [sound] {
        if (sound) sound->PlayButtonClick();
    };
}

// The screen manager animates the menu piece by piece: it needs the pieces, and each starts hidden
// (popped out, the logo empty) so that the entrance brings it in.
void HandMenuToScreenManager(MainMenuParts& menu, GameUIManager& ui) {
    ui.MainMenuPlayButton = menu.MainMenuPlayButton.node;
    ui._4X4Button = menu._4X4Button.button;
    ui._5X5Button = menu._5X5Button.button;
    ui.MainMenuThemeButton = menu.MainMenuThemeButton.node;
    ui.MainMenuShopButton = menu.MainMenuShopButton.node;
    ui.MainMenuLeaderboardButton = menu.MainMenuLeaderboardButton.node;
    ui.MainMenuSettingsButton = menu.MainMenuSettingsButton.node;
    ui.MainMenuLogo = menu.MainMenuLogo;
    ui.MainMenu2 = menu.MainMenu2;
    ui.MainMenu4 = menu.MainMenu4;
    ui.MainMenu8 = menu.MainMenu8;
    ui.MainMenuDefalutThemeBg = menu.MainMenuDefalutThemeBg;
    ui.CrossPromoOnMainScreen = menu.CrossPromoOnMainScreen;
    for (Node* n : {ui.MainMenuPlayButton, menu.boardSizeSelector, ui.MainMenuThemeButton,
                    ui.MainMenuShopButton, ui.MainMenuLeaderboardButton, ui.MainMenuSettingsButton,
                    ui.MainMenu2, ui.MainMenu4, ui.MainMenu8, ui.MainMenuDefalutThemeBg})
        n->localScale = Vec3::zero();
    for (const char* piece : kLogoPieces)
        if (Node* n = menu.MainMenuLogo->Find(piece))
            if (auto* img = n->GetComponent<Image>()) img->fillAmount = 0;
}

// A theme colours the balls 2 up to 8K; the rarer balls above keep the 8K colour.
void BallColours(GameDataController* data, const Theme& theme) {
    Color* fields[] = {&data->boardItemColor2,   &data->boardItemColor4,   &data->boardItemColor8,
                       &data->boardItemColor16,  &data->boardItemColor32,  &data->boardItemColor64,
                       &data->boardItemColor128, &data->boardItemColor256, &data->boardItemColor512,
                       &data->boardItemColor1K,  &data->boardItemColor2K,  &data->boardItemColor4K,
                       &data->boardItemColor8K,  &data->boardItemColor16K, &data->boardItemColor32K};
    const std::vector<Color> balls = theme.Balls();
    for (size_t i = 0; i < 15; ++i) *fields[i] = balls[std::min(i, balls.size() - 1)];
}

// The gameplay screen, its panels and the puzzle's components, from the board's builder, driving
// the menu's own play and size buttons.
Node* BuildGameplayScreen(Runtime& rt, Canvas* canvas, MainMenuParts& menu, ThemeManager& themes,
                          const Theme& theme) {
    BoardMenuParts parts;
    parts.MainMenuPlayButton = menu.MainMenuPlayButton.node;
    parts._4X4Button = menu._4X4Button.button;
    parts._5X5Button = menu._5X5Button.button;
    parts.BoardSizeText = menu.MainMenuBoardSize;
    return BoardSceneBuilder::BuildMain(rt, canvas, parts, &themes, &theme);
}

// The centre of slot [row, column] of the board in play, in screen pixels: the ball standing there,
// or the slot's marker while it is empty.
std::optional<Vec2> SlotCentre(const BoardManager* board, int row, int column) {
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

// The menu's elements that the themes recolour, handed to the theme manager.
void HandMenuToThemes(const MainMenuParts& menu, Node* background, ThemeManager& t) {
    t.Background = background->GetComponent<Image>();
    t.DefalutMainMenuBackground = menu.MainMenuDefalutThemeBg;
    const std::pair<const RoundButton*, std::pair<Graphic * ThemeManager::*, Graphic * ThemeManager::*>>
        round[] = {
            {&menu.MainMenuPlayButton,
             {&ThemeManager::MainMenuPlayButtonBackground, &ThemeManager::MainMenuPlayButtonIcon}},
            {&menu.MainMenuShopButton,
             {&ThemeManager::MainMenuShopButtonBackground, &ThemeManager::MainMenuShopButtonIcon}},
            {&menu.MainMenuLeaderboardButton,
             {&ThemeManager::MainMenuLeaderboardButtonBackground,
              &ThemeManager::MainMenuLeaderboardButtonIcon}},
            {&menu.MainMenuThemeButton,
             {&ThemeManager::MainMenuThemeButtonBackground, &ThemeManager::MainMenuThemeButtonIcon}},
            {&menu.MainMenuSettingsButton,
             {&ThemeManager::MainMenuSetttingsButtonBackground, &ThemeManager::MainMenuSettingsButtonIcon}},
        };
    for (const auto& [button, fields] : round) {
        t.*fields.first = button->background;
        t.*fields.second = button->icon;
    }
    t.MainMenu2 = menu.MainMenu2->GetComponent<Graphic>();
    t.MainMenu4 = menu.MainMenu4->GetComponent<Graphic>();
    t.MainMenu8 = menu.MainMenu8->GetComponent<Graphic>();
    t.MainMenuPreButton = menu._4X4Button.background;
    t.MainMenuNextButton = menu._5X5Button.background;
    t.MainMenuBoardSize = menu.MainMenuBoardSize;
    Graphic* ThemeManager::*logo[7] = {
        &ThemeManager::MainMenuLogoTopRight,    &ThemeManager::MainMenuLogoTopLeft,
        &ThemeManager::MainMenuLogoBottomRight, &ThemeManager::MainMenuLogoBottomLeft,
        &ThemeManager::MainMenuLogoTop,         &ThemeManager::MainMenuLogoLeft,
        &ThemeManager::MainMenuLogoBottom};
    for (int i = 0; i < 7; ++i) t.*logo[i] = menu.logoPieces[i];
    t.MainMenuTitle = menu.title->GetComponent<Graphic>();
    t.Pills.push_back(menu.boardSizeSelector->GetComponent<Graphic>());
}

// Scripts may drag over the board while it is the screen in front: the locator is the runtime's
// service exactly then, so a drag on the menu or a panel stops the script as one with no board.
class ScriptedBoardAccess : public Cloneable<ScriptedBoardAccess>, public UpdateSchedule {
  public:
    // Handed in by the scene: the screen manager that says which screen is in front, and the board.
    Ref<GameUIManager> ui;
    Ref<BoardManager> board;

    void Update() override {
        bool front = ui && ui->ActiveScreen == Screens::Gameplayscreen;
        auto* current = runtime().GetService<InputScript::SlotLocator>();
        if (front && current != &locator_) {
            locator_.centre = [b = board](int row, int column) { return SlotCentre(b.get(), row, column); };
            runtime().SetService<InputScript::SlotLocator>(&locator_);
        }
        if (!front && current == &locator_) runtime().SetService<InputScript::SlotLocator>(nullptr);
    }
    // Screens change in a frame; the next one hands the board over or takes it back.
    double SecondsUntilUpdateDue() const override {
        bool front = ui && ui->ActiveScreen == Screens::Gameplayscreen;
        bool handed = runtime().GetService<InputScript::SlotLocator>() == &locator_;
        return front != handed ? 0 : kNeverDue;
    }
    void OnDestroy() override {
        if (runtime().GetService<InputScript::SlotLocator>() == &locator_)
            runtime().SetService<InputScript::SlotLocator>(nullptr);
    }

  private:
    InputScript::SlotLocator locator_;
};

// The ad facade and its consent step. The desktop networks are the runtime's services (set by
// the program); here the scene places the facade, gives consent its own dialog (a panel on the
// stack while it is open) and plugs the consent flow and the music into the ads. Both components
// live once per process: when the scene is built again, the new ones hand over the new dialog and
// remove themselves.
void BuildAds(Runtime& rt, Node* canvas, GameUIManager& ui, Ref<SoundManager> sound) {
    Node* gdprNode = rt.CreateNode("PeltaGdprManager");
    auto* gdpr = gdprNode->AddComponent<PeltaGdprManager>();
    CustomGdpr* dialog = CustomGdpr::Build(rt, canvas);
    Ref<CustomGdpr> dialogRef(dialog);
    Ref<GameUIManager> uiRef(&ui);
    dialog->opened = [dialogRef, uiRef] {
        if (dialogRef && uiRef)
            uiRef->OpenPanel(dialogRef->node(), Screens::ConsentDialog, [dialogRef] {
                if (dialogRef) dialogRef->Close();
            });
    };
    dialog->closed = [dialogRef, uiRef] {
        if (dialogRef && uiRef) uiRef->PanelClosed(dialogRef->node());
    };
    gdpr->customGdpr = dialogRef;
    rt.CreateNode("MyAdManager")->AddComponent<MyAdManager>();
    MyAdManager::Consent.Init = [](std::function<void()> initAdManager) {
        PeltaGdprManager::Instance()->Init(std::move(initAdManager));
    };
    MyAdManager::Consent.IsDoNotSell = [] { return PeltaGdprManager::IsDoNotSell(); };
    MyAdManager::InitializeFacebookSdk = [] { FacebookController::InitializeFacebookSdk(); };
    // Full-screen ads have their own sound: the music pauses while one is on screen.
    MyAdManager::AudioMuteStateSetter = [sound](bool mute) {
        if (!sound) return;
        if (mute)
            sound->PauseBgMusic();
        else
            sound->PlayBgMusic();
    };
}

}  // namespace

void BuildMainScene(Runtime& rt, const Theme& shipped) {
    // Built in the stored theme from the start, so that nothing shows the default one first.
    const std::vector<Theme> list = ShippedThemes(shipped);
    const Theme& theme = list[StoredThemeIndex(list, 0)];
    GameDataController* data = Collaborators::LongLived<GameDataController>(rt);
    if (!data) data = BoardSceneBuilder::BuildPersistent(rt)->GetComponent<GameDataController>();
    BallColours(data, theme);
    AddSoundManager(rt);
    // The one that lives on: a copy this scene adds while another is alive removes itself.
    const Ref<SoundManager> sound(Collaborators::LongLived<SoundManager>(rt));
    // The promotional feed is read once per run; its owner outlives the scene.
    try {
        CrossPromoBuilder::EnsureController(rt,
                                            CrossPromoSettings::Load(storage_settings::AssetsDirectory()));
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Cross-promotion settings: ") + e.what() + "; no promotion this run");
    }
    Canvas* canvasComponent = Canvas::Create(rt, "Canvas");
    Node* canvas = canvasComponent->node();
    Node* background = AddBackground(rt, theme);
    MainMenuParts menu = BuildMainMenu(rt, canvas, theme);
    // Every builder below hands the theme manager the elements it recolours; its panel comes to
    // the front when it opens.
    ThemeManager* themes = ThemePanelBuilder::Build(rt, canvas);
    HandMenuToThemes(menu, background, *themes);
    // Inside a scene load the components wake only when the scene is complete: reach them through
    // the object that holds them, not their single instances.
    Node* managers = BuildGameplayScreen(rt, canvasComponent, menu, *themes, theme);
    GameUIManager& ui = *managers->GetComponent<GameUIManager>();
    HandMenuToScreenManager(menu, ui);
    KeyboardPlay::AttachTo(*managers->GetComponent<BoardManager>(), *managers->GetComponent<TraceManager>(),
                           ui, *data);
    // The card is light in every theme, so its text keeps the panels' dark ink (a theme's menu text
    // colour is light on the dark themes, and would vanish on the card).
    BuildExitConfirmPopUp(rt, canvas, ui);
    BuildAds(rt, canvas, ui, sound);
    EconomySceneBuilder::Build(rt, canvas, themes);
    // A builder that forgot an element would leave it in the colours it was built with, silently,
    // until a theme change showed it: say so while the scene is built.
    if (auto missing = themes->UnboundElements(); !missing.empty()) {
        std::string names;
        for (const std::string& n : missing) names += " " + n;
        Debug::LogError("Main scene: the themes reach no element for" + names);
    }
    auto* scripted = rt.CreateNode("ScriptedBoardAccess")->AddComponent<ScriptedBoardAccess>();
    scripted->ui = &ui;
    scripted->board = managers->GetComponent<BoardManager>();

    const Ref<GameUIManager> uiRef(&ui);
    menu.MainMenuLeaderboardButton.button->onClick.AddListener([click = ClickSound(sound), uiRef] {
        click();
        if (uiRef) uiRef->ShowLeaderBoard();
    });
    // These buttons click here; the board toggles the size, and the economy's builder opens the
    // theme, shop and settings panels.
    for (RoundButton* b : {&menu._4X4Button, &menu._5X5Button, &menu.MainMenuThemeButton,
                           &menu.MainMenuShopButton, &menu.MainMenuSettingsButton})
        b->button->onClick.AddListener(ClickSound(sound));

    // The booster demonstrations open over everything else, so they are built last but for the
    // offline strip, which stays in sight over them.
    auto demonstrations = std::make_shared<TutorialShell>();
    demonstrations->PanelOpened = [uiRef](Node* panel, std::function<void()> back) {
        if (uiRef) uiRef->OpenPanel(panel, Screens::Tutorial, std::move(back));
    };
    demonstrations->PanelClosed = [uiRef](Node* panel) {
        if (uiRef) uiRef->PanelClosed(panel);
    };
    TutorialSceneBuilder::BuildBoosterTutorials(rt, canvasComponent, std::move(demonstrations));
    BuildOfflinePanel(rt, canvas);
    // The probe survives scene loads; the copy a rebuilt scene makes removes itself.
    rt.CreateNode("InternetConnectionChecker")->AddComponent<InternetConnectionChecker>();
}

}  // namespace vimo
