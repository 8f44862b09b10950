#pragma once
// A scripted session for automation and end-to-end tests: one command a line, run against the
// frame clock, so the same script on the fixed-step clock replays the same game.
//
//     # coordinates are canvas reference units (1080 wide, origin bottom-left, y up) unless
//     # "units pixels" switches to screen pixels (y up from the bottom-left of the screen)
//     wait 0.5            seconds on the runtime's clock
//     frame 3             three frames (default one)
//     tap 540 960         press, one frame, release
//     press 100 200 / move 300 200 / release
//     tapnode PlayButton  the centre of the first node of that name
//     back                the Back key (Escape down and up)
//     screenshot out.png  after this frame is drawn
//     quit
//
// A line that cannot be read is reported with its number and skipped; errorCount() tells the
// caller, which should then fail the run.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace vimo {

class Runtime;
class EventSystem;

class InputScript {
  public:
    enum class Op { Wait, Frames, Press, PressNode, Move, Release, Back, Screenshot, Units, Quit };
    struct Command {
        Op op;
        Vec2 point;
        double amount = 0;  // seconds or frames
        std::string text;   // node name, file, or unit
        int line = 0;
    };

    static InputScript Parse(std::string_view text, std::string_view sourceName = "script");
    // Nothing (and a log line) when the file cannot be read.
    static std::optional<InputScript> Load(const std::filesystem::path& file);

    // Runs every command that is due, up to the next wait. Call once a frame before Step.
    // `screenshot` is asked to save after this frame's drawing.
    void Update(Runtime& runtime, EventSystem& events,
                const std::function<void(const std::string&)>& screenshot);

    bool finished() const { return next_ >= commands_.size() && !waiting_; }
    bool quitRequested() const { return quit_; }
    int errorCount() const { return errors_; }
    const std::vector<Command>& commands() const { return commands_; }

    // A point in reference units of the first root canvas, as screen pixels.
    static Vec2 ReferenceToScreen(const Runtime& runtime, Vec2 reference);

  private:
    std::vector<Command> commands_;
    size_t next_ = 0;
    bool waiting_ = false;
    double waitUntilTime_ = 0;
    long long waitUntilFrame_ = 0;
    bool pixels_ = false;
    Vec2 last_;  // where the pointer was last sent
    bool quit_ = false;
    int errors_ = 0;
    std::string source_;
};

}  // namespace vimo
