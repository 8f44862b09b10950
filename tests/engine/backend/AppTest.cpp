/*
 * Drives the app loop through World, headless, offscreen and in a window, and checks its exit
 * codes, frame counts, screenshots and script handling. The AppTest cases build a scene with one
 * button first and then construct an App on the same runtime, so a scripted tap travels through
 * the app's input to the fixture's click counter. The remaining cases need no fixture scene: they
 * check the window icon, picture sizes, script parsing, the conversion between script units and
 * screen pixels, and how SDL events become pointer input, pauses and a quit.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "engine/backend/App.h"
#include "engine/backend/Display.h"
#include "engine/backend/InputScript.h"
#include "engine/backend/SdlInput.h"
#include "engine/backend/UIRenderer.h"
#include "engine/core/Log.h"
#include "engine/services/DeviceInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/Screen.h"
#include "tests/support/World.h"

using namespace vimo;

namespace {

// Adds one for each frame in which Escape goes down, which is the key a script's `back` line
// arrives as.
struct BackCounter : Component {
    int backs = 0;
    void Update() override { backs += Input::GetKeyDown(KeyCode::Escape); }
};

struct AppTest : ::testing::Test {
    World world;
    int clicks = 0;
    BackCounter* backs = nullptr;

    // A 200 x 200 button at the canvas centre.
    void BuildScene() {
        // Centred on the 1080 x 1920 canvas, the button covers 440 to 640 across and 860 to 1060
        // up, so a script's `tap 540 960` lands in its middle.
        Node* root = world.canvas()->node();
        Node* b = world.runtime.CreateNode("PlayButton", root);
        b->sizeDelta = {200, 200};
        b->AddComponent<Image>();
        b->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
        backs = world.runtime.CreateNode("Keys")->AddComponent<BackCounter>();
    }
    std::filesystem::path WriteScript(const std::string& text) {
        auto file = world.dataDir / "script.txt";
        // The stream is a temporary, so the text is flushed and the file closed at the end of this
        // statement, before an App reads it.
        std::ofstream(file) << text;
        return file;
    }
};

}  // namespace

TEST_F(AppTest, HeadlessRunPlaysTheScriptOnTheFixedClock) {
    BuildScene();
    App::Options o;
    o.mode = App::Mode::Headless;
    o.width = 1920;  // a landscape screen: reference units still address the canvas
    o.height = 1080;
    o.script =
        WriteScript("# centre of the 1080 x 1920 canvas\ntap 540 960\nwait 0.5\ntapnode PlayButton\nback\n");
    App app(world.runtime, o);
    ASSERT_TRUE(app.ok());
    EXPECT_EQ(app.display(), nullptr);
    EXPECT_EQ(app.Run(), 0);
    // One click comes from the tap by coordinates and one from the tap by node name.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(backs->backs, 1);
    // press, release, 30 frames of waiting, press, release with the back key
    EXPECT_EQ(app.frameCount(), 33);
    // With no display to ask, the screen size the runtime sees comes from the options.
    EXPECT_EQ(Screen::Metrics(world.runtime).width, 1920);
}

TEST_F(AppTest, OffscreenRunSavesTheLastFrameAndFillsTheDeviceScreen) {
    DeviceInfo device;
    world.runtime.SetService<DeviceInfo>(&device);
    BuildScene();
    App::Options o;
    o.mode = App::Mode::Offscreen;
    // Without a script, the frame limit is what ends the run, and the screenshot holds the last of
    // these frames.
    o.maxFrames = 3;
    o.screenshot = world.dataDir / "shots" / "last.png";
    App app(world.runtime, o);
    ASSERT_TRUE(app.ok());
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.frameCount(), 3);
    // The options leave the size at its default, which is 540 x 960 here and in the saved picture.
    EXPECT_EQ(device.screenWidth, 540);
    EXPECT_EQ(device.screenHeight, 960);
    // No density is reported offscreen: half a 1080-pixel phone at 420 dpi, so dp sizes scale too.
    EXPECT_FLOAT_EQ(device.dpi, 210);
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> png(IMG_Load(o.screenshot.string().c_str()),
                                                             SDL_FreeSurface);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->w, 540);
    EXPECT_EQ(png->h, 960);
    // The device is a local of this test while the fixture's world lives on after it, so the
    // runtime must let go of the pointer before the test returns.
    world.runtime.SetService<DeviceInfo>(nullptr);
}

// A window presents the frames that changed and no other; a screenshot taken on a frame that changed
// nothing still holds the picture, though the driver's back buffer was scribbled over since.
TEST_F(AppTest, AWindowPresentsOnlyChangedFramesAndStillShootsTheKeptPicture) {
    BuildScene();
    Node* button = world.runtime.FindDeep("PlayButton");
    // A colour found nowhere in the scribble below, so the pixel read at the end tells the kept
    // picture from the back buffer.
    button->GetComponent<Image>()->color = Color::FromRGBA8(0, 200, 0);
    App::Options o;
    o.mode = App::Mode::Window;
    o.vsync = false;
    o.forceSoftware = true;
    o.handleSignals = false;
    o.maxFrames = 20;
    o.screenshot = world.dataDir / "still.png";
    // The hint has to be in place while the App opens its display, and it is reset right after so
    // that it does not reach other tests in the process.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    App app(world.runtime, o);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    ASSERT_TRUE(app.ok());
    ASSERT_TRUE(app.renderer()->drawsToTarget());
    SDL_Renderer* r = app.display()->renderer();
    // Floods the back buffer with magenta after a frame. A screenshot read from there instead of
    // from the kept target would show 255, 0, 255.
    auto scribble = [r] {
        SDL_SetRenderDrawColor(r, 255, 0, 255, 255);
        SDL_RenderClear(r);
    };
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(app.Frame(World::kFrame));
        scribble();
    }
    // The first frame draws the scene; the four after it change nothing and present nothing.
    EXPECT_EQ(app.presentCount(), 1);
    // The tween lasts five of the ten frames that follow, so five of them present and the other
    // five are still.
    DOScale(button, 1.5f, 5 * World::kFrame);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(app.Frame(World::kFrame));
        scribble();
    }
    // The tween begins a frame after it is made and its last step lands on its end.
    EXPECT_EQ(app.presentCount(), 1 + 5);
    // This is 15, from the loops of 5 and 10 frames, which leaves five still frames before the
    // limit of 20 makes Frame return false.
    long frames = app.frameCount();
    while (app.Frame(World::kFrame)) scribble();
    EXPECT_EQ(app.frameCount(), 20);
    EXPECT_EQ(app.presentCount(), 1 + 5 + 1) << "only the screenshot's frame, after " << frames;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> png(IMG_Load(o.screenshot.string().c_str()),
                                                             SDL_FreeSurface);
    ASSERT_TRUE(png);
    // RGBA32 puts the bytes in the order red, green, blue, alpha on any machine, so p[0] to p[2]
    // can be compared whatever format the PNG loaded as.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png.get(), SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_TRUE(rgba);
    // The middle pixel, which the button covers at any scale. Rows are stepped by pitch, in bytes,
    // since a row may be padded beyond four bytes a pixel.
    const auto* p =
        static_cast<const uint8_t*>(rgba->pixels) + (rgba->h / 2) * rgba->pitch + (rgba->w / 2) * 4;
    EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), (std::array<int, 3>{0, 200, 0}));
    SDL_FreeSurface(rgba);
}

TEST_F(AppTest, AScriptErrorStopsTheRunAtOnceAfterGoingToTheBackground) {
    struct PauseProbe : Component {
        std::vector<bool> calls;
        void OnApplicationPause(bool p) override { calls.push_back(p); }
    };
    // The clicks made before the run stops, and the script line the log must name.
    struct Case {
        const char* script;
        int clicks;
        int line;
    };
    // An unreadable line stops the run before it plays; a missing object where the run reaches it.
    for (Case c : {Case{"tap 540 960\nwiggle\ntap 540 960\n", 0, 2},
                   Case{"tap 540 960\ntap NoSuchButton\ntap 540 960\n", 1, 2},
                   Case{"tap 540 960\ndrag 0,0 0,1\ntap 540 960\n", 1, 2}}) {
        SCOPED_TRACE(c.script);
        // Each script gets its own world, so the log, the store and the pause calls of one case
        // cannot satisfy the next.
        World w;
        int clicks = 0;
        Node* b = w.runtime.CreateNode("PlayButton", w.canvas()->node());
        b->sizeDelta = {200, 200};
        b->AddComponent<Image>();
        b->AddComponent<Button>()->onClick.AddListener([&clicks] { ++clicks; });
        auto* probe = w.runtime.CreateNode("Probe")->AddComponent<PauseProbe>();
        // Set but not saved here: reading it back after ReopenPrefs shows that the stopping run
        // wrote the store.
        w.prefs().SetInt("Unsaved", 1);
        auto file = w.dataDir / "script.txt";
        std::ofstream(file) << c.script;
        App::Options o;
        o.mode = App::Mode::Headless;
        o.script = file;
        // Exit code 2 stands for a script error, apart from 0 for a finished run, 1 for an app
        // that could not start and 3 for a screenshot that could not be taken. The App is a
        // temporary, already destroyed when the checks below run.
        EXPECT_EQ(App(w.runtime, o).Run(), 2);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_TRUE(w.log.Contains("script.txt line " + std::to_string(c.line) + ":"));
        EXPECT_EQ(probe->calls, std::vector<bool>{true});
        w.ReopenPrefs();
        EXPECT_EQ(w.prefs().GetInt("Unsaved", 0), 1) << "the store is saved on the way out";
    }
}

TEST(App, MissingScriptOrScreenshotInHeadlessModeFail) {
    {
        World world;
        App::Options o;
        o.mode = App::Mode::Headless;
        o.maxFrames = 1;
        o.screenshot = world.dataDir / "x.png";
        EXPECT_EQ(App(world.runtime, o).Run(), 3);  // nothing is drawn headless
        EXPECT_TRUE(world.log.Contains("No screenshot in headless mode"));
    }
    World world;
    App::Options o;
    o.mode = App::Mode::Headless;
    o.script = world.dataDir / "missing.txt";
    App app(world.runtime, o);
    // A script that cannot be read fails the construction; Run may still be called and answers 1
    // without playing anything.
    EXPECT_FALSE(app.ok());
    EXPECT_EQ(app.Run(), 1);
    EXPECT_TRUE(world.log.Contains("missing.txt could not be read"));
}

// The window carries the launcher's icon; a missing or unreadable picture costs one warning and
// nothing else.
TEST(Display, TheWindowTakesItsIconFromTheSvgAndAMissingOneOnlyWarns) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    struct Case {
        const char* name;
        std::filesystem::path icon;
        int warnings;
    };
    for (const Case& c :
         {Case{"shipped", std::filesystem::path(VIMO_SOURCE_ASSETS_DIR) / "icons/vimo_app.svg", 0},
          Case{"missing", "/nowhere/icon.svg", 1}}) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the count covers this display's warnings alone.
        LogCapture log;
        Display::Options o;
        o.width = 64;
        o.height = 64;
        o.icon = c.icon;
        auto display = Display::Create(o);
        ASSERT_NE(display, nullptr) << log.Dump();
        EXPECT_EQ(log.Count("Window icon"), c.warnings) << log.Dump();
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

// The app is constructed but never run: the sizes must be there before the first frame.
TEST(App, AnswersPictureSizesEvenHeadless) {
    World world;
    App::Options o;
    o.mode = App::Mode::Headless;
    App app(world.runtime, o);
    EXPECT_EQ(Sprite::File("icons/coin.svg").nativeSize(), (Vec2{64, 64}));  // the size written in the file
    // A size asked for by the caller wins over the one in the file.
    EXPECT_EQ(Sprite::File("icons/coin.svg", {10, 20}).nativeSize(), (Vec2{10, 20}));
    // A missing file and a shape that has no file both answer zero, so a caller must be ready for
    // an empty size.
    EXPECT_EQ(Sprite::File("icons/no-such.svg").nativeSize(), (Vec2{0, 0}));
    EXPECT_EQ(Sprite::Disc().nativeSize(), (Vec2{0, 0}));
}

TEST(InputScript, BadLinesAreNamedAndSkipped) {
    World world;
    InputScript s = InputScript::Parse(
        "wait 0.5\nwait -1\npress 1 two\nfly 3 4\nscreenshot\nunits pixels\n\n# note\ntap 1 2", "demo.txt");
    EXPECT_EQ(s.errorCount(), 4);
    for (int line : {2, 3, 4, 5})
        EXPECT_TRUE(world.log.Contains("demo.txt line " + std::to_string(line) + ":"));
    ASSERT_EQ(s.commands().size(), 5u);  // wait, units, and tap as press, frame, release
    EXPECT_EQ(s.commands()[2].op, InputScript::Op::Press);
    EXPECT_EQ(s.commands()[2].line, 9);
}

// A landscape window shows the 1080 x 1920 canvas between bars; the background's canvas spans the
// bars and draws first, but script points stay in the game's canvas.
TEST(InputScript, ReferenceUnitsFollowTheLetterbox) {
    World world;
    Screen::Metrics(world.runtime) = {1920, 1080, 160};
    world.canvas();
    Canvas* backdrop = Canvas::Create(world.runtime, "BackgroundCanvas");
    backdrop->coversScreen = true;
    backdrop->sortingOrder = -1;
    // No frame runs in this test, so the layout is brought up to date by hand before points are
    // converted.
    Canvas::ForceUpdateCanvases();
    Vec2 origin = InputScript::ReferenceToScreen(world.runtime, {0, 0});
    Vec2 top = InputScript::ReferenceToScreen(world.runtime, {1080, 1920});
    // The canvas is scaled by 1080 / 1920 = 0.5625 to fit the height, which makes it 607.5 pixels
    // wide and leaves (1920 - 607.5) / 2 = 656.25 on either side.
    EXPECT_NEAR(origin.x, 656.25f, 0.01f);
    EXPECT_NEAR(origin.y, 0, 0.01f);
    EXPECT_NEAR(top.x, 1263.75f, 0.01f);
    EXPECT_NEAR(top.y, 1080, 0.01f);
    Vec2 back = InputScript::ScreenToReference(world.runtime, {960, 540});
    EXPECT_NEAR(back.x, 540, 0.01f);
    EXPECT_NEAR(back.y, 960, 0.01f);
}

TEST(SdlInput, MapsPointsToPixelsAndWindowEventsToPauseAndQuit) {
    World world;
    struct PauseProbe : Component {
        std::vector<bool> calls;
        void OnApplicationPause(bool p) override { calls.push_back(p); }
    };
    auto* probe = world.runtime.CreateNode("Probe")->AddComponent<PauseProbe>();
    EventSystem& es = world.events();
    SdlInput input(world.runtime, es);
    PointerMapping hiDpi{540, 960, 1080, 1920};  // two pixels per point

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 0;
    EXPECT_TRUE(input.Handle(e, hiDpi));
    e.button.which = SDL_TOUCH_MOUSEID;  // made up from a touch: the finger event counts instead
    input.Handle(e, hiDpi);
    // Still one event after two calls: the copy made from a touch was not queued.
    EXPECT_EQ(es.queuedEventCount(), 1u);
    // Queued events take effect when a frame runs, so the position is read only after one.
    world.Frames(1);
    // The middle of the point is mapped, then y is turned to run upwards: (100 + 0.5) x 2 = 201,
    // and 1920 - (0 + 0.5) x 2 = 1919.
    EXPECT_NEAR(Input::mousePosition().x, 201, 0.01f);
    EXPECT_NEAR(Input::mousePosition().y, 1919, 0.01f);

    // SDL_Event is a union, so it is cleared before it is filled in as another kind of event.
    e = {};
    e.type = SDL_WINDOWEVENT;
    for (Uint8 ev : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
                     SDL_WINDOWEVENT_FOCUS_GAINED}) {
        e.window.event = ev;
        input.Handle(e, hiDpi);
    }
    // Losing focus and being minimised make one pause, and coming back makes one resume, so four
    // window events give two calls.
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));

    e = {};
    e.type = SDL_QUIT;
    // False tells the caller to stop its loop, and the runtime is asked to quit as well.
    EXPECT_FALSE(input.Handle(e, hiDpi));
    EXPECT_TRUE(world.runtime.quitRequested());
}
