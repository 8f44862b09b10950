// A window at rest: once the board has settled, a frame that changes nothing is not presented, the
// loop sleeps until something is due instead of polling, and the first touch of the board is shown.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "app/Scenes.h"
#include "engine/backend/App.h"
#include "engine/backend/UIRenderer.h"
#include "engine/images/ImageCache.h"
#include "engine/ui/EventSystem.h"
#include "game/board/BoardItem.h"
#include "game/board/BoardManager.h"
#include "game/common/Theme.h"
#include "game/shell/TimerUtility.h"
#include "libs/utilities/PeltaTimer.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

class IdleWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        auto theme =
            Theme::Load(std::filesystem::path(VIMO_SOURCE_ASSETS_DIR) / "themes/default.json", error);
        ASSERT_TRUE(theme) << error;
        RegisterGameScenes(world.runtime, *theme);
        world.prefs().SetInt("FirstOpen", 1);
        world.prefs().SetInt("DesktopConsentDecision", 1);

        App::Options o;
        o.mode = App::Mode::Window;
        o.vsync = false;
        o.forceSoftware = true;
        o.handleSignals = false;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        app = std::make_unique<App>(world.runtime, o);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        ASSERT_TRUE(app->ok());
        ASSERT_TRUE(app->renderer()->drawsToTarget());

        world.runtime.LoadSceneNow("Main");
        Frames(90);
        ASSERT_NE(BoardManager::instance.get(), nullptr);
        BoardManager::instance->ResumeGame();
        Frames(240);  // the balls fall in and settle
        timer = world.runtime.FindObjectOfType<TimerUtility>();
        ASSERT_NE(timer, nullptr);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(app->Frame(World::kFrame));
    }

    // What one frame of the loop below did.
    struct Step {
        double at;       // game seconds when it ran
        bool presented;  // it was shown
        std::vector<SDL_Rect> shown;
        std::vector<SDL_Rect> popped;  // on-screen boxes of the balls grown this frame or the last
    };
    // The window's loop as Run paces it for `seconds`: after a frame it sleeps what IdleWait asks, at
    // least one display refresh and in whole milliseconds, and the next frame steps over the sleep.
    std::vector<Step> RunLoop(double seconds) {
        std::vector<Step> steps;
        std::set<BoardItem*> grownBefore;
        double start = world.runtime.time.unscaledTime;
        while (world.runtime.time.unscaledTime - start < seconds) {
            double sleep = std::ceil(std::max(app->IdleWait(), 1.0 / 60) * 1000) / 1000;
            long presents = app->presentCount();
            EXPECT_TRUE(app->Frame(static_cast<float>(sleep)));
            Step s{world.runtime.time.unscaledTime - start, app->presentCount() > presents, {}, {}};
            if (s.presented) s.shown = app->renderer()->shownParts();
            std::set<BoardItem*> grown = Grown();
            for (BoardItem* b : grown) grownBefore.insert(b);
            for (BoardItem* b : grownBefore) s.popped.push_back(BoxOf(*b));
            grownBefore = grown;
            steps.push_back(std::move(s));
        }
        return steps;
    }

    std::set<BoardItem*> Grown() const {
        std::set<BoardItem*> out;
        BoardManager& board = *BoardManager::instance;
        for (int r = 0; r < board.row; ++r)
            for (int c = 0; c < board.column; ++c)
                if (BoardItem* b = board.ItemAt(r, c); b && b->node()->localScale.x != 1) out.insert(b);
        return out;
    }
    // A ball's box in window pixels (y down) at the hint's full size, with a pixel of soft edge.
    SDL_Rect BoxOf(BoardItem& ball) const {
        return BoxOf(*ball.node(), 1.25f / std::max(ball.node()->localScale.x, 1e-3f));
    }
    SDL_Rect BoxOf(const Node& node, float grow = 1) const {
        Vec2 corners[4];
        node.GetWorldCorners(corners);
        float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
        for (const Vec2& p : corners) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        const float hw = (x1 - x0) / 2 * grow + 2, hh = (y1 - y0) / 2 * grow + 2;
        const int height = app->display()->pixelHeight();
        return {static_cast<int>(std::floor(cx - hw)), height - static_cast<int>(std::ceil(cy + hh)),
                static_cast<int>(std::ceil(2 * hw)) + 1, static_cast<int>(std::ceil(2 * hh)) + 1};
    }

    World world;
    std::unique_ptr<App> app;
    TimerUtility* timer = nullptr;
};

TEST_F(IdleWindow, AStillBoardPresentsNothingUntilItIsTouched) {
    // The hint pops a ball after a few idle seconds; that is a change worth presenting, not rest.
    timer->HintDurationDec = 1e9f;
    Frames(2);

    long before = app->presentCount();
    size_t loads = app->images()->loadCount();
    const PeltaTimer* playTime = world.runtime.FindObjectOfType<PeltaTimer>();
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        // Nothing on a still board asks for a frame before the play-time count's next whole second,
        // and the save-lock notice looks once a second.
        const double count = playTime && playTime->IsStarted() ? 1.0 - playTime->Fraction() : 1.0;
        ASSERT_GE(app->IdleWait(), std::min(count, 1.0) - 1e-3) << "after still frame " << i;
    }
    EXPECT_EQ(app->presentCount(), before);
    EXPECT_EQ(app->images()->loadCount(), loads) << "a still frame rasterises no picture";

    // A press on a ball starts its trace: that frame and the ones it animates are shown.
    auto* slots = world.runtime.GetService<InputScript::SlotLocator>();
    ASSERT_NE(slots, nullptr);
    auto centre = slots->centre(0, 0);
    ASSERT_TRUE(centre);
    EventSystem::Of(world.runtime).QueuePointerDown(*centre);
    EXPECT_EQ(app->IdleWait(), 0) << "queued input is played in the next frame";
    Frames(10);
    EventSystem::Of(world.runtime).QueuePointerUp(*centre);
    Frames(30);
    EXPECT_GT(app->presentCount(), before);
}

// Left alone, the board wakes the loop for its hint and hardly otherwise, and a hint frame redraws
// only where the two balls it pops lie: their boxes, grown at most to the board's backing card
// beneath them (the renderer draws a scaled picture that a redrawn region cuts whole).
TEST_F(IdleWindow, AStillBoardWakesForTheHintAndRedrawsOnlyWhereItsBallsAre) {
    timer->HintDurationDec = 1;
    Node* card = world.runtime.FindDeep("BoardPanelCard");
    ASSERT_NE(card, nullptr);
    const SDL_Rect cardBox = BoxOf(*card);
    const std::vector<Step> steps = RunLoop(11);

    int still = 0, hintFrames = 0;
    std::vector<double> hintStarts;
    bool popping = false;
    for (const Step& s : steps) {
        SCOPED_TRACE("frame at " + std::to_string(s.at) + " s");
        if (!s.popped.empty() && !popping) hintStarts.push_back(s.at);
        popping = !s.popped.empty();
        if (!s.presented) {
            ++still;
            continue;
        }
        ++hintFrames;
        ASSERT_FALSE(s.popped.empty()) << "a frame was shown with no ball of the hint growing";
        auto within = [](const SDL_Rect& part, const SDL_Rect& box) {
            return part.x >= box.x && part.y >= box.y && part.x + part.w <= box.x + box.w &&
                   part.y + part.h <= box.y + box.h;
        };
        for (const SDL_Rect& part : s.shown) {
            SCOPED_TRACE("redrawn " + std::to_string(part.w) + "x" + std::to_string(part.h) + " at " +
                         std::to_string(part.x) + "," + std::to_string(part.y));
            EXPECT_TRUE(within(part, cardBox));
            EXPECT_TRUE(std::any_of(s.popped.begin(), s.popped.end(),
                                    [&](const SDL_Rect& box) { return SDL_HasIntersection(&part, &box); }));
        }
    }
    // Two hints, 8 s apart: each pops two balls for about 1.2 s, shown at the display's rate.
    ASSERT_EQ(hintStarts.size(), 2u);
    EXPECT_NEAR(hintStarts[1] - hintStarts[0], 8, 0.1);
    EXPECT_GE(hintFrames, 2 * 60);
    // Between them the loop sleeps: a wake as a pop starts and ends, and about two a second for the
    // play-time count and the save-lock notice. A tenth-of-a-second poll would be over a hundred.
    EXPECT_LE(still, 2 * 11 + 6);
}

}  // namespace
}  // namespace vimo
