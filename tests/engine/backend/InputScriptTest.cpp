// Input scripts as automation and replays use them: the commands, their errors, the board hook,
// and the recorder writing a script that plays back the same input on the same frames.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "engine/backend/App.h"
#include "engine/backend/InputScript.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "tests/support/World.h"

using namespace vimo;

namespace {

// What a ball sees of the pointer, and what the app-wide input shows, frame by frame.
struct Journal {
    std::vector<std::string> lines;
    void Add(long long frame, const std::string& what) {
        lines.push_back(std::to_string(frame) + " " + what);
    }
};

struct Pad : Component, IPointerDownHandler, IPointerEnterHandler, IPointerUpHandler {
    Journal* journal = nullptr;
    void OnPointerDown(PointerEventData&) override {
        journal->Add(Time::Current().frameCount, "down " + node()->name());
    }
    void OnPointerEnter(PointerEventData&) override {
        journal->Add(Time::Current().frameCount, "enter " + node()->name());
    }
    void OnPointerUp(PointerEventData&) override {
        journal->Add(Time::Current().frameCount, "up " + node()->name());
    }
};

struct KeysAndPauses : Component {
    Journal* journal = nullptr;
    void Update() override {
        for (KeyCode k : {KeyCode::Escape, KeyCode::Space, KeyCode::Return, KeyCode::UpArrow}) {
            if (Input::GetKeyDown(k))
                journal->Add(Time::Current().frameCount, std::string("keydown ") + InputScript::KeyName(k));
            if (Input::GetKeyUp(k))
                journal->Add(Time::Current().frameCount, std::string("keyup ") + InputScript::KeyName(k));
        }
    }
    void OnApplicationPause(bool p) override {
        journal->Add(Time::Current().frameCount, p ? "pause" : "resume");
    }
};

// Three pads in a row stand in for board slots [0,0], [0,1], [0,2].
struct ScriptWorld {
    World world;
    Journal journal;
    std::map<std::pair<int, int>, Node*> slots;
    InputScript::SlotLocator locator;

    ScriptWorld() {
        Node* canvas = world.canvas()->node();
        for (int c = 0; c < 3; ++c) {
            Node* n = world.runtime.CreateNode("Slot" + std::to_string(c), canvas);
            n->sizeDelta = {200, 200};
            n->anchoredPosition = {-300.f + 300.f * c, 0};
            n->AddComponent<Image>();
            n->AddComponent<Pad>()->journal = &journal;
            slots[{0, c}] = n;
        }
        world.runtime.CreateNode("Keys")->AddComponent<KeysAndPauses>()->journal = &journal;
        locator.centre = [this](int r, int c) -> std::optional<Vec2> {
            auto it = slots.find({r, c});
            if (it == slots.end()) return std::nullopt;
            return World::ScreenCenter(it->second);
        };
    }
    // Runs the script to its end the way the app does: commands, then the frame.
    InputScript Run(const std::string& text, int maxFrames = 600) {
        InputScript s = InputScript::Parse(text, "test.txt");
        EventSystem& es = world.events();
        for (int i = 0; i < maxFrames && !s.finished() && !s.quitRequested(); ++i) {
            es.UpdateCanvasesAndLayouts();
            s.Update(world.runtime, es, {});
            world.Frames(1);
        }
        return s;
    }
};

}  // namespace

TEST(InputScript, ReadsEveryCommandAndNamesTheLinesItCannotRead) {
    struct Case {
        const char* line;
        bool ok;
    };
    for (Case c :
         {Case{"tap 10 20", true}, Case{"tap PlayButton", true}, Case{"tap Main Menu Button", true},
          Case{"tapnode PlayButton", true}, Case{"tap", false}, Case{"drag 0,1 0,2", true},
          Case{"drag 0,1 0,2 1,2 1,3", true}, Case{"drag 0,1", false}, Case{"drag 0,1 x,2", false},
          Case{"drag 0,1 0;2", false}, Case{"drag -1,0 0,0", false}, Case{"key Space", true},
          Case{"key enter", true}, Case{"key Jump", false}, Case{"keydown Up", true},
          Case{"keyup Back", true}, Case{"key Shift+Tab", true}, Case{"key shift+tab", true},
          Case{"key Shift+", false}, Case{"keydown Shift+Tab", false}, Case{"key PageDown", true},
          Case{"pause", true}, Case{"resume", true}, Case{"pause now", false}, Case{"release 3 4", true},
          Case{"release 3", false}, Case{"back", true}, Case{"wait -1", false},
          // Numbers past what a run can use: an error, not a run that never ends or a cast
          // that overflows.
          Case{"wait 86400", true}, Case{"wait 1e308", false}, Case{"wait 86400.5", false},
          Case{"frame 5184000", true}, Case{"frame 5184001", false}, Case{"frame 2147483647", false},
          Case{"frame 1e20", false}, Case{"move 1e30 1e30", false}, Case{"press -1000000 1000000", true},
          Case{"press 0 1000001", false}, Case{"tap 1e308 5", false}, Case{"release 5 -1e39", false},
          Case{"fly 3 4", false}}) {
        SCOPED_TRACE(c.line);
        World world;
        InputScript s = InputScript::Parse(std::string("frame\n") + c.line + "\n", "t.txt");
        EXPECT_EQ(!s.failed(), c.ok);
        if (!c.ok) {
            EXPECT_TRUE(world.log.Contains("t.txt line 2:"));
        }
    }
}

TEST(InputScript, ASeedLineBelongsAtTheTop) {
    EXPECT_EQ(InputScript::Parse("# recorded\nseed 77\nframe 3\n").seed(), 77u);
    EXPECT_FALSE(InputScript::Parse("frame 3\n").seed().has_value());
    World world;
    EXPECT_TRUE(InputScript::Parse("frame 3\nseed 7\n").failed());
    EXPECT_TRUE(InputScript::Parse("seed 7\nseed 8\n").failed());
    EXPECT_TRUE(InputScript::Parse("seed -7\n").failed());

    auto file = world.dataDir / "s.txt";
    std::ofstream(file) << "# a comment\n\nseed 4294967295\ntap 1 1\n";
    EXPECT_EQ(InputScript::ReadSeed(file), 4294967295u);
    std::ofstream(file) << "tap 1 1\nseed 5\n";
    EXPECT_FALSE(InputScript::ReadSeed(file).has_value());
}

TEST(InputScript, TapByNamePrefersTheActiveObjectAndFailsWhenItIsHidden) {
    ScriptWorld sw;
    // A hidden twin comes first in the tree; the tap must land on the visible one.
    Node* hidden = sw.world.runtime.CreateNode("Slot1", sw.world.canvas()->node());
    hidden->SetActive(false);
    hidden->SetAsFirstSibling();
    for (const char* spelling : {"tap", "tapnode"}) {
        SCOPED_TRACE(spelling);
        sw.journal.lines.clear();
        InputScript s = sw.Run(std::string(spelling) + " Slot1\n");
        EXPECT_FALSE(s.failed());
        EXPECT_TRUE(std::any_of(sw.journal.lines.begin(), sw.journal.lines.end(),
                                [](const std::string& l) { return l.ends_with(" down Slot1"); }));
    }
    sw.slots[{0, 2}]->SetActive(false);
    InputScript s = sw.Run("frame\ntap Slot2\ntap Slot0\n");
    EXPECT_TRUE(s.failed());
    EXPECT_TRUE(sw.world.log.Contains("test.txt line 2: \"Slot2\" is hidden"));
    InputScript missing = sw.Run("tap Nowhere\n");
    EXPECT_TRUE(sw.world.log.Contains("line 1: no object named \"Nowhere\""));
}

TEST(InputScript, TapByNameFailsOnAnObjectScaledToNothing) {
    // A panel that is popped out, or still waiting to pop in, keeps its active flag at scale 0:
    // a tap on it or on anything inside it must fail as on a hidden object.
    ScriptWorld sw;
    Node* panel = sw.world.runtime.CreateNode("Panel", sw.world.canvas()->node());
    sw.world.runtime.CreateNode("PanelButton", panel);
    struct Case {
        Vec3 scale;
        const char* target;
        bool fails;
    };
    for (const Case& k : {Case{{0, 0, 1}, "Panel", true}, Case{{0, 0, 1}, "PanelButton", true},
                          Case{{1, 0, 1}, "PanelButton", true}, Case{{0.01f, 0.01f, 1}, "PanelButton", false},
                          Case{{1, 1, 1}, "PanelButton", false}}) {
        SCOPED_TRACE(std::string(k.target) + " at scale " + std::to_string(k.scale.x));
        panel->localScale = k.scale;
        sw.world.log.Clear();
        InputScript s = sw.Run(std::string("tap ") + k.target + "\n");
        EXPECT_EQ(s.failed(), k.fails);
        if (k.fails) {
            EXPECT_TRUE(sw.world.log.Contains(std::string("\"") + k.target + "\" is hidden"));
        }
    }
}

// A visible object under another one (a dialog over a button, a panel over the board): the press
// would land on the cover, so the line fails and names it; a "try" line skips it. A child of the
// object on top of it (a button's label) is no cover.
TEST(InputScript, TapByNameFailsOnACoveredObjectAndNamesTheCover) {
    ScriptWorld sw;
    Node* label = sw.world.runtime.CreateNode("Label", sw.slots[{0, 1}]);
    label->sizeDelta = {100, 50};
    label->AddComponent<Image>();
    InputScript ok = sw.Run("tap Slot1\n");
    EXPECT_FALSE(ok.failed());

    Node* dialog = sw.world.runtime.CreateNode("ConsentDialog", sw.world.canvas()->node());
    dialog->sizeDelta = {400, 400};
    dialog->anchoredPosition = {0, 0};
    dialog->AddComponent<Image>();
    sw.journal.lines.clear();
    InputScript s = sw.Run("tap Slot1\n");
    EXPECT_TRUE(s.failed());
    EXPECT_TRUE(sw.world.log.Contains("line 1: \"Slot1\" is covered by \"ConsentDialog\""))
        << sw.world.log.Dump();
    EXPECT_TRUE(sw.journal.lines.empty());

    InputScript skipped = sw.Run("try tap Slot1\ntap Slot0\n");
    EXPECT_FALSE(skipped.failed());
    EXPECT_TRUE(std::any_of(sw.journal.lines.begin(), sw.journal.lines.end(),
                            [](const std::string& l) { return l.ends_with(" down Slot0"); }));
}

TEST(InputScript, DragPressesTheFirstSlotCrossesTheOthersAndReleasesOnTheLast) {
    ScriptWorld sw;
    sw.world.runtime.SetService<InputScript::SlotLocator>(&sw.locator);
    InputScript s = sw.Run("drag 0,0 0,1 0,2\n");
    EXPECT_FALSE(s.failed());
    // One frame per slot: the press lands in the first frame, each move in the next.
    std::vector<std::string> want = {"1 enter Slot0", "1 down Slot0", "2 enter Slot1", "3 enter Slot2",
                                     "4 up Slot0"};
    EXPECT_EQ(sw.journal.lines, want);
    EXPECT_NEAR(Input::mousePosition().x, World::ScreenCenter(sw.slots[{0, 2}]).x, 0.01f);

    InputScript bad = sw.Run("drag 0,0 4,4\n");
    EXPECT_TRUE(bad.failed());
    EXPECT_TRUE(sw.world.log.Contains("line 1: the board has no slot [4,4]"));
    sw.world.runtime.SetService<InputScript::SlotLocator>(nullptr);
    EXPECT_TRUE(sw.Run("drag 0,0 0,1\n").failed());
    EXPECT_TRUE(sw.world.log.Contains("there is no board to drag on"));
}

TEST(InputScript, ATryLineThatFindsNothingIsSkippedAndLetsGoOfWhatItPressed) {
    ScriptWorld sw;
    sw.world.runtime.SetService<InputScript::SlotLocator>(&sw.locator);
    InputScript s = sw.Run("try tap Nowhere\ntry drag 0,0 4,4\ntry tap Slot2\n");
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(s.errorCount(), 0);
    // The drag pressed [0,0] before it found no [4,4]: it releases there instead of holding on.
    std::vector<std::string> want = {"1 enter Slot0", "1 down Slot0", "2 up Slot0",
                                     "2 enter Slot2", "2 down Slot2", "3 up Slot2"};
    EXPECT_EQ(sw.journal.lines, want);
    EXPECT_TRUE(sw.world.log.Contains("test.txt line 1: no object named \"Nowhere\"; the line is skipped."));
    sw.world.runtime.SetService<InputScript::SlotLocator>(nullptr);
    EXPECT_FALSE(sw.Run("try drag 0,0 0,1\n").failed());
    EXPECT_TRUE(sw.Run("try\n").failed());  // "try" alone is not a command
}

TEST(InputScript, AScreenshotShowsTheFrameBeforeTheNextLinesInput) {
    ScriptWorld sw;
    InputScript s = InputScript::Parse("screenshot shot.png\ntap Slot0\n", "test.txt");
    EventSystem& es = sw.world.events();
    long long shotFrame = -1;
    for (int i = 0; i < 10 && !s.finished(); ++i) {
        es.UpdateCanvasesAndLayouts();
        // Asked before the frame is stepped; the picture is of the frame stepped next.
        s.Update(sw.world.runtime, es,
                 [&](const std::string&) { shotFrame = Time::Current().frameCount + 1; });
        sw.world.Frames(1);
    }
    ASSERT_GE(shotFrame, 0);
    // The press comes a frame after the picture, which therefore does not show it pressed.
    ASSERT_FALSE(sw.journal.lines.empty());
    EXPECT_EQ(sw.journal.lines.front(), std::to_string(shotFrame + 1) + " enter Slot0");
}

TEST(InputScript, KeysPauseAndResume) {
    ScriptWorld sw;
    InputScript s =
        sw.Run("key Space\nframe\nkeydown Up\nframe 2\nkeyup Up\nback\npause\nframe\npause\nresume\n");
    EXPECT_FALSE(s.failed());
    std::vector<std::string> want = {"1 keydown Space",  "1 keyup Space",  "2 keydown Up", "4 keyup Up",
                                     "4 keydown Escape", "4 keyup Escape", "3 pause",      "3 resume"};
    // Pauses act at once, before the frame's Step; keys are applied inside it. In the background
    // no frame runs, so the frame between the pauses passes at once.
    std::sort(want.begin(), want.end());
    auto got = sw.journal.lines;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
}

// "key Shift+Tab" holds Shift around the Tab, so a reader of the keys sees Shift down as Tab goes down.
TEST(InputScript, ShiftTabHoldsShiftAroundTheTab) {
    ScriptWorld sw;
    InputScript s = InputScript::Parse("key Shift+Tab\nkey Tab\n", "t.txt");
    ASSERT_FALSE(s.failed());
    s.Update(sw.world.runtime, sw.world.events(), [](const std::string&) {});
    sw.world.Frames(1);
    const auto& keys = sw.world.events().keysDownInOrder();
    ASSERT_EQ(keys, (std::vector<KeyCode>{KeyCode::Shift, KeyCode::Tab, KeyCode::Tab}));
    EXPECT_TRUE(sw.world.events().shiftHeldAt(1));
    EXPECT_FALSE(sw.world.events().shiftHeldAt(2)) << "let go after its key";
    EXPECT_FALSE(sw.world.events().GetKey(KeyCode::Shift));
}

TEST(InputRecorder, WritesASessionThatReplaysOnTheSameFrames) {
    ScriptWorld sw;
    auto file = sw.world.dataDir / "session.txt";
    {
        InputRecorder rec(file, 99);
        ASSERT_TRUE(rec.ok());
        Vec2 a = InputScript::ScreenToReference(sw.world.runtime, World::ScreenCenter(sw.slots[{0, 0}]));
        Vec2 b = InputScript::ScreenToReference(sw.world.runtime, World::ScreenCenter(sw.slots[{0, 1}]));
        rec.PointerMove(2, a);  // hovering, before the press
        rec.PointerDown(5, a);
        rec.Stepped();
        rec.PointerMove(7, b);
        rec.Stepped();
        rec.PointerUp(9, b);
        rec.KeyDown(9, KeyCode::Space);
        rec.Stepped();
        rec.KeyUp(12, KeyCode::Space);
        rec.Pause(12, true);
        rec.Stepped();
        rec.Pause(12, false);  // no frame runs in the background: the count stands still
        rec.Stepped();
        rec.KeyDown(30, KeyCode::Escape);  // given in the frame the window closed: never stepped
        rec.Finish(30);
    }
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    EXPECT_EQ(InputScript::ReadSeed(file), 99u);
    EXPECT_EQ(text.str().find("keydown Escape"), std::string::npos) << text.str();

    InputScript s = sw.Run(text.str());
    EXPECT_FALSE(s.failed()) << text.str();
    std::vector<std::string> want = {"2 enter Slot0",   "5 down Slot0", "7 enter Slot1",  "9 up Slot0",
                                     "9 keydown Space", "12 pause",     "12 keyup Space", "12 resume"};
    auto got = sw.journal.lines;
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    // Journal frames are the frame count during the Step, one more than the recorder's.
    for (auto& w : want) {
        auto sp = w.find(' ');
        long long f = std::stoll(w.substr(0, sp));
        bool immediate = w.find("pause") != std::string::npos || w.find("resume") != std::string::npos;
        w = std::to_string(immediate ? f : f + 1) + w.substr(sp);
    }
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << text.str();
    EXPECT_EQ(sw.world.runtime.time.frameCount, 30) << "the replay runs as many frames as the session";
}

namespace {

SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y, e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT, e.button.x = x, e.button.y = y;
    }
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    return e;
}

SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

}  // namespace

TEST(InputRecorder, AWindowSessionRecordedWithItsSeedReplaysHeadlessToTheSameInput) {
    std::filesystem::path file;
    std::vector<std::string> live;
    {
        ScriptWorld sw;
        file = sw.world.dataDir.parent_path() / ("vimo-recording-" + std::to_string(::getpid()) + ".txt");
        App::Options o;
        o.mode = App::Mode::Window;
        o.width = 540;
        o.height = 960;
        o.record = file;
        o.seed = 4242;
        o.vsync = false;
        o.forceSoftware = true;
        App app(sw.world.runtime, o);
        ASSERT_TRUE(app.ok());
        // The pads sit at the canvas centre row; in window points (540 wide) the slots are at
        // x = 120, 270, 420 and y = 480 (top-down).
        // The person acts between the app's frames, as the desktop delivers events; in the
        // background (frames 15 to 18 of the loop) no game frame runs.
        std::multimap<int, SDL_Event> plan = {
            {3, Mouse(SDL_MOUSEMOTION, 120, 480)},    {4, Mouse(SDL_MOUSEBUTTONDOWN, 120, 480)},
            {6, Mouse(SDL_MOUSEMOTION, 200, 480)},    {7, Mouse(SDL_MOUSEMOTION, 270, 480)},
            {9, Mouse(SDL_MOUSEMOTION, 420, 480)},    {10, Mouse(SDL_MOUSEBUTTONUP, 420, 480)},
            {12, Key(SDL_KEYDOWN, SDLK_SPACE)},       {14, Key(SDL_KEYUP, SDLK_SPACE)},
            {15, Window(SDL_WINDOWEVENT_FOCUS_LOST)}, {18, Window(SDL_WINDOWEVENT_FOCUS_GAINED)},
            {20, Key(SDL_KEYDOWN, SDLK_ESCAPE)},      {21, Key(SDL_KEYUP, SDLK_ESCAPE)}};
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        plan.insert({25, quit});
        for (int loop = 0; loop < 100; ++loop) {
            auto [from, to] = plan.equal_range(loop);
            for (auto it = from; it != to; ++it) SDL_PushEvent(&it->second);
            if (!app.Frame(1.f / 60)) break;
        }
        EXPECT_EQ(app.Finish(), 0);
        live = sw.journal.lines;
    }
    // The session saw the whole plan, and closing the window sent the app to the background.
    auto saw = [&](const std::string& what) {
        return std::any_of(live.begin(), live.end(), [&](const std::string& l) { return l.ends_with(what); });
    };
    EXPECT_TRUE(saw(" resume") && saw(" keyup Escape") && saw(" enter Slot2"));
    ASSERT_FALSE(live.empty());
    EXPECT_TRUE(live.back().ends_with(" pause")) << live.back();
    EXPECT_EQ(InputScript::ReadSeed(file), 4242u);

    ScriptWorld replay;
    App::Options o;
    o.mode = App::Mode::Headless;
    o.width = 540;
    o.height = 960;
    o.script = file;
    App app(replay.world.runtime, o);
    EXPECT_EQ(app.Run(), 0);
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    EXPECT_EQ(replay.journal.lines, live) << text.str();
    std::filesystem::remove(file);
}

// A recording names what each press reached, so it replays on a window of another shape, where
// the same points would land elsewhere: a path over balls as "drag", a ball tapped as "tap R,C",
// a named button as "tap NAME"; a press on nothing named stays as points.
TEST(InputRecorder, PressesAreWrittenByWhatTheyReachedAndReplayOnAnyWindowShape) {
    auto setUp = [](ScriptWorld& sw) {
        sw.world.runtime.SetService<InputScript::SlotLocator>(&sw.locator);
        Node* go = sw.world.runtime.CreateNode("Go", sw.world.canvas()->node());
        go->anchorMin = go->anchorMax = {0.5f, 1.f};  // kept at the top edge, whatever the height
        go->sizeDelta = {300, 150};
        go->anchoredPosition = {0, -200};
        go->AddComponent<Image>();
        go->AddComponent<Button>();
        go->AddComponent<Pad>()->journal = &sw.journal;
    };
    auto strip = [](std::vector<std::string> lines) {
        for (auto& l : lines) l = l.substr(l.find(' ') + 1);
        return lines;
    };
    std::filesystem::path file;
    std::vector<std::string> live;
    long long liveFrames = 0;
    {
        ScriptWorld sw;
        setUp(sw);
        file = sw.world.dataDir.parent_path() / ("vimo-shapes-" + std::to_string(::getpid()) + ".txt");
        App::Options o;
        o.mode = App::Mode::Window;
        o.width = 540;
        o.height = 960;
        o.record = file;
        o.vsync = false;
        o.forceSoftware = true;
        App app(sw.world.runtime, o);
        ASSERT_TRUE(app.ok());
        // In window points (540 x 960, top-down) the pads are at x = 120, 270, 420, y = 480, and
        // the button at x = 270, y = 100; nothing is at (60, 800).
        std::multimap<int, SDL_Event> plan = {
            {3, Mouse(SDL_MOUSEBUTTONDOWN, 120, 480)}, {5, Mouse(SDL_MOUSEMOTION, 200, 480)},
            {6, Mouse(SDL_MOUSEMOTION, 270, 480)},     {9, Mouse(SDL_MOUSEMOTION, 420, 480)},
            {12, Mouse(SDL_MOUSEBUTTONUP, 420, 480)},  {15, Mouse(SDL_MOUSEBUTTONDOWN, 270, 480)},
            {17, Mouse(SDL_MOUSEBUTTONUP, 272, 482)},  {20, Mouse(SDL_MOUSEBUTTONDOWN, 270, 100)},
            {23, Mouse(SDL_MOUSEBUTTONUP, 280, 105)},  {26, Mouse(SDL_MOUSEBUTTONDOWN, 60, 800)},
            {27, Mouse(SDL_MOUSEBUTTONUP, 60, 800)}};
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        plan.insert({32, quit});
        for (int loop = 0; loop < 100; ++loop) {
            auto [from, to] = plan.equal_range(loop);
            for (auto it = from; it != to; ++it) SDL_PushEvent(&it->second);
            if (!app.Frame(1.f / 60)) break;
        }
        EXPECT_EQ(app.Finish(), 0);
        live = strip(sw.journal.lines);
        liveFrames = sw.world.runtime.time.frameCount;
    }
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    for (const char* line : {"\ndrag 0,0 0,1 0,2\n", "\ntap 0,1\n", "\ntap Go\n", "\npress "})
        EXPECT_NE(text.str().find(line), std::string::npos) << line << " in\n" << text.str();
    EXPECT_EQ(text.str().find("move "), std::string::npos) << "a press that is written by name has no points";
    std::vector<std::string> want = {"enter Slot0", "down Slot0",  "enter Slot1", "enter Slot2",
                                     "up Slot0",    "enter Slot1", "down Slot1",  "up Slot1",
                                     "enter Go",    "down Go",     "up Go",       "pause"};
    ASSERT_EQ(live, want);

    for (auto [w, h] : {std::pair{360, 800}, std::pair{1080, 1920}, std::pair{1000, 1000}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        ScriptWorld replay;
        setUp(replay);
        App::Options o;
        o.mode = App::Mode::Headless;
        o.width = w;
        o.height = h;
        o.script = file;
        App app(replay.world.runtime, o);
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(strip(replay.journal.lines), live) << text.str();
        EXPECT_EQ(replay.world.runtime.time.frameCount, liveFrames);
    }
    std::filesystem::remove(file);
}
