#pragma once
// A scripted session for automation and end-to-end tests: one command a line, run against the
// frame clock, so the same script on the fixed-step clock replays the same game.
//
//     # coordinates are canvas reference units (1080 wide, origin bottom-left, y up) unless
//     # "units pixels" switches to screen pixels (y up from the bottom-left of the screen)
//     seed 7              the seed the session was played with (header only; see seed())
//     wait 0.5            seconds on the runtime's clock
//     frame 3             three frames (default one)
//     tap 540 960         press, one frame, release
//     tap PlayButton      the same at the centre of the first active node of that name
//     tapnode PlayButton  another spelling of the line above
//     press 100 200 / move 300 200 / release [X Y]
//     drag 0,1 0,2 1,2    press on the ball at slot [0,1], one frame per slot, release on the last
//     tap 2,3             press on the ball at slot [2,3], one frame, release
//     back                the Back key (Escape down and up)
//     key Space           a key down and up; keydown NAME and keyup NAME send one half;
//                         key Shift+Tab holds Shift around it
//     pause / resume      the app goes to the background and comes back (no frame runs in
//                         between, so waits there end at once)
//     screenshot out.png  after this frame is drawn; the lines after it start in the next frame
//     mark 12             logs "mark 12" as the run passes this line (a test can wait on it)
//     quit
//     try tap ContinueButton   any line after "try": when its node, board or slot is not there the
//                         line is skipped (a pointer already pressed is released) and the run goes on
//
// Key names: Escape (or Back), Return (or Enter), Space, Backspace, Tab, Up, Down, Left, Right,
// Shift, PageUp, PageDown.
// A line that cannot be read, a name no active node carries, or a slot the board cannot place
// stops the run: the line is logged with its number, failed() turns true, and the caller ends the
// session (the app with exit code 2).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace vimo {

class Runtime;
class EventSystem;
class Node;
enum class KeyCode;

class InputScript {
  public:
    // The hook through which "drag" finds the board: the game registers one as a runtime service
    // (runtime.SetService<InputScript::SlotLocator>(&locator)) while its board exists. It answers
    // the centre of slot [row, column] in screen pixels, or nothing for a slot the board lacks.
    struct SlotLocator {
        std::function<std::optional<Vec2>(int row, int column)> centre;
    };

    // What a press at a screen point reaches, so a recording can name it instead of giving points:
    // the board's slot whose ball is there, and the name "tap NAME" would reach it by (empty when
    // no name leads there: the first active object of that name is another, or its centre is
    // covered by something else).
    struct PointerTarget {
        std::optional<std::pair<int, int>> slot;
        std::string name;
    };
    static PointerTarget TargetAt(const Runtime& runtime, const EventSystem& events, Vec2 screen);

    enum class Op {
        Wait,
        Frames,
        Press,
        PressNode,
        PressSlot,
        Move,
        MoveSlot,
        Release,
        ReleaseAt,
        Back,
        KeyDown,
        KeyUp,
        Pause,
        Resume,
        Screenshot,
        Units,
        Mark,
        Quit
    };
    struct Command {
        Op op;
        Vec2 point;
        double amount = 0;  // seconds, frames, or a key code
        std::string text;   // node name, file, or unit
        int line = 0;
        bool optional = false;  // written after "try": skipped, not fatal, when it cannot be done
    };

    static InputScript Parse(std::string_view text, std::string_view sourceName = "script");
    // Nothing (and a log line) when the file cannot be read.
    static std::optional<InputScript> Load(const std::filesystem::path& file);

    // Runs every command that is due, up to the next wait. Call once a frame before Step.
    // `screenshot` is asked to save after this frame's drawing.
    void Update(Runtime& runtime, EventSystem& events,
                const std::function<void(const std::string&)>& screenshot);

    bool finished() const { return failed_ || (next_ >= commands_.size() && !waiting_); }
    // Real seconds until Update has the next line to play: 0 for the next frame, infinity once done.
    double SecondsUntilDue(const Runtime& runtime) const;
    bool quitRequested() const { return quit_; }
    // A line could not be read or a command could not be carried out; the run should stop.
    bool failed() const { return failed_; }
    int errorCount() const { return errors_; }
    const std::vector<Command>& commands() const { return commands_; }
    // The seed named by a "seed N" line, if any.
    std::optional<uint32_t> seed() const { return seed_; }
    // The same, read from a file before the runtime exists (quietly: Load reports the errors).
    static std::optional<uint32_t> ReadSeed(const std::filesystem::path& file);

    // A point in reference units of the first root canvas, as screen pixels, and back.
    static Vec2 ReferenceToScreen(const Runtime& runtime, Vec2 reference);
    static Vec2 ScreenToReference(const Runtime& runtime, Vec2 screen);
    // The first node of that name, depth first, that is active in the scene; null if none.
    static Node* FindActive(const Runtime& runtime, std::string_view name);
    // "Space" -> KeyCode::Space, and back; None for a name that is not known.
    static KeyCode KeyFromName(std::string_view name);
    static const char* KeyName(KeyCode key);

  private:
    // Stops the run, or for a "try" line skips the rest of it (releasing a press it made).
    void Fail(const Command& c, const std::string& why, EventSystem* events = nullptr);

    std::vector<Command> commands_;
    size_t next_ = 0;
    bool waiting_ = false;
    double waitUntilTime_ = 0;
    long long waitUntilFrame_ = 0;
    bool pixels_ = false;
    Vec2 last_;  // where the pointer was last sent
    bool quit_ = false;
    bool failed_ = false;
    int errors_ = 0;
    std::optional<uint32_t> seed_;
    std::string source_;
};

// Writes what a person does in the window as an input script that replays it: pointer presses,
// moves, releases, keys, Back, the app going to the background and returning, with
// the frames between them. A press is written by what it reached, so that the replay does not
// depend on the window's shape: a path over the board's balls as "drag R,C ...", a ball tapped as
// "tap R,C", a named object tapped as "tap NAME"; any other press as points in canvas reference
// units. The actions of a frame are written (and flushed) once that frame has been stepped, and a
// press once it is released, so a session that ends abruptly still leaves a script up to its last
// frame (less a press still held).
class InputRecorder {
  public:
    InputRecorder(const std::filesystem::path& file, uint32_t seed);
    bool ok() const { return static_cast<bool>(out_); }
    const std::filesystem::path& file() const { return file_; }

    // `frame` is the runtime's frame count when the action happened (before that frame's Step).
    // `target` is what the press reaches at that point (InputScript::TargetAt).
    void PointerDown(long long frame, Vec2 reference, const InputScript::PointerTarget& target = {});
    void PointerMove(long long frame, Vec2 reference, const InputScript::PointerTarget& target = {});
    void PointerUp(long long frame, Vec2 reference, const InputScript::PointerTarget& target = {});
    void KeyDown(long long frame, KeyCode key);
    void KeyUp(long long frame, KeyCode key);
    void Pause(long long frame, bool paused);
    // The frame the actions were given in has been stepped: they are written.
    void Stepped() { Flush(); }
    // The session ends before the Step of `frame`: pads with the frames played since the last
    // action, so the replay runs as many frames.
    void Finish(long long frame);

  private:
    void Line(long long frame, const std::string& command);
    void Flush();
    std::filesystem::path file_;
    std::vector<std::string> pending_;  // the actions of frame pendingFrame_
    long long pendingFrame_ = 0;
    std::ofstream out_;
    long long lastFrame_ = 0;
    bool pressed_ = false;
    bool finished_ = false;
    // The press being held: its lines as points, and what it has reached so far.
    std::vector<std::pair<long long, std::string>> gesture_;
    long long pressFrame_ = 0;
    std::string pressName_;
    std::vector<std::pair<int, int>> path_;  // slots entered, in order, without repeats in a row
    bool offBoard_ = false;                  // pressed where no ball is
    bool leftName_ = false;                  // moved off the named object it pressed
    bool plain_ = false;                     // a key or a pause came while it was held
};

}  // namespace vimo
