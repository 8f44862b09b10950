// Every element the theme recolours, in the real Main scene: each one is bound, drawn, and takes
// its colour from the theme in front, also when the theme changes while the scene runs; and text
// stays readable on what it is drawn over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "app/Scenes.h"
#include "engine/core/Node.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/BoardManager.h"
#include "game/board/GameDataController.h"
#include "game/common/Theme.h"
#include "game/scenes/BoardSceneBuilder.h"
#include "game/shell/GameUIManager.h"
#include "game/shell/ThemeManager.h"
#include "game/shell/ThemePanelBuilder.h"
#include "game/tutorial/BoardItem1.h"
#include "tests/support/Contrast.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

// The environment variable wins over the path compiled in, so the same binary can run against
// another asset tree. The C string is copied into the returned path.
std::filesystem::path Assets() {
    const char* env = std::getenv("VIMO_ASSETS");
    return env ? env : VIMO_SOURCE_ASSETS_DIR;
}

using Field = Graphic* ThemeManager::*;
using Expected = std::function<Color(const ThemeManager&, const Theme&, int index)>;
// One row of the colour table: which element, and a rule that works out its colour from the
// manager, the theme in front and that theme's index. A row holds no pointer to a live object.
struct Target {
    const char* name;
    // A pointer to member, resolved against a manager at the moment of the check. Each test builds
    // its own World, so a stored Graphic* would belong to just one of them.
    Field field;
    Expected colour;
};

// The rule for an element that copies one theme field whatever the index. The lambda captures the
// member pointer by value, so it stays valid after this returns, and reads the field from
// whichever theme it is handed.
Expected Same(Color Theme::*c) {
    return [c](const ThemeManager&, const Theme& t, int) { return t.*c; };
}

// Writes the field's name once, as the trace text and as the member pointer, so a misspelt field
// does not compile. The preprocessor splits arguments at commas that are not inside parentheses: a
// rule written in place must keep such commas out of its body and capture list.
#define T(n, how) \
    Target { #n, &ThemeManager::n, how }
const std::vector<Target>& Targets() {
    // Built on the first call and shared by the tests after it, which works because the rows refer
    // to class members and not to one scene's objects.
    static const std::vector<Target> targets = {
        T(BoosterUpperText,
          [](const ThemeManager& m, const Theme& t, int i) {
              // The choice goes by position in the theme list, not by name: themes 0, 5 and 6 use
              // their own score colour, while theme 1, for instance, gets the manager's common
              // board text colour. Reordering the list moves these cases.
              return i == 0 || i == 5 || i == 6 ? t.GamePlayScore : m.BoardTextDefautColor;
          }),
        T(BoosterLowerText,
          [](const ThemeManager& m, const Theme& t, int i) {
              return i == 0 || i == 5 || i == 6 ? t.GamePlayScore : m.BoardTextDefautColor;
          }),
        T(BoardPanel, [](const ThemeManager& m, const Theme&,
                         int i) { return i == 0 ? m.BoardPanelColor : m.BoardPanelDefautColor; }),
        T(MainMenuPlayButtonBackground, Same(&Theme::MainMenuPlayButtonBackground)),
        T(MainMenuPlayButtonIcon, Same(&Theme::MainMenuPlayButtonIcon)),
        T(MainMenuShopButtonBackground, Same(&Theme::MainMenuShopButtonBackground)),
        T(MainMenuShopButtonIcon, Same(&Theme::MainMenuShopButtonIcon)),
        T(MainMenuLeaderboardButtonBackground, Same(&Theme::MainMenuLeaderboardButtonBackground)),
        T(MainMenuLeaderboardButtonIcon, Same(&Theme::MainMenuLeaderboardButtonIcon)),
        T(MainMenuThemeButtonBackground, Same(&Theme::MainMenuThemeButtonBackground)),
        T(MainMenuThemeButtonIcon, Same(&Theme::MainMenuThemeButtonIcon)),
        T(MainMenuSetttingsButtonBackground, Same(&Theme::MainMenuSetttingsButtonBackground)),
        T(MainMenuSettingsButtonIcon, Same(&Theme::MainMenuSettingsButtonIcon)),
        T(MainMenu2, Same(&Theme::MainMenu2)),
        T(MainMenu4, Same(&Theme::MainMenu4)),
        T(MainMenu8, Same(&Theme::MainMenu8)),
        T(MainMenuPreButton, Same(&Theme::MainMenuBoardSizeButton)),
        T(MainMenuNextButton, Same(&Theme::MainMenuBoardSizeButton)),
        T(MainMenuBoardSize, Same(&Theme::MainMenuBoardSizeText)),
        T(MainMenuLogoTopRight, Same(&Theme::Ball_2)),
        T(MainMenuLogoTop, Same(&Theme::Ball_2)),
        T(MainMenuLogoTopLeft, Same(&Theme::Ball_4)),
        T(MainMenuLogoLeft, Same(&Theme::Ball_4)),
        T(MainMenuLogoBottomRight, Same(&Theme::Ball_16)),
        T(MainMenuLogoBottom, Same(&Theme::Ball_8)),
        T(MainMenuLogoBottomLeft, Same(&Theme::Ball_8)),
        T(ShuffleButton, Same(&Theme::GamePlayBoosterButtonsBackground)),
        T(SwapButton, Same(&Theme::GamePlayBoosterButtonsBackground)),
        T(DeleteButton, Same(&Theme::GamePlayBoosterButtonsBackground)),
        T(MergeButton, Same(&Theme::GamePlayBoosterButtonsBackground)),
        T(ShuffleButtonIcon, Same(&Theme::GamePlayBoosterButtonsIcon)),
        T(SwapButtonIcon, Same(&Theme::GamePlayBoosterButtonsIcon)),
        T(DeleteButtonIcon, Same(&Theme::GamePlayBoosterButtonsIcon)),
        T(MergeButtonImage, Same(&Theme::GamePlayBoosterButtonsIcon)),
        T(ShuffleButtonCostText, Same(&Theme::GamePlayBoosterButtonsCostText)),
        T(SwapButtonCostText, Same(&Theme::GamePlayBoosterButtonsCostText)),
        T(DeleteButtonCostText, Same(&Theme::GamePlayBoosterButtonsCostText)),
        T(MergeButtonCostText, Same(&Theme::GamePlayBoosterButtonsCostText)),
        T(GamePlayShopButtonIcon, Same(&Theme::GamePlayBoosterButtonsBackground)),
        T(GamePlayVideoButtonBackground, Same(&Theme::GamePlayVideoButtonBackground)),
        T(GamePlayVideoButtonIcon, Same(&Theme::GamePlayVideoButtonIcon)),
        T(GamePlayVideoButtonCoinIcon, Same(&Theme::GamePlayVideoButtonIcon)),
        T(GamePlayVideoButtonCost, Same(&Theme::GamePlayVideoButtonIcon)),
        T(GamePlayReplayButtonBackground, Same(&Theme::GamePlayReplayButtonBackground)),
        T(GamePlayReplayButtonIcon, Same(&Theme::GamePlayReplayButtonIcon)),
        T(GamePlayHighScore, Same(&Theme::GamePlayScore)),
        T(GamePlayGameScore, Same(&Theme::GamePlayScore)),
        T(GamePlayCoinCount,
          [](const ThemeManager&, const Theme& t, int i) {
              // Theme 1 alone shows the coin count in its score colour; for index 0 or 2 the
              // booster cost colour is expected.
              return i == 1 ? t.GamePlayScore : t.GamePlayBoosterButtonsCostText;
          }),
        T(GamePlayCelebrationText, Same(&Theme::CelebrationColor)),
        T(GamePlaySliderBG, Same(&Theme::SliderBackgroundColor)),
        T(SettingsHeader, Same(&Theme::PanelsHeaderBackground)),
        T(ShopHeader, Same(&Theme::PanelsHeaderBackground)),
        T(RateHeader, Same(&Theme::PanelsHeaderBackground)),
        T(PauseHeader, Same(&Theme::PanelsHeaderBackground)),
        T(YesNoHeader, Same(&Theme::PanelsHeaderBackground)),
        T(ThemeHeader, Same(&Theme::PanelsHeaderBackground)),
        T(ThemeClose, Same(&Theme::PanelsHeaderBackground)),
        T(LevelUpHeader, Same(&Theme::PanelsHeaderBackground)),
        T(DailygiftHeader, Same(&Theme::PanelsHeaderBackground)),
        T(WatchPanelCloseButton, Same(&Theme::PanelsHeaderBackground)),
        T(WatchPanelWatchButton, Same(&Theme::PanelsHeaderBackground)),
        T(SettingsMusicFill, Same(&Theme::PanelsButtonsBackground)),
        T(SettingsSoundFill, Same(&Theme::PanelsButtonsBackground)),
        T(SettingsShareButton, Same(&Theme::PanelsButtonsBackground)),
        T(SettingsNotificationButton, Same(&Theme::PanelsButtonsBackground)),
        T(SettingsFeedbackButton, Same(&Theme::PanelsButtonsBackground)),
        T(SettingsTutorialButton, Same(&Theme::PanelsButtonsBackground)),
        T(RateButton1, Same(&Theme::PanelsButtonsBackground)),
        T(RateButton2, Same(&Theme::PanelsButtonsBackground)),
        T(PauseButton1, Same(&Theme::PanelsButtonsBackground)),
        T(YesNoButton1, Same(&Theme::PanelsButtonsBackground)),
        T(YesNoButton2, Same(&Theme::PanelsButtonsBackground)),
        T(DailyGift2xButton, Same(&Theme::GamePlayBoosterButtonsBackground)),
    };
    return targets;
}
#undef T

// Loads the real Main scene for each test and gives access to its theme manager. The tests then
// switch themes on that running scene instead of building it again.
class ThemeTable : public ::testing::Test {
  protected:
    World world;
    Theme fallback;
    // This is SetUp and not a constructor because ASSERT macros return from the function they
    // stand in. When the assertion here fails, googletest skips the test body, so the tests may
    // use themes() without a null check.
    void SetUp() override {
        std::string error;
        fallback = Theme::Load(Assets() / "themes" / "default.json", error).value_or(Theme{});
        // Registration has to come before the load, which finds the scene by its name.
        RegisterGameScenes(world.runtime, fallback);
        world.runtime.LoadSceneNow("Main");
        world.Frames(2);
        ASSERT_NE(ThemeManager::instance.get(), nullptr);
    }
    // Looks the instance up on each call and dereferences it at once, relying on the assertion at
    // the end of SetUp.
    ThemeManager& themes() { return *ThemeManager::instance.get(); }
    // Returns the first theme of that name. An unknown name is recorded as a failure and 0 is
    // returned, so the test goes on with theme 0 but cannot pass. ASSERT would not compile here,
    // since the function returns a value.
    int IndexOf(const std::string& name) {
        for (size_t i = 0; i < themes().themes.size(); ++i)
            if (themes().themes[i].name == name) return static_cast<int>(i);
        ADD_FAILURE() << "no theme " << name;
        return 0;
    }
    // Climbs to the root and asks whether that root carries a Canvas; a canvas further down does
    // not count. An element that was created but left outside the canvas tree fails here. The node
    // must not be null.
    static bool InScene(Node* n) {
        while (n->parent()) n = n->parent();
        return n->GetComponent<Canvas>() != nullptr;
    }
};

// The table names 78 targets: 73 elements here, the four lock borders and the default-theme disc
// below.
TEST_F(ThemeTable, EveryTargetTakesItsColourInTheMainScene) {
    // The loop below checks just the rows it finds, so a lost row would go unnoticed without this
    // count. Adding or removing a row means changing the number too.
    ASSERT_EQ(Targets().size(), 73u);
    // Forest after the default one, then Midnight: a change at run time recolours everything again.
    for (const char* name : {"Forest", "Midnight", "Daylight"}) {
        // The rules in the table and the disc check below depend on the position, so the name is
        // turned into an index first.
        const int index = IndexOf(name);
        SCOPED_TRACE(name);
        themes().ChangeTheme(index);
        world.Step(0.5f);
        // The expected colours come from the manager's own list. What is tested is which theme
        // field reaches which element, not the colour values in the theme files.
        const Theme& t = themes().themes[index];
        for (const Target& target : Targets()) {
            SCOPED_TRACE(target.name);
            // The member access binds tighter than the pointer-to-member operator, so this reads
            // as themes().*(target.field).
            Graphic* g = themes().*target.field;
            EXPECT_NE(g, nullptr) << "not bound";
            // An unbound element fails the expectation above and is skipped before it can be
            // dereferenced, so one run reports the faults of all the other rows as well.
            if (!g) continue;
            EXPECT_TRUE(InScene(g->node())) << "not in the Main scene's canvas";
            EXPECT_EQ(g->color, target.colour(themes(), t, index));
        }
        for (Graphic* button :
             {themes().ShuffleButton, themes().SwapButton, themes().DeleteButton, themes().MergeButton}) {
            // The path goes through the button's LockPanel child to its border, which is expected
            // in the same colour as the booster buttons themselves.
            Node* border = button->node()->Find("LockPanel/border");
            ASSERT_NE(border, nullptr) << button->node()->name();
            EXPECT_EQ(border->GetComponent<Graphic>()->color, t.GamePlayBoosterButtonsBackground);
        }
        // Our own labels on the gameplay screen: the boosters' names and the score's captions.
        ASSERT_EQ(themes().BoosterNames.size(), 4u);
        // The sizes are asserted because the loops below would pass on empty lists.
        ASSERT_EQ(themes().ScoreCaptions.size(), 2u);
        for (Graphic* name : themes().BoosterNames) EXPECT_EQ(name->color, t.GamePlayBoosterButtonsCostText);
        for (Graphic* caption : themes().ScoreCaptions) EXPECT_EQ(caption->color, t.GamePlayScore);
        ASSERT_NE(themes().DefalutMainMenuBackground, nullptr);
        // The disc is shown and hidden by its scale: x is 1 for theme 0 and 0 for every other
        // index.
        EXPECT_EQ(themes().DefalutMainMenuBackground->localScale.x, index == 0 ? 1.f : 0.f);
    }
}

// The elements the other components hold are the very ones the theme colours.
TEST_F(ThemeTable, TheThemeColoursTheElementsTheScreensUse) {
    GameUIManager& ui = *GameUIManager::instance.get();
    // Both sides are pointers, so two separate objects that look alike fail. Two nulls would
    // compare equal; EveryTargetTakesItsColourInTheMainScene covers that case with its own null
    // checks on these elements.
    EXPECT_EQ(themes().BoosterUpperText, ui.BackBoardPanelText);
    EXPECT_EQ(themes().BoosterLowerText, ui.BackBoardPanelButtonDisableText);
    EXPECT_EQ(themes().GamePlayGameScore, ui.scoreText);
    EXPECT_EQ(themes().GamePlayHighScore, ui.highScoreText);
    EXPECT_EQ(themes().GamePlayCoinCount, ui.creditText);
    EXPECT_EQ(themes().GamePlayVideoButtonCost, ui.CostofVideoOnWatchButton);
    EXPECT_EQ(themes().ShuffleButtonCostText, ui.ShuffleButtonCostText);
    EXPECT_EQ(themes().MergeButtonCostText, ui.MergeButtonCostText);
    EXPECT_EQ(themes().DefalutMainMenuBackground, ui.MainMenuDefalutThemeBg);
    // Compared by node, so the two managers may hold different components as long as these sit on
    // the same object.
    EXPECT_EQ(themes().ShuffleButton->node(), ui.ShuffleButton->node());
    // This button may be missing, but then it has to be missing on both sides: a null in the theme
    // manager is expected to meet a null in the UI manager.
    EXPECT_EQ(themes().PauseMenuSwapButton ? themes().PauseMenuSwapButton->node() : nullptr,
              ui.PauseMenuSwapButton);
}

// Text drawn on a themed face stays readable in every theme: the instruction lines on the board's
// panel, the header titles on their bands, the booster costs on their price tags.
TEST_F(ThemeTable, TextKeepsItsContrastInEveryTheme) {
    for (int i = 0; i < static_cast<int>(themes().themes.size()); ++i) {
        const Theme& t = themes().themes[i];
        SCOPED_TRACE(t.name);
        themes().ChangeTheme(i);
        world.Frames(1);
        // Read after the theme change, because the panel's colour depends on the theme as well as
        // the text's does.
        const Color board = themes().BoardPanel->color;
        EXPECT_GE(Contrast(themes().BoosterUpperText->color, board), 4.5);
        EXPECT_GE(Contrast(themes().BoosterLowerText->color, board), 4.5);
        for (Graphic* header :
             {themes().SettingsHeader, themes().ShopHeader, themes().RateHeader, themes().PauseHeader,
              themes().YesNoHeader, themes().ThemeHeader, themes().LevelUpHeader, themes().DailygiftHeader}) {
            SCOPED_TRACE(header->node()->name());
            // The title is the first direct child that has a Text; later ones are ignored and
            // deeper ones are not searched. A header whose title moves under another node fails
            // the assertion below.
            Text* title = nullptr;
            for (Node* c : header->node()->children())
                if (!title) title = c->GetComponent<Text>();
            ASSERT_NE(title, nullptr);
            // Header titles are held to 3.0, a lower bar than the 4.5 asked of the instruction
            // lines and the costs.
            EXPECT_GE(Contrast(title->color, header->color), 3.0);
        }
        for (Graphic* cost : {themes().ShuffleButtonCostText, themes().SwapButtonCostText,
                              themes().DeleteButtonCostText, themes().MergeButtonCostText}) {
            // The full path shows which booster a cost text belongs to, which its own name might
            // not.
            SCOPED_TRACE(cost->node()->path());
            // The price tag is taken to be the text's direct parent, and that parent must carry a
            // Graphic. Putting a node between the two breaks this lookup.
            EXPECT_GE(Contrast(cost->color, cost->node()->parent()->GetComponent<Graphic>()->color), 4.5);
        }
    }
}

// After a size change the size in use wears the shop button's colours with its arrow readable on
// it, the other one is greyed, and the plain menu's "newImage" mark takes the play button's colour.
TEST_F(ThemeTable, TheSizeButtonsTakeTheThemesColours) {
    BoardManager& board = *BoardManager::instance.get();
    for (const char* name : {"Forest", "Midnight"}) {
        SCOPED_TRACE(name);
        const int index = IndexOf(name);
        themes().ChangeTheme(index);
        const Theme& t = themes().themes[index];
        // Two toggles put each size in use once and bring the board back to where it began: from
        // 5x5, the first pass checks 4x4 and the second 5x5. The next theme thus starts from the
        // same size.
        for (int flip = 0; flip < 2; ++flip) {
            board.ToogleBoardSize();
            // The colours are read after this call, so they reflect both the theme just set and
            // the size just toggled.
            board.SetBoardButtonColors();
            const bool four = board.boardSize == BoardSize::_4X4;
            Button* lit = four ? board._4X4Button : board._5X5Button;
            Button* grey = four ? board._5X5Button : board._4X4Button;
            const Color face = lit->GetComponent<Image>()->color;
            const Color arrow = lit->node()->Find("Icon")->GetComponent<Image>()->color;
            EXPECT_EQ(face, t.MainMenuShopButtonBackground);
            EXPECT_EQ(arrow, t.MainMenuShopButtonIcon);
            // The pair the menu's shop button shows; a white arrow on a white face was 1:1.
            EXPECT_GE(Contrast(arrow, face), 1.8);
            // The grey is one fixed colour, the same under every theme. The extra parentheses keep
            // the commas between the braces from splitting the macro's arguments.
            EXPECT_EQ(grey->GetComponent<Image>()->color, (Color{0.5f, 0.5f, 0.5f, 1}));
        }
    }
}

// The tutorial replayed from the settings shows the stored theme's balls, lines and background.
TEST(TutorialTheme, TheReplayedTutorialWearsTheStoredTheme) {
    World world;
    // Left default-constructed on purpose of the comparison: the expected colours below come from
    // the loaded list, so a tutorial that wore this theme instead of the stored one would not be
    // checked against itself.
    Theme fallback;
    std::string error;
    auto list = LoadThemeList(Assets(), error);
    ASSERT_TRUE(list) << error;
    RegisterGameScenes(world.runtime, fallback);
    // Two loads with different stored themes, 4 and then 1, so that colours kept from the first
    // tutorial fail in the second. The list needs at least five entries, as the subscript is
    // unchecked.
    for (size_t index : {size_t{4}, size_t{1}}) {
        const Theme& t = (*list)[index].theme;
        SCOPED_TRACE(t.name);
        // Stored before the scene is loaded, because the tutorial is expected to pick its theme up
        // from this preference.
        PlayerPrefs::SetInt("Theme", static_cast<int>(index));
        world.runtime.LoadSceneNow("Tutorial");
        world.Step(2);
        // The lines fade in: their ink, not their alpha, comes from the theme.
        auto ink = [](Color c) { return Color{c.r, c.g, c.b, 1}; };
        Node* upper = world.runtime.FindDeep("UpperText");
        ASSERT_NE(upper, nullptr);
        // With the alpha set to 1, a line halfway through its fade, say at 0.4, still equals the
        // theme's colour. That holds for theme colours that are themselves opaque.
        EXPECT_EQ(ink(upper->GetComponent<Graphic>()->color), t.GamePlayScore);
        int balls = 0;
        for (auto* item : world.runtime.FindObjectsOfType<BoardItem1>()) {
            const Color c = ink(item->node()->GetComponent<Image>()->color);
            const std::vector<Color> own = t.Balls();
            // The search covers the first five ball colours, which start at Ball_2. std::find
            // returns the end of the searched range on a miss, hence begin() + 5 and not end(); a
            // ball in the sixth colour or later fails.
            EXPECT_NE(std::find(own.begin(), own.begin() + 5, c), own.begin() + 5) << item->node()->name();
            ++balls;
        }
        // Without this, a tutorial with no balls at all would pass, since the loop above would
        // check nothing.
        EXPECT_GT(balls, 0);
        EXPECT_EQ(world.runtime.FindDeep("Background")->GetComponent<Image>()->sprite,
                  Sprite::SmoothFile(t.Background));
    }
}

// Builds the plain board scene straight from its builders, without RegisterGameScenes. Here the
// 4x4 button carries a "newImage" child, and its colour comes from the play button's field, not
// from the shop button's.
TEST(SizeButtons, ThePlainMenusMarkTakesThePlayButtonColour) {
    World world;
    // The theme panel is built first because BuildMain takes the manager it returns. The board
    // manager's instance is fetched after both scene builders have run.
    ThemeManager* themes = ThemePanelBuilder::Build(world.runtime, world.canvas()->node());
    BoardSceneBuilder::BuildPersistent(world.runtime);
    BoardSceneBuilder::BuildMain(world.runtime, world.canvas(), {}, themes);
    world.Frames(2);
    ASSERT_FALSE(themes->themes.empty());
    BoardManager& board = *BoardManager::instance.get();
    // Two themes in turn, so a mark that kept its built-in colour or the previous theme's would be
    // caught wherever those colours differ.
    for (int index : {1, 3}) {
        themes->ChangeTheme(index);
        board.SetBoardButtonColors();
        Node* mark = board._4X4Button->node()->Find("newImage");
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->GetComponent<Image>()->color, themes->themes[index].MainMenuPlayButtonBackground);
    }
}

}  // namespace
}  // namespace vimo
