// The window's place kept between runs: what a damaged or hand-edited file gives, and a window
// that comes back as it was left, full screen included, with F11 and Alt+Enter switching it.
#include "engine/backend/WindowState.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/backend/App.h"
#include "engine/ui/Input.h"
#include "tests/support/World.h"

using namespace vimo;

// Each row gives Parse a text and the same 540x960 fallback, then checks both the state and
// whether a problem was reported. A position that is simply absent is no problem, while a size out
// of range is replaced by the fallback's and reported.
TEST(WindowState, KeepsWhatItCanUseOfTheFile) {
    WindowState fallback;
    fallback.width = 540;
    fallback.height = 960;
    struct Case {
        const char* name;
        const char* json;
        WindowState want;
        bool problem;
    };
    // The position is optional, so {} in a row means that the state holds no position, which
    // differs from 0,0.
    auto at = [](std::optional<int> x, std::optional<int> y, int w, int h, bool full) {
        WindowState s;
        s.x = x, s.y = y, s.width = w, s.height = h, s.fullscreen = full;
        return s;
    };
    // 99999999999 does not fit a 32-bit int, so it has to be refused rather than wrapped into some
    // plausible width. 600.5 is refused as well: the width goes back to 540 and is not rounded to
    // 600.
    const Case cases[] = {
        {"whole", R"({"x":-1200,"y":40,"width":720,"height":1280,"fullscreen":true})",
         at(-1200, 40, 720, 1280, true), false},
        {"no position: centred", R"({"width":600,"height":900})", at({}, {}, 600, 900, false), false},
        {"too small", R"({"width":100,"height":100})", at({}, {}, 540, 960, false), true},
        {"absurd", R"({"x":1e30,"width":99999999999,"height":-5})", at({}, {}, 540, 960, false), true},
        {"wrong types", R"({"x":"10","width":600.5,"fullscreen":"yes"})", at({}, {}, 540, 960, false), true},
        {"not an object", "[1,2]", fallback, true},
        {"garbage", "\x01{{", fallback, true},
        {"empty", "", fallback, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string problem;
        EXPECT_EQ(WindowState::Parse(c.json, fallback, problem), c.want);
        EXPECT_EQ(!problem.empty(), c.problem) << problem;
    }
}

TEST(WindowState, ASavedStateLoadsBackAndADamagedFileIsOnlyLogged) {
    World world;
    auto file = world.dataDir / "window.json";
    WindowState fallback;
    EXPECT_EQ(WindowState::Load(file, fallback), fallback) << "no file yet";
    WindowState s;
    s.x = 10, s.y = 20, s.width = 700, s.height = 1000, s.fullscreen = true;
    ASSERT_TRUE(s.Save(file));
    // Save may not leave its temporary neighbour behind once it has reported success.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    EXPECT_EQ(WindowState::Load(file, fallback), s);
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before Load reads it.
    std::ofstream(file) << "{\"width\": \"wide\"}";
    EXPECT_EQ(WindowState::Load(file, fallback), fallback);
    EXPECT_TRUE(world.log.Contains("\"width\" is not a whole number"));
    // The regular file has to go first, since a directory cannot be created under a name already
    // taken.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);  // a folder where the file belongs: nothing to read
    EXPECT_EQ(WindowState::Load(file, fallback), fallback);
    EXPECT_FALSE(s.Save(file));
}

namespace {

// The event starts zeroed, so the fields not set here, the repeat flag among them, stay 0 and a
// key down reads as a fresh press.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode k, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    return e;
}

struct EnterCounter : Component {
    int enters = 0;
    void Update() override { enters += Input::GetKeyDown(KeyCode::Return); }
};

}  // namespace

TEST(WindowState, TheWindowComesBackAsItWasLeft) {
    World world;
    auto file = world.dataDir / "window.json";
    // Opens a window on the state file, plays the events, closes it and returns how many Enter
    // presses a component saw. Runs share the file, so each starts from what the one before left
    // there.
    auto run = [&](std::vector<SDL_Event> events, bool keepSize = false) {
        App::Options o;
        o.mode = App::Mode::Window;
        o.width = 540;
        o.height = 960;
        o.vsync = false;
        o.forceSoftware = true;
        o.windowStateFile = file;
        o.keepSize = keepSize;
        world.runtime.SetApplicationPaused(false);  // the last run ended in the background
        auto* counter = world.runtime.CreateNode("Keys")->AddComponent<EnterCounter>();
        App app(world.runtime, o);
        EXPECT_TRUE(app.ok());
        for (auto& e : events) {  // one a frame, as a person types
            SDL_PushEvent(&e);
            app.Frame(1.f / 60);
        }
        for (int i = 0; i < 3; ++i) app.Frame(1.f / 60);
        // Read before the node is destroyed, because the counter goes with it.
        int enters = counter->enters;
        app.Finish();
        world.runtime.Destroy(counter->node());
        // Destroy waits for the end of a frame, so this one clears the counter away before another
        // run begins.
        world.Frames(1);
        return enters;
    };
    // F11 switches full screen; Alt+Enter is taken by the window, never seen by the game as Enter.
    EXPECT_EQ(run({KeyEvent(SDL_KEYDOWN, SDLK_F11), KeyEvent(SDL_KEYUP, SDLK_F11)}), 0);
    WindowState kept = WindowState::Load(file, {});
    EXPECT_TRUE(kept.fullscreen);
    EXPECT_EQ(kept.width, 540) << "the size kept is the window's own, not the screen's";
    // This run opens in the full screen kept by the F11 run, so the same switch now has to lead
    // back to a window.
    EXPECT_EQ(
        run({KeyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), KeyEvent(SDL_KEYUP, SDLK_RETURN, KMOD_LALT)}), 0);
    EXPECT_FALSE(WindowState::Load(file, {}).fullscreen);

    WindowState s;
    s.width = 700, s.height = 1100;
    ASSERT_TRUE(s.Save(file));
    // Without Alt the same key belongs to the game, and the single press is counted once.
    EXPECT_EQ(run({KeyEvent(SDL_KEYDOWN, SDLK_RETURN), KeyEvent(SDL_KEYUP, SDLK_RETURN)}), 1);
    EXPECT_EQ(WindowState::Load(file, {}).width, 700) << "the kept size opened the window";
    run({}, /*keepSize=*/true);
    EXPECT_EQ(WindowState::Load(file, {}).width, 540) << "a size given for the run wins";
}
