// A window at rest: once the board has settled, a frame that changes nothing is not presented, and
// the first touch of the board is.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Scenes.h"
#include "engine/backend/App.h"
#include "engine/backend/UIRenderer.h"
#include "engine/images/ImageCache.h"
#include "engine/ui/EventSystem.h"
#include "game/board/BoardManager.h"
#include "game/common/Theme.h"
#include "game/shell/TimerUtility.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

TEST(IdleWindow, AStillBoardPresentsNothingUntilItIsTouched) {
    World world;
    std::string error;
    auto theme = Theme::Load(std::filesystem::path(VIMO_SOURCE_ASSETS_DIR) / "themes/default.json", error);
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
    App app(world.runtime, o);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    ASSERT_TRUE(app.ok());
    ASSERT_TRUE(app.renderer()->drawsToTarget());

    world.runtime.LoadSceneNow("Main");
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(app.Frame(World::kFrame));
    };
    frames(90);
    ASSERT_NE(BoardManager::instance.get(), nullptr);
    BoardManager::instance->ResumeGame();
    frames(240);  // the balls fall in and settle
    // The hint pops a ball after a few idle seconds; that is a change worth presenting, not rest.
    auto* timer = world.runtime.FindObjectOfType<TimerUtility>();
    ASSERT_NE(timer, nullptr);
    timer->HintDurationDec = 1e9f;
    frames(2);

    long before = app.presentCount();
    size_t loads = app.images()->loadCount();
    frames(120);
    EXPECT_EQ(app.presentCount(), before);
    EXPECT_EQ(app.images()->loadCount(), loads) << "a still frame rasterises no picture";

    // A press on a ball starts its trace: that frame and the ones it animates are shown.
    auto* slots = world.runtime.GetService<InputScript::SlotLocator>();
    ASSERT_NE(slots, nullptr);
    auto centre = slots->centre(0, 0);
    ASSERT_TRUE(centre);
    EventSystem::Of(world.runtime).QueuePointerDown(*centre);
    frames(10);
    EventSystem::Of(world.runtime).QueuePointerUp(*centre);
    frames(30);
    EXPECT_GT(app.presentCount(), before);
}

}  // namespace
}  // namespace vimo
