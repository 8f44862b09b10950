#pragma once
// The headless test world: a runtime with a fixed 1/60 s step, a fresh data folder with a real
// preference store, a recording URL opener, and a capture of the log. Tests build their scene in
// it and drive it frame by frame:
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

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/UrlOpener.h"

namespace vimo {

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
    Runtime runtime;

    // Steps whole frames of 1/60 s until `seconds` have passed (at least one frame).
    void Step(float seconds);
    void Frames(int count);

    // A real SQLite store in dataDir, registered as the runtime's preference store.
    PreferenceStore& prefs() { return *prefs_; }
    // Closes and reopens the store from its file, as a restart of the app would.
    void ReopenPrefs();

    void Pause() { runtime.SetApplicationPaused(true); }
    void Resume() { runtime.SetApplicationPaused(false); }
};

}  // namespace vimo
