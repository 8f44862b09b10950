// The real executable, driven the way automation drives it: offscreen, a script, a data folder
// of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/services/PreferenceFile.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int status;
    std::string output;
};

RunResult RunVimo(const std::string& args) {
    std::string cmd =
        std::string("env -u DISPLAY SDL_AUDIODRIVER=nosuchdriver ") + VIMO_BINARY + " " + args + " 2>&1";
    RunResult r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    r.status = WEXITSTATUS(pclose(p));
    return r;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

struct AppBinary : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("vimo-app-" + std::to_string(std::random_device{}()));
    AppBinary() { fs::create_directories(dir); }
    ~AppBinary() override { fs::remove_all(dir); }
};

}  // namespace

TEST_F(AppBinary, OffscreenScriptRunsSilentlyAndSavesAScreenshot) {
    fs::path script = dir / "input.txt";
    fs::path shot = dir / "shot.png";
    std::ofstream(script) << "wait 0.2\npress 100 500\nmove 900 500\nrelease\nwait 0.2\nscreenshot "
                          << shot.string() << "\nquit\n";
    auto r = RunVimo("--offscreen --script " + script.string() + " --data-dir " + (dir / "data").string());
    EXPECT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(fs::exists(shot)) << r.output;
    std::ifstream png(shot, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    // Automation makes no sound: the sound card is not even looked for.
    EXPECT_EQ(Count(r.output, "no sound device"), 0) << r.output;
    // The store lives where the save inspector looks for it.
    EXPECT_TRUE(fs::exists(vimo::PreferenceFilePath(dir / "data"))) << r.output;
}

TEST_F(AppBinary, SoundInAutomationOnlyWhenAsked) {
    // Asked for, on a machine without a sound card: the game runs silent and says so once.
    auto r = RunVimo("--offscreen --sound --frames 2 --data-dir " + (dir / "data").string());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Count(r.output, "no sound device"), 1) << r.output;
}

// The stored-value pipeline cannot work without its pass phrase: the start stops at once with one
// line naming the settings file, before any window, store or frame.
TEST_F(AppBinary, MissingSettingsStopTheStartNamingTheFile) {
    fs::create_directories(dir / "assets" / "config");
    for (const char* settings : {static_cast<const char*>(nullptr), "{not json", R"({"storage": {}})"}) {
        SCOPED_TRACE(settings ? settings : "(no file)");
        if (settings) std::ofstream(dir / "assets" / "config" / "settings.json") << settings;
        auto r = RunVimo("--headless --frames 1 --assets " + (dir / "assets").string() + " --data-dir " +
                         (dir / "data").string());
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_EQ(Count(r.output, "Cannot start"), 1) << r.output;
        EXPECT_EQ(Count(r.output, (dir / "assets" / "config" / "settings.json").string()), 1) << r.output;
        EXPECT_FALSE(fs::exists(dir / "data")) << "nothing is created before the check";
    }
}

TEST_F(AppBinary, BadArgumentsAndMissingScriptFail) {
    EXPECT_NE(RunVimo("--frames notanumber").status, 0);
    EXPECT_NE(RunVimo("--headless --script " + (dir / "missing.txt").string()).status, 0);
}
