#pragma once
// The headless test world: a runtime with a fixed 1/60 s step, a fresh data folder with a real
// preference store, a recording URL opener, a recording audio device, and a capture of the log. Tests build
// their scene in it and drive it frame by frame:
//
//     World world;
//     auto* n = world.runtime.CreateNode("Ball");
//     world.Step(0.35f);        // 21 frames
//
// Pointer helpers (Press, MoveTo, Release, Drag, Tap, Back) drive the input system once the UI
// layer is present.
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/UrlOpener.h"

namespace vimo {

class Canvas;
class EventSystem;
class Node;

class World {
  public:
    static constexpr float kFrame = 1.f / 60.f;

    explicit World(uint32_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

  private:
    // Removes the folder last, after the runtime and the store are gone.
    struct TempFolder {
        std::filesystem::path path;
        TempFolder();
        ~TempFolder();
    };
    TempFolder folder_;
    std::unique_ptr<PreferenceStore> prefs_;  // outlives the runtime: teardown may still save

  public:
    LogCapture log;  // catches the lines of everything built after it
    const std::filesystem::path dataDir = folder_.path;
    RecordingUrlOpener urls;
    // The runtime's AudioDevice. It checks clip names against the game's assets, so a sound whose
    // file is missing is logged and not heard, as in the app.
    RecordingAudioDevice audio{std::filesystem::path(VIMO_SOURCE_ASSETS_DIR)};
    Runtime runtime;

    // The clips heard so far, in order ("Sounds/pop", ...): each Play when it starts, each one-shot.
    std::vector<std::string> SoundsHeard() const { return audio.Heard(); }

    // Steps whole frames of 1/60 s until `seconds` have passed (at least one frame).
    void Step(float seconds);
    void Frames(int count);

    // A real SQLite store in dataDir, registered as the runtime's preference store.
    PreferenceStore& prefs() { return *prefs_; }
    // Closes and reopens the store from its file, as a restart of the app would.
    void ReopenPrefs();

    void Pause() { runtime.SetApplicationPaused(true); }
    void Resume() { runtime.SetApplicationPaused(false); }

    // ---- pointer and Back key (WorldInput.cpp). The screen is 1080 x 1920 pixels unless a test
    // changes Screen::Metrics; points are screen pixels, y up. Each action steps one frame.
    EventSystem& events();
    // The first root canvas, or a new root "Canvas" fitted to the screen when there is none.
    Canvas* canvas();
    void Press(Node* node);  // at the centre of the node's rect
    void Press(Vec2 screenPoint);
    void MoveTo(Node* node);
    void MoveTo(Vec2 screenPoint);
    void Release();  // where the pointer is
    // Press on the first node, move through each of the others, release on the last.
    void Drag(std::initializer_list<Node*> nodes);
    void Tap(Node* node);
    // The first active node of that name, depth first. Fails the test when there is none, naming a
    // hidden one if that is all there is (a tap on it would reach nothing in the game).
    void Tap(const std::string& name);
    void Back();  // Escape down and up, read in the same frame
    static Vec2 ScreenCenter(const Node* node);
};

}  // namespace vimo
