/*
 * Builds the test world and advances it in steps of kFrame; the constructor hands the URL opener,
 * audio device and preference store to the runtime before a test can step it.
 */
#include "tests/support/World.h"

#include <cmath>
#include <random>

#include "engine/services/PreferenceFile.h"
#include "engine/services/SqlitePreferenceStore.h"

namespace vimo {

namespace {
std::filesystem::path FreshDataDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path() / "vimo-tests";
    std::filesystem::create_directories(base);
    for (;;) {
        auto dir = base / ("world-" + std::to_string(rd()));
        if (std::filesystem::create_directory(dir)) return dir;
    }
}
}  // namespace

World::TempFolder::TempFolder() : path(FreshDataDir()) {}

World::TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

World::World(uint32_t seed) : runtime(seed) {
    runtime.SetService<UrlOpener>(&urls);
    audio.Attach(runtime);
    ReopenPrefs();
}

World::~World() = default;

void World::ReopenPrefs() {
    // The runtime must let go of the store before it is destroyed, or it would keep a dangling
    // pointer.
    if (prefs_) runtime.SetService<PreferenceStore>(nullptr);
    prefs_.reset();
    prefs_ = std::make_unique<SqlitePreferenceStore>(PreferenceFilePath(dataDir));
    runtime.SetService<PreferenceStore>(prefs_.get());
}

void World::Step(float seconds) {
    // Subtracting 1e-4 absorbs float rounding, so 0.35 s gives 21 frames, not 22; zero seconds
    // still gives one.
    int frames = std::max(1, static_cast<int>(std::ceil(seconds / kFrame - 1e-4f)));
    Frames(frames);
}

void World::Frames(int count) {
    for (int i = 0; i < count; ++i) runtime.Step(kFrame);
}

}  // namespace vimo
