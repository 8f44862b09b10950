// The gameplay screen as the player sees it, drawn offscreen in the shipped theme. Set VIMO_SHOTS to
// a folder to keep the pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "game/board/BoardItem.h"
#include "game/board/BoardManager.h"
#include "game/board/GameDataController.h"
#include "game/board/TraceManager.h"
#include "game/common/LocalizationController.h"
#include "game/common/Theme.h"
#include "game/scenes/BoardSceneBuilder.h"
#include "game/shell/GameUIManager.h"
#include "tests/game/PanelShots.h"
#include "tests/game/board/BoardFixture.h"

namespace vimo {
namespace {

using namespace vimo::testing;

Theme ShippedTheme() {
    std::string error;
    auto theme = Theme::Load(std::filesystem::path(VIMO_SOURCE_ASSETS_DIR) / "themes/default.json", error);
    EXPECT_TRUE(theme) << error;
    return theme ? *theme : Theme{};
}

Rgba Bytes(Color c) {
    auto b = [](float v) { return static_cast<int>(v * 255.f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), 255};
}

struct BoardLook : ::testing::Test {
    OffscreenFrame f{540, 960};
    Theme theme = ShippedTheme();

    BoardLook() {
        BoardSceneBuilder::BuildPersistent(f.world.runtime);
        BoardSceneBuilder::BuildMain(f.world.runtime, f.world.canvas(), {}, nullptr, &theme);
        f.world.Frames(2);
    }
    BoardManager& board() { return *BoardManager::instance.get(); }
    Node* ball(int r, int c) { return board().ItemAt(r, c)->node(); }

    // Plays a stored 5x5 board (values row-major, bottom row first) and waits until it stands still.
    void Play(const std::vector<int>& values) {
        std::string v, coins;
        for (int value : values) v += std::to_string(value) + ",", coins += "0,";
        PlayerPrefs::SetString("PuzzleState5", v);
        PlayerPrefs::SetString("PuzzleStateStar5", coins);
        f.world.Tap("MainMenuPlayButton");
        f.world.Step(2.5f);
    }
    // The top edge of the board's rectangle, in screen pixels (y up).
    float BoardTop() {
        Vec2 c[4];
        f.world.runtime.FindDeep("BoardContainer")->GetWorldCorners(c);
        return c[2].y;
    }
};

// The path's line shows in the gaps between its balls, in the first ball's colour; its loose end
// goes under any other ball, whose face and number look as they do without it.
TEST_F(BoardLook, TheLineShowsBetweenThePathsBallsAndPassesUnderTheOthers) {
    std::vector<int> v = BoardFixture::Checker();
    v[BoardFixture::At(0, 0)] = 2;
    v[BoardFixture::At(0, 1)] = 2;
    Play(v);
    const Rgba first = Bytes(board().ItemAt(0, 0)->color);
    f.world.Press(ball(0, 0));
    f.world.MoveTo(ball(0, 1));
    f.world.Step(0.6f);  // the selection rings have faded
    auto resting = f.Shot();
    f.world.MoveTo(ball(1, 1));
    f.world.Step(0.3f);
    auto over = f.Shot();
    SaveShot(f, "board_line");

    Vec2 a = World::ScreenCenter(ball(0, 0)), b = World::ScreenCenter(ball(0, 1));
    Vec2 gap = (a + b) / 2;
    EXPECT_TRUE(PixelAt(over.get(), static_cast<int>(gap.x), static_cast<int>(gap.y)).Near(first))
        << PixelAt(over.get(), static_cast<int>(gap.x), static_cast<int>(gap.y));
    Vec2 c = World::ScreenCenter(ball(1, 1));
    const int half = static_cast<int>((b.x - a.x) * 0.3f);  // well inside the ball's disc
    int changed = 0;
    for (int y = static_cast<int>(c.y) - half; y <= static_cast<int>(c.y) + half; ++y)
        for (int x = static_cast<int>(c.x) - half; x <= static_cast<int>(c.x) + half; ++x)
            changed += !(PixelAt(resting.get(), x, y) == PixelAt(over.get(), x, y));
    EXPECT_EQ(changed, 0);
    f.world.Release();
}

// While a new game's balls drop in, nothing above the board changes: they come in through its top
// edge, not over the level bar, the score or the top row's buttons.
TEST_F(BoardLook, FallingBallsShowOnlyInsideTheBoard) {
    Play(BoardFixture::Checker());
    std::vector<int> columns;
    for (int c = 0; c < 5; ++c) columns.push_back(static_cast<int>(World::ScreenCenter(ball(0, c)).x));
    board().PlayNewGame();
    f.world.Step(0.9f);  // a new game waits a second before its balls drop
    auto before = f.Shot();
    const float top = BoardTop();
    bool sawBalls = false;
    for (int frame = 0; frame < 45; ++frame) {
        SCOPED_TRACE(frame);
        auto shot = f.Shot();
        if (frame == 6) SaveShot(f, "board_falling");
        // Just above the edge, in the card's band for the booster lines, at the score and at the
        // top row (the level bar's fill, which a new game resets, lies between and is left out).
        for (int above : {2, 40, 150, 230})
            for (int x : columns)
                ASSERT_EQ(PixelAt(shot.get(), x, static_cast<int>(top) + above),
                          PixelAt(before.get(), x, static_cast<int>(top) + above))
                    << "x " << x << ", " << above << " px above the board";
        // The drop-in is seen inside the board.
        sawBalls = sawBalls || !(PixelAt(shot.get(), columns[2], static_cast<int>(top) - 30) ==
                                 PixelAt(before.get(), columns[2], static_cast<int>(top) - 30));
    }
    EXPECT_TRUE(sawBalls);
}

// At level 1 every booster is locked: the lock hides the whole icon, so the four faces above their
// price tags are the same picture.
TEST_F(BoardLook, ALockHidesTheWholeIconOfItsBooster) {
    Play(BoardFixture::Checker());
    auto shot = f.Shot();
    SaveShot(f, "board_locks");
    std::vector<Vec2> faces;
    for (const char* name : {"ShuffleButton", "SwapButton", "DeleteButton", "MergeButton"}) {
        Node* lock = f.world.runtime.FindDeep(name)->Find("LockPanel");
        ASSERT_TRUE(lock->activeInHierarchy()) << name;
        faces.push_back(World::ScreenCenter(lock));
    }
    // The face's middle and upper part: the icon's place, above the price tag across the lower rim.
    int differing = 0;
    for (size_t i = 1; i < faces.size(); ++i)
        for (int dy = -14; dy <= 26; ++dy)
            for (int dx = -24; dx <= 24; ++dx)
                differing += !(PixelAt(shot.get(), static_cast<int>(faces[0].x) + dx,
                                       static_cast<int>(faces[0].y) + dy) ==
                               PixelAt(shot.get(), static_cast<int>(faces[i].x) + dx,
                                       static_cast<int>(faces[i].y) + dy));
    EXPECT_EQ(differing, 0);
}

// In every language the boosters' names fit under their buttons and the captions beside the score
// line, and nothing of the booster row reaches down into the banner's 170 units.
TEST_F(BoardLook, BoosterNamesPricesAndScoreCaptionsFitInEveryLanguage) {
    Play(BoardFixture::Checker());
    const float bannerTop = 170 * f.canvas->GetComponent<Canvas>()->scaleFactor();
    for (const auto& file : std::filesystem::directory_iterator(
             std::filesystem::path(VIMO_SOURCE_ASSETS_DIR) / "Config/languages")) {
        const std::string id = file.path().filename().string().substr(std::string("locdata_").size());
        SCOPED_TRACE(id);
        UseLanguage(LocalizationController::instance.get(), id.c_str());
        f.world.Frames(1);
        for (const char* name : {"ShuffleButton", "SwapButton", "DeleteButton", "MergeButton"}) {
            Node* booster = f.world.runtime.FindDeep(name);
            Text* title = booster->Find("BoosterName")->GetComponent<Text>();
            EXPECT_FALSE(title->text.empty() || title->text == "booster_name_shuffle") << name;
            ExpectLabelsFit(f, booster);
            for (Node* part : {booster->Find("PriceTag"), title->node()}) {
                Vec2 c[4];
                part->GetWorldCorners(c);
                EXPECT_GE(c[0].y, bannerTop) << part->path();
            }
        }
        for (const char* name : {"ScoreCaption", "BestCaption"})
            ExpectLabelsFit(f, f.world.runtime.FindDeep(name));
    }
    SaveShot(f, "board_names_last_language");
}

// The score line reads score " / " best in plain digits; two six-figure numbers still pass between
// the captions on either side of it.
TEST_F(BoardLook, ALongScoreLinePassesBetweenItsCaptions) {
    Play(BoardFixture::Checker());
    GameDataController::instance->HighScore(987654);
    GameDataController::instance->Score(987654);
    GameUIManager::instance->UpdateScoreText();
    Text* line = GameUIManager::instance->scoreText;
    ASSERT_EQ(line->text, "987654 / 987654");
    TextRequest req;
    req.text = line->text;
    req.role = line->fontRole;
    req.bold = line->fontStyle == FontStyle::Bold;
    req.pixelSize = static_cast<int>(line->fontSize);
    const float halfLine = static_cast<float>(f.text.Measure(req).width) / 2;  // reference units
    const float lineCentre = line->node()->anchoredPosition.x;
    for (const char* name : {"ScoreCaption", "BestCaption"}) {
        SCOPED_TRACE(name);
        Node* caption = f.world.runtime.FindDeep(name);
        const float inner = std::fabs(caption->anchoredPosition.x) - caption->sizeDelta.x / 2;
        EXPECT_LT(halfLine + std::fabs(lineCentre), inner);
        EXPECT_LE(std::fabs(caption->anchoredPosition.x) + caption->sizeDelta.x / 2, 540);  // on the screen
    }
    SaveShot(f, "board_long_score");
}

// The celebration's words are in the theme's celebration colour, which the default theme shares
// with the 8: over a board of 8s, their dark rim still sets them apart.
TEST_F(BoardLook, TheCelebrationReadsOverABallOfItsOwnColour) {
    GameDataController::instance->boardItemColor8 = theme.CelebrationColor;
    Play(std::vector<int>(25, 8));
    auto count = [&](const SurfacePtr& shot) {
        Vec2 c[4];
        f.world.runtime.FindDeep("CelebrationPanel")->GetWorldCorners(c);
        int dark = 0;
        for (int y = static_cast<int>(c[0].y); y < static_cast<int>(c[2].y); ++y)
            for (int x = static_cast<int>(c[0].x); x < static_cast<int>(c[2].x); ++x) {
                Rgba p = PixelAt(shot.get(), x, y);
                dark += p.r + p.g + p.b < 3 * 90;
            }
        return dark;
    };
    EXPECT_EQ(count(f.Shot()), 0);
    TraceManager::instance->Celebrate(1);
    f.world.Step(0.55f);  // grown to full size, not yet fading
    auto shot = f.Shot();
    SaveShot(f, "board_celebration");
    EXPECT_GT(count(shot), 300);
}

}  // namespace
}  // namespace vimo
