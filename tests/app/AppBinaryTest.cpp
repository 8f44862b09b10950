// The real executable, driven the way automation drives it: offscreen, a script, a data folder
// of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/services/PreferenceFile.h"
#include "engine/services/SqlitePreferenceStore.h"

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

namespace {

// Writes a script next to the test's data and returns the arguments that run it offscreen.
struct Session {
    fs::path dir;
    fs::path data;
    std::string Args(const std::string& name, const std::string& script,
                     const std::string& extra = "") const {
        fs::path file = dir / (name + ".txt");
        std::ofstream(file) << script;
        return "--offscreen --data-dir " + data.string() + " --script " + file.string() + " " + extra;
    }
};

std::vector<vimo::PreferenceStore::Entry> StoreOf(const fs::path& data) {
    vimo::SqlitePreferenceStore store(vimo::PreferenceFilePath(data));
    return store.Entries();
}

std::string Describe(const std::vector<vimo::PreferenceStore::Entry>& entries) {
    std::ostringstream out;
    for (const auto& e : entries) {
        out << e.key << "=";
        std::visit([&out](const auto& v) { out << v; }, e.value);
        out << "\n";
    }
    return out.str();
}

}  // namespace

TEST_F(AppBinary, TheFirstLaunchOpensTheTutorialWhoseSkipButtonLeadsToTheMenuAndLaterLaunchesOpenTheMenu) {
    Session s{dir, dir / "data"};
    // Each tap fails the run (exit 2) unless its object is on screen.
    auto first = RunVimo(s.Args("first", "wait 0.3\ntap SkipButton\nwait 1.5\ntap MainMenuPlayButton\n"));
    EXPECT_EQ(first.status, 0) << first.output;
    auto entries = StoreOf(s.data);
    EXPECT_NE(Describe(entries).find("FirstOpen=1"), std::string::npos) << Describe(entries);

    auto later = RunVimo(s.Args("later", "wait 0.3\ntap MainMenuPlayButton\ntap MainMenuSettingsButton\n"));
    EXPECT_EQ(later.status, 0) << later.output;
    auto noTutorial = RunVimo(s.Args("again", "wait 0.3\ntap SkipButton\n"));
    EXPECT_EQ(noTutorial.status, 2) << noTutorial.output;
    EXPECT_NE(noTutorial.output.find("again.txt line 2: no object named \"SkipButton\""), std::string::npos)
        << noTutorial.output;
}

TEST_F(AppBinary, BackOnTheMenuKeepsTheMenu) {
    Session s{dir, dir / "data"};
    RunVimo(s.Args("first", "wait 0.1\n"));  // the tutorial's launch
    // Until the exit confirmation exists, Back on the menu leaves it as it is.
    auto r = RunVimo(s.Args("back", "wait 0.3\nback\nwait 0.5\ntap MainMenuPlayButton\n"));
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(AppBinary, ScriptErrorsExitWithCodeTwoAndTheLineNumber) {
    Session s{dir, dir / "data"};
    struct Case {
        const char* name;
        const char* script;
        const char* message;
    };
    for (Case c : {Case{"unreadable", "wait 0.1\n\ntap 10\n", "unreadable.txt line 3:"},
                   Case{"missing", "wait 0.1\n# the skip button is not in the menu\ntap NoSuchThing\n",
                        "missing.txt line 3: no object named \"NoSuchThing\""},
                   Case{"noboard", "wait 0.1\ndrag 0,0 0,1\n", "noboard.txt line 2: there is no board"}}) {
        SCOPED_TRACE(c.name);
        auto r = RunVimo(s.Args(c.name, c.script));
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

TEST_F(AppBinary, TheSameSeedAndScriptLeaveIdenticalStores) {
    std::string script =
        "wait 0.3\ntap SkipButton\nwait 1.2\ntap MainMenuPlayButton\nback\npause\nwait 0.2\n"
        "resume\ntap MainMenuThemeButton\nwait 0.5\n";
    std::vector<std::string> stores;
    for (const char* run : {"a", "b"}) {
        Session s{dir, dir / run};
        auto r = RunVimo(s.Args(std::string("run-") + run, script, "--seed 99"));
        ASSERT_EQ(r.status, 0) << r.output;
        stores.push_back(Describe(StoreOf(s.data)));
    }
    EXPECT_FALSE(stores[0].empty());
    EXPECT_EQ(stores[0], stores[1]);
}

TEST_F(AppBinary, SigtermAndSigintGoToTheBackgroundAndQuitCleanly) {
    for (const char* sig : {"TERM", "INT"}) {
        SCOPED_TRACE(sig);
        Session s{dir, dir / (std::string("data-") + sig)};
        std::string args = s.Args("long", "wait 36000\n");  // steady frames cost next to nothing offscreen
        fs::path out = dir / "out.txt";
        std::string cmd = "env -u DISPLAY SDL_AUDIODRIVER=nosuchdriver " + std::string(VIMO_BINARY) + " " +
                          args + " >" + out.string() + " 2>&1 & pid=$!; sleep 1; kill -" + sig +
                          " $pid; wait $pid";
        int status = std::system(("bash -c '" + cmd + "'").c_str());
        std::stringstream log;
        log << std::ifstream(out).rdbuf();
        EXPECT_EQ(WEXITSTATUS(status), 0) << log.str();
        EXPECT_NE(log.str().find(std::string("Stopping on SIG") + sig), std::string::npos) << log.str();
        EXPECT_NE(Describe(StoreOf(s.data)).find("FirstOpen=1"), std::string::npos);
    }
}

TEST_F(AppBinary, VersionAndLanguageOptions) {
    auto v = RunVimo("--version");
    EXPECT_EQ(v.status, 0);
    EXPECT_NE(v.output.find("vimo " VIMO_VERSION), std::string::npos) << v.output;
    EXPECT_NE(RunVimo("--headless --frames 1 --lang 'de;rm'").status, 0);
    Session s{dir, dir / "data"};
    auto ar = RunVimo(s.Args("lang", "wait 0.1\n", "--lang ar"));
    EXPECT_EQ(ar.status, 0) << ar.output;
    EXPECT_NE(ar.output.find("Device language: ar (Arabic)"), std::string::npos) << ar.output;
}

// A person at the window, played by xdotool on a virtual display: the recorded session replays
// to the same store. Skipped where Xvfb or xdotool are not installed.
TEST_F(AppBinary, ARecordedWindowSessionReplaysToTheSameStore) {
    if (std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "needs xvfb-run and xdotool";
    fs::path rec = dir / "session.txt";
    fs::path live = dir / "live";
    fs::path helper = dir / "person.sh";
    // Menu (first launch: the tutorial, whose skip button sits at the bottom centre), then the
    // menu's buttons; the window is 540 x 960 points.
    // The game must not outlive the helper, whatever fails: it would hold the test's output open.
    // Under the leak checker, the X11 libraries SDL loads and unloads leave a few hundred bytes
    // that cannot be attributed (any window run does); the replay below runs with full checks.
    std::ofstream(helper) << "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=nosuchdriver ASAN_OPTIONS=detect_leaks=0 "
                          << VIMO_BINARY << " --software --seed 31 --data-dir " << live.string()
                          << " --record " << rec.string() << " &\n"
                          << "pid=$!\n"
                          << "trap 'st=$?; kill -KILL $pid 2>/dev/null || true; exit $st' EXIT\n"
                          << "w=\n"
                          << "for i in $(seq 50); do w=$(xdotool search --pid $pid 2>/dev/null | head -1); "
                             "[ -n \"$w\" ] && break; sleep 0.1; done\n"
                          << "[ -n \"$w\" ] || { echo 'no game window'; exit 1; }\n"
                          << "set -e\n"
                          << "sleep 0.8\n"
                          << "xdotool mousemove --window $w 270 830 click 1\n"
                          << "sleep 1.6\n"
                          << "xdotool mousemove --window $w 270 510 click 1\n"
                          << "sleep 0.3\n"
                          << "xdotool key --window $w Escape\n"
                          << "sleep 0.3\n"
                          << "kill -TERM $pid; wait $pid\n";
    int status =
        std::system(("xvfb-run -a -s '-screen 0 800x1100x24' bash " + helper.string() + " 2>&1").c_str());
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::stringstream text;
    text << std::ifstream(rec).rdbuf();
    ASSERT_NE(text.str().find("press"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("seed 31"), std::string::npos);

    auto replay = RunVimo("--headless --data-dir " + (dir / "replay").string() + " --script " + rec.string());
    EXPECT_EQ(replay.status, 0) << replay.output << text.str();
    EXPECT_EQ(Describe(StoreOf(dir / "replay")), Describe(StoreOf(live)));
    // The replayed person reached the menu through the tutorial's skip button.
    fs::path further = dir / "further.txt";
    std::ofstream(further) << text.str() << "tap MainMenuPlayButton\n";
    auto more =
        RunVimo("--headless --data-dir " + (dir / "further").string() + " --script " + further.string());
    EXPECT_EQ(more.status, 0) << more.output << text.str();
}
