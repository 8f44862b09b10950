// The themes as shipped, applying one to the elements it recolours, and choosing and buying in
// the theme panel.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/Node.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/GameDataController.h"
#include "game/common/Theme.h"
#include "game/economy/ShopController.h"
#include "game/scenes/EconomySceneBuilder.h"
#include "game/shell/GameUIManager.h"
#include "game/shell/ThemeButton.h"
#include "game/shell/ThemeManager.h"
#include "game/shell/ThemePanelBuilder.h"
#include "services/analytics/FirebaseController.h"
#include "tests/engine/services/TempFolder.h"
#include "tests/support/Contrast.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

const std::filesystem::path kAssets = VIMO_SOURCE_ASSETS_DIR;

TEST(ThemeFiles, EveryShippedThemeLoadsWithEveryColour) {
    std::string error;
    auto list = LoadThemeList(kAssets, error);
    ASSERT_TRUE(list) << error;
    // Stops the test here, since the next line indexes the list and the lookups below expect it to
    // be filled.
    ASSERT_GE(list->size(), 8u);
    EXPECT_TRUE((*list)[0].isFree) << "the first theme is free";
    int free = 0;
    for (const auto& e : *list) {
        SCOPED_TRACE(e.theme.name);
        // A bool adds 0 or 1, so the sum is the number of free themes, compared with the list size
        // after the loop.
        free += e.isFree;
        EXPECT_TRUE(std::filesystem::exists(kAssets / e.theme.Background)) << e.theme.Background;
    }
    EXPECT_LT(free, static_cast<int>(list->size())) << "some themes are for sale";

    // Returns a pointer into the list itself, which stays valid because nothing changes the list
    // afterwards. An unknown name gives null, so each caller asserts the result before using it.
    auto find = [&](const std::string& name) -> const ThemeEntry* {
        for (const auto& e : *list)
            if (e.theme.name == name) return &e;
        return nullptr;
    };
    // The dark theme draws light text on its dark panels.
    const ThemeEntry* dark = find("Midnight");
    ASSERT_TRUE(dark);
    EXPECT_GT(Luminance(dark->theme.GamePlayScore), 0.6);
    EXPECT_LT(Luminance(dark->theme.SliderBackgroundColor), 0.1);
    // The colour-vision theme: every ball differs in lightness from the one it merges into, so
    // neighbouring values are told apart without hue.
    const ThemeEntry* clear = find("Clear Contrast");
    ASSERT_TRUE(clear);
    EXPECT_TRUE(clear->isFree);
    const auto balls = clear->theme.Balls();
    // Compares each ball with its successor. Writing i + 1 < size() instead of i < size() - 1
    // keeps the unsigned arithmetic from wrapping if there were no balls.
    for (size_t i = 0; i + 1 < balls.size(); ++i)
        EXPECT_GE(Contrast(balls[i], balls[i + 1]), 1.8) << "ball " << i;
    // ... and the white number on every ball stays readable.
    for (size_t i = 0; i < balls.size(); ++i)
        EXPECT_GE(Contrast(balls[i], Color::white()), 3.0) << "ball " << i;
}

TEST(ThemeFiles, ABrokenFileNamesTheFileAndTheField) {
    std::string error;
    // Name and Background are present, so the error has to name the next required field that is
    // absent.
    EXPECT_FALSE(Theme::Parse(R"({"name": "x", "Background": "themes/x.svg"})", "x.json", error));
    EXPECT_NE(error.find("x.json"), std::string::npos) << error;
    EXPECT_NE(error.find("MainMenuPlayButtonBackground"), std::string::npos) << error;

    std::string good;
    {
        std::ifstream in(kAssets / "themes" / "midnight.json");
        // The empty braces are the end-of-stream iterator, so the whole file lands in the string
        // with its whitespace intact. The edits below search for exact spacing.
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_TRUE(Theme::Parse(good, "midnight.json", error)) << error;
    // Four ways to be wrong: five hex digits, a colour word, a bare number, and six characters
    // that are not all hex digits.
    for (const char* bad : {"\"#12345\"", "\"red\"", "12", "\"#GG0000\""}) {
        std::string text = good;
        const std::string field = "\"Ball_64\": ";
        size_t at = text.find(field) + field.size();
        // Swaps just the value: at points behind the field name and its colon, and the length runs
        // up to the next comma, which stays. The text remains well-formed JSON, so the colour is
        // the one thing the parser can object to. This needs Ball_64 to be followed by another
        // field.
        text.replace(at, text.find(',', at) - at, bad);
        EXPECT_FALSE(Theme::Parse(text, "midnight.json", error)) << bad;
        EXPECT_NE(error.find("\"Ball_64\""), std::string::npos) << error;
    }
    // The optional pill face may be left out (white) but not be wrong.
    std::string noPill = good;
    // Cuts from the comma before PillBackground to the end of the text and closes the object
    // again. It relies on that field being the last in midnight.json, indented by two spaces; move
    // it and this edit must change too.
    noPill.replace(noPill.find(",\n  \"PillBackground\""), std::string::npos, "\n}\n");
    ASSERT_TRUE(Theme::Parse(noPill, "midnight.json", error)) << error;
    EXPECT_EQ(Theme::Parse(noPill, "midnight.json", error)->PillBackground, Color::white());
    std::string badPill = good;
    // Nine characters are the quoted colour with both quotes: two quotes, the # and six digits.
    // The newline and closing brace in the search text pin the match to the last field and are
    // left in place.
    badPill.replace(badPill.find("\"#3A4578\"\n}"), 9, "\"navy\"");
    EXPECT_FALSE(Theme::Parse(badPill, "midnight.json", error));
    EXPECT_NE(error.find("\"PillBackground\""), std::string::npos) << error;
    // Eight digits carry alpha in the last two: 80 in hex is 128, so the alpha is 128/255, about
    // 0.5.
    EXPECT_EQ(Theme::ParseColor("#FF000080")->a, 128.f / 255.f);
}

// A theme is read only from a small regular file: a FIFO would block the start for ever, a device
// never ends, and a huge file is not a theme. Each is refused with the file's name.
TEST(ThemeFiles, OnlyASmallRegularFileIsRead) {
    TempFolder dir;
    std::string good;
    {
        std::ifstream in(kAssets / "themes" / "midnight.json");
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto write = [&](const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the path is returned.
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    };
    // Nobody ever writes to this FIFO, so a loader that simply opened it for reading would hang
    // the test rather than fail it.
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.json");
    std::filesystem::create_symlink("/dev/zero", dir / "zero.json");
    struct Case {
        std::filesystem::path file;
        const char* said;  // empty: loads
    };
    const Case cases[] = {
        {write("small.json", good), ""},
        {std::filesystem::path(dir / "link.json"), ""},
        {write("padded.json", good + std::string(kMaxThemeBytes, ' ')), "a theme file may have"},
        {dir / "fifo.json", "not a regular file"},
        {dir / "zero.json", "not a regular file"},
        {dir / "folder.json", "a folder"},
        {dir / "missing.json", "cannot read"},
    };
    // The table above holds paths, and nothing is opened until the loop, so the link can be made
    // after its row. It leads to a regular file and must load, which shows that links are followed
    // and the target is judged; zero.json is refused by the same rule.
    std::filesystem::create_symlink(dir / "small.json", dir / "link.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        std::string error;
        auto theme = Theme::Load(c.file, error);
        // Both directions are checked: a row without a message must load, and a row with one must
        // not.
        EXPECT_EQ(theme.has_value(), *c.said == 0) << error;
        if (*c.said) {
            EXPECT_NE(error.find(c.said), std::string::npos) << error;
            EXPECT_NE(error.find(c.file.string()), std::string::npos) << error;
        }
    }
    // The list of themes is read the same way.
    std::filesystem::create_directory(dir / "assets");
    std::filesystem::create_directory(dir / "assets" / "themes");
    // The list file itself is the FIFO here, so the refusal has to come before any theme is looked
    // at.
    ASSERT_EQ(::mkfifo((dir / "assets" / "themes" / "themes.json").c_str(), 0600), 0);
    std::string error;
    EXPECT_FALSE(LoadThemeList(dir / "assets", error));
    EXPECT_NE(error.find("themes.json (not a regular file)"), std::string::npos) << error;
}

// Builds a small scene in a World and can tear it down and build it again on the same stored
// preferences. The pointers refer to components owned by the world's runtime; they are null until
// Start runs, and Restart replaces them.
class ThemeTest : public ::testing::Test {
  protected:
    World world;
    GameDataController* data = nullptr;
    GameUIManager* ui = nullptr;
    ThemeManager* themes = nullptr;
    std::vector<Graphic*> recoloured;

    void SetUp() override { FirebaseController::InitFirebase(); }

    Graphic* Element(Node* root, const std::string& name, bool text = false) {
        Node* n = world.runtime.CreateNode(name, root);
        Graphic* g = text ? static_cast<Graphic*>(n->AddComponent<Text>()) : n->AddComponent<Image>();
        // A near-black that serves as a marker: an element that still has it was not recoloured.
        g->color = Color::FromRGBA8(1, 2, 3);
        return g;
    }
    // A scene with a few of the recoloured elements and the theme panel.
    void Start() {
        Node* root = world.runtime.CreateNode("Scene", world.canvas()->node());
        data = root->AddComponent<GameDataController>();
        ui = root->AddComponent<GameUIManager>();
        auto* shop = root->AddComponent<ShopController>();
        shop->shell = EconomySceneBuilder::Hooks(ui);  // as the scene's builder hands it
        shop->data = data;
        Graphic* menu2 = Element(root, "MainMenu2");
        Graphic* upper = Element(root, "BoosterUpperText", true);
        Graphic* board = Element(root, "BoardPanel");
        Graphic* coins = Element(root, "GamePlayCoinCount", true);
        Graphic* shuffle = Element(root, "ShuffleButton");
        Node* lock = world.runtime.CreateNode("LockPanel", shuffle->node());
        world.runtime.CreateNode("border", lock)->AddComponent<Image>();
        // The panel hangs under the canvas and not under the Scene node, which is why Restart has
        // to destroy it separately.
        themes = ThemePanelBuilder::Build(world.runtime, world.canvas()->node());
        // Handed over as the scene's builders hand theirs.
        themes->MainMenu2 = menu2;
        themes->BoosterUpperText = upper;
        themes->BoardPanel = board;
        themes->GamePlayCoinCount = coins;
        themes->ShuffleButton = shuffle;
        // The stored theme is applied during these frames, so the elements must be assigned before
        // them; assigned later, they would keep their marker colour.
        world.Frames(2);
    }
    // Imitates quitting and starting the game. Destroying the data node takes the whole Scene with
    // it, including the shop and the recoloured elements. The frames run before Start creates
    // nodes with the same names, because Of finds elements by name. Reopening the preferences
    // makes the new scene depend on what was stored.
    void Restart() {
        world.runtime.Destroy(themes->ThemePanel);
        world.runtime.Destroy(themes->node());
        world.runtime.Destroy(data->node());
        world.Frames(2);
        world.ReopenPrefs();
        Start();
    }
    Color Of(const char* name) {
        // Looks the element up afresh on each call, so it also works after Restart. Graphic is the
        // shared base of Image and Text, so one helper reads both.
        return world.canvas()->node()->FindDeep(name)->GetComponent<Graphic>()->color;
    }
    ThemeButton* ButtonOf(int i) { return themes->themeButtons.at(i); }
    void OpenPanel() {
        themes->OpenThemePanel();
        world.Step(0.5f);
    }
};

TEST_F(ThemeTest, FirstStartAppliesTheDefaultTheme) {
    Start();
    // The fallback of -1 tells a stored 0 from a missing entry, so this proves that the default
    // was written.
    EXPECT_EQ(PlayerPrefs::GetInt("Theme", -1), 0);
    // Compares addresses: the current theme points into the manager's list and is not a copy.
    ASSERT_EQ(themes->theme, &themes->themes[0]);
    const Theme& t = themes->themes[0];
    EXPECT_EQ(Of("MainMenu2"), t.MainMenu2);
    EXPECT_EQ(Of("BoardPanel"), themes->BoardPanelColor);
    EXPECT_EQ(Of("BoosterUpperText"), t.GamePlayScore);
    EXPECT_EQ(themes->BallColors.size(), 10u);
    // The ten entries double from Ball_2 at index 0, so index 9 is 2 to the power 10, which is 1K.
    // Larger balls such as 8K are reached through the data controller.
    EXPECT_EQ(themes->BallColors[9], t.Ball_1K);
    EXPECT_EQ(data->boardItemColor8K, t.Ball_8K);
}

TEST_F(ThemeTest, EachThemeRecoloursByItsNumber) {
    Start();
    // Taken before the loop, because changing themes sets other ball colours in the data
    // controller but must leave this one alone.
    const Color untouched16K = data->boardItemColor16K;
    for (int i = 0; i < static_cast<int>(themes->themes.size()); ++i) {
        SCOPED_TRACE(i);
        themes->ChangeTheme(i);
        const Theme& t = themes->themes[i];
        EXPECT_EQ(PlayerPrefs::GetInt("Theme"), i);
        EXPECT_EQ(Of("MainMenu2"), t.MainMenu2);
        EXPECT_EQ(Of("ShuffleButton"), t.GamePlayBoosterButtonsBackground);
        EXPECT_EQ(Of("border"), t.GamePlayBoosterButtonsBackground);
        // Some elements depend on the theme's number as well as its colours: the board panel has
        // its own colour for theme 0, the booster text follows the theme for 0, 5 and 6, and the
        // coin count differs for 1. Reordering the theme list therefore changes how themes look.
        EXPECT_EQ(Of("BoardPanel"), i == 0 ? themes->BoardPanelColor : themes->BoardPanelDefautColor);
        EXPECT_EQ(Of("BoosterUpperText"),
                  i == 0 || i == 5 || i == 6 ? t.GamePlayScore : themes->BoardTextDefautColor);
        EXPECT_EQ(Of("GamePlayCoinCount"), i == 1 ? t.GamePlayScore : t.GamePlayBoosterButtonsCostText);
        EXPECT_EQ(data->boardItemColor2, t.Ball_2);
        EXPECT_EQ(themes->BallColors[0], t.Ball_2);
        EXPECT_EQ(data->boardItemColor16K, untouched16K);
    }
    // The loop left the last theme active, so one more step has to wrap.
    themes->IterateTheme();
    EXPECT_EQ(themes->theme, &themes->themes[0]) << "the last theme wraps to the first";
}

TEST_F(ThemeTest, AStoredThemeOutOfRangeIsClamped) {
    // With eight themes, 99 would become 7, and -3 becomes 0.
    for (int stored : {99, -3}) {
        SCOPED_TRACE(stored);
        PlayerPrefs::SetInt("Theme", stored);
        PlayerPrefs::Save();
        // The first pass has no scene yet. The second has one and must replace it, since the
        // stored number is read at start.
        if (themes)
            Restart();
        else
            Start();
        const int expected = stored < 0 ? 0 : static_cast<int>(themes->themes.size()) - 1;
        EXPECT_EQ(themes->theme, &themes->themes[expected]);
        // The corrected number is written back, so the bad one does not return at the next start.
        EXPECT_EQ(PlayerPrefs::GetInt("Theme"), expected);
    }
}

TEST_F(ThemeTest, BuyingWithEnoughAndTooFewCoins) {
    Start();
    // Enough for one theme at 250 but not for a second: 300 - 250 leaves 50.
    data->credit(300);
    OpenPanel();
    EXPECT_EQ(ui->ActiveScreen, Screens::ThemePanel);
    ThemeButton* three = ButtonOf(3);
    EXPECT_TRUE(three->CostBg->node()->activeSelf());
    EXPECT_EQ(three->cost->text, "250");
    EXPECT_TRUE(ButtonOf(0)->CheckMark->node()->activeSelf());

    world.Tap("ThemeButton3");
    EXPECT_EQ(data->credit(), 50);
    EXPECT_EQ(PlayerPrefs::GetInt("Theme-3"), 1);
    EXPECT_EQ(themes->theme, &themes->themes[3]);
    EXPECT_FALSE(three->CostBg->node()->activeSelf());
    EXPECT_TRUE(three->CheckMark->node()->activeSelf());
    EXPECT_FALSE(ButtonOf(0)->CheckMark->node()->activeSelf());
    EXPECT_EQ(FirebaseController::CountOf("ce_theme_purchase"), 1);

    // Too few coins: the shop opens and nothing else changes.
    world.Tap("ThemeButton4");
    EXPECT_EQ(data->credit(), 50);
    EXPECT_EQ(PlayerPrefs::GetInt("Theme-4"), 0);
    EXPECT_EQ(themes->theme, &themes->themes[3]);
    EXPECT_EQ(ui->ActiveScreen, Screens::ShopPanel);

    // An owned theme costs nothing again; a free one is selectable without ever being owned.
    world.Tap("ThemeButton0");
    // Going to theme 0 first makes this a real change back to theme 3, so an unchanged balance
    // shows that an owned theme is not charged twice.
    world.Tap("ThemeButton3");
    EXPECT_EQ(data->credit(), 50);
    int freeIndex = -1;
    for (ThemeButton* b : themes->themeButtons)
        if (b->isFree && b->Index != 0) freeIndex = b->Index;
    // Without this check, -1 would go on to index the theme list.
    ASSERT_GT(freeIndex, 0);
    world.Tap("ThemeButton" + std::to_string(freeIndex));
    EXPECT_EQ(themes->theme, &themes->themes[freeIndex]);
    EXPECT_EQ(PlayerPrefs::GetInt(ThemeManager::OwnedKey(freeIndex)), 0);
    EXPECT_EQ(data->credit(), 50);
}

TEST_F(ThemeTest, OwnershipAndTheCurrentThemeSurviveARestart) {
    Start();
    // Theme 2 costs 250, which leaves the 10 coins checked at the end. That check covers two
    // things: the balance is stored, and the restart does not charge again.
    data->credit(260);
    OpenPanel();
    world.Tap("ThemeButton2");
    ASSERT_EQ(PlayerPrefs::GetInt("Theme-2"), 1);
    Restart();
    EXPECT_EQ(themes->theme, &themes->themes[2]);
    EXPECT_EQ(Of("MainMenu2"), themes->themes[2].MainMenu2);
    OpenPanel();
    EXPECT_FALSE(ButtonOf(2)->CostBg->node()->activeSelf());
    EXPECT_TRUE(ButtonOf(2)->CheckMark->node()->activeSelf());
    EXPECT_EQ(data->credit(), 10);
}

}  // namespace
}  // namespace vimo
