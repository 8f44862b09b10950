// The real executable, driven the way automation drives it: offscreen, a script, a data folder
// of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string_view>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/services/PreferenceFile.h"
#include "engine/services/SqlitePreferenceStore.h"
#include "libs/storage/Crypto.h"
#include "libs/storage/PlayerPrefsExtensions.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int status;
    std::string output;
};

// `launcher` runs the binary: by default with no display and no sound device.
RunResult RunVimo(const std::string& args,
                  const std::string& launcher = "env -u DISPLAY SDL_AUDIODRIVER=nosuchdriver") {
    std::string cmd = launcher + " " + VIMO_BINARY + " " + args + " 2>&1";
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

// Every pair of side-by-side slots in the lowest `rows` rows of a 5x5 board, one drag each: equal pairs
// merge.
std::string NeighbourDrags(int rows = 5, const char* wait = "0.6") {
    std::string out;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 5; ++c) {
            if (c + 1 < 5)
                out += "drag " + std::to_string(r) + "," + std::to_string(c) + " " + std::to_string(r) + "," +
                       std::to_string(c + 1) + "\nwait " + wait + "\n";
            if (r + 1 < 5)
                out += "drag " + std::to_string(r) + "," + std::to_string(c) + " " + std::to_string(r + 1) +
                       "," + std::to_string(c) + "\nwait " + wait + "\n";
        }
    return out;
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

// On the first start of "Main" the consent form covers it until answered; the answer is kept. The
// menu's entrance has popped the play button in after a second.
const std::string kPlay = "wait 1.2\ntap MainMenuPlayButton\nwait 2.5\n";
const std::string kConsentAndPlay = "wait 0.3\ntap Consent\n" + kPlay;

}  // namespace

TEST_F(AppBinary, TheFirstLaunchOpensTheTutorialWhoseSkipButtonLeadsToTheMenuAndLaterLaunchesOpenTheMenu) {
    Session s{dir, dir / "data"};
    // Each tap fails the run (exit 2) unless its object is on screen.
    // The consent form covers the menu on its first start, so it is answered before the play button.
    auto first = RunVimo(s.Args(
        "first", "wait 0.3\ntap SkipButton\nwait 2.5\ntap Consent\nwait 1.2\ntap MainMenuPlayButton\n"));
    EXPECT_EQ(first.status, 0) << first.output;
    auto entries = StoreOf(s.data);
    EXPECT_NE(Describe(entries).find("FirstOpen=1"), std::string::npos) << Describe(entries);

    auto later = RunVimo(s.Args("later", "wait 1.2\ntap MainMenuSettingsButton\ntap MainMenuPlayButton\n"));
    EXPECT_EQ(later.status, 0) << later.output;
    auto noTutorial = RunVimo(s.Args("again", "wait 0.3\ntap SkipButton\n"));
    EXPECT_EQ(noTutorial.status, 2) << noTutorial.output;
    EXPECT_NE(noTutorial.output.find("again.txt line 2: no object named \"SkipButton\""), std::string::npos)
        << noTutorial.output;
}

// Back on the board goes home (the exit question stays hidden); Back on the menu asks whether
// to leave, "No" keeps the menu and "Yes" quits at once, before the script's last line.
TEST_F(AppBinary, BackOnTheBoardGoesHomeAndOnTheMenuAsksBeforeLeaving) {
    Session s{dir, dir / "data"};
    RunVimo(s.Args("first", "wait 0.1\n"));  // the tutorial's launch
    auto home = RunVimo(s.Args("home", kConsentAndPlay + "back\nwait 1\ntap ExitNoButton\n"));
    EXPECT_EQ(home.status, 2) << home.output;
    EXPECT_NE(home.output.find("\"ExitNoButton\" is hidden"), std::string::npos) << home.output;

    auto leave =
        RunVimo(s.Args("leave", kPlay + "back\nwait 1\nback\nwait 0.3\ntap ExitNoButton\nwait 0.3\n"
                                        "back\nwait 0.3\ntap ExitYesButton\nwait 0.5\ntap NoSuchThing\n"));
    EXPECT_EQ(leave.status, 0) << leave.output;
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
        "wait 0.3\ntap SkipButton\nwait 1.2\ntap Consent\nwait 1.2\ntap MainMenuPlayButton\nwait 2.5\n" +
        NeighbourDrags(2) + "back\npause\nwait 0.2\nresume\nwait 1.2\ntap MainMenuThemeButton\nwait 0.5\n";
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
    // xdotool acts on wall-clock sleeps, so a loaded machine (a parallel suite) misses clicks:
    // the test runs only when asked for, alone.
    if (!std::getenv("VIMO_WINDOW_TESTS"))
        GTEST_SKIP() << "set VIMO_WINDOW_TESTS=1 to drive a real window (runs best on its own)";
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
                          << "sleep 2.4\n"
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
    // The buttons pressed are written by name, so the replay holds on windows of other shapes.
    ASSERT_NE(text.str().find("tap "), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("seed 31"), std::string::npos);

    for (const char* size : {"", " --width 360 --height 800", " --width 1080 --height 1920"}) {
        SCOPED_TRACE(size);
        fs::path out = dir / ("replay" + std::to_string(std::strlen(size)));
        auto replay = RunVimo("--headless --data-dir " + out.string() + size + " --script " + rec.string());
        EXPECT_EQ(replay.status, 0) << replay.output << text.str();
        EXPECT_EQ(Describe(StoreOf(out)), Describe(StoreOf(live)));
    }
    // The replayed person reached the menu through the tutorial's skip button.
    fs::path further = dir / "further.txt";
    std::ofstream(further) << text.str() << "tap MainMenuPlayButton\n";
    auto more =
        RunVimo("--headless --data-dir " + (dir / "further").string() + " --script " + further.string());
    EXPECT_EQ(more.status, 0) << more.output << text.str();
}

namespace {

// The saved game of one board size, read from the store the way the game reads it.
struct SavedGame {
    std::vector<int> board;  // row by row from the bottom, as the slots are numbered
    int score = -1;
    bool operator==(const SavedGame&) const = default;
};

std::vector<int> Numbers(const std::string& text) {
    std::vector<int> out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) out.push_back(std::stoi(item));
    return out;
}

SavedGame SavedGameOf(const fs::path& data, int side = 5) {
    static bool keyed = [] {
        vimo::Crypto::SetPassPhrase(vimo::storage_settings::LoadPassPhrase(
            std::getenv(vimo::Crypto::kPassPhraseEnvironment), vimo::storage_settings::AssetsDirectory()));
        return true;
    }();
    (void)keyed;
    vimo::SqlitePreferenceStore store(vimo::PreferenceFilePath(data));
    SavedGame g;
    g.board = Numbers(store.GetString("PuzzleState" + std::to_string(side), ""));
    g.score = vimo::PlayerPrefsExtensions::GetFromPlayerPrefs<int32_t>(store,
                                                                       "ScoreNew" + std::to_string(side), -1);
    return g;
}

bool Whole(const SavedGame& g, int side = 5) {
    if (static_cast<int>(g.board.size()) != side * side || g.score < 0) return false;
    for (int v : g.board)
        if (v < 2 || (v & (v - 1)) != 0) return false;
    return true;
}

// The first two side-by-side slots holding the same value, as "r,c r,c".
std::string EqualNeighbours(const SavedGame& g, int side = 5) {
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            int v = g.board[r * side + c];
            if (c + 1 < side && g.board[r * side + c + 1] == v)
                return std::to_string(r) + "," + std::to_string(c) + " " + std::to_string(r) + "," +
                       std::to_string(c + 1);
            if (r + 1 < side && g.board[(r + 1) * side + c] == v)
                return std::to_string(r) + "," + std::to_string(c) + " " + std::to_string(r + 1) + "," +
                       std::to_string(c);
        }
    return "";
}

struct Rgb {
    int r, g, b;
};

Rgb ThemeBall(int value) {
    std::ifstream in(fs::path(VIMO_SOURCE_ASSETS_DIR) / "themes" / "default.json");
    auto theme = nlohmann::json::parse(in);
    std::string name = value >= 1024 ? std::to_string(value / 1024) + "K" : std::to_string(value);
    std::string hex = theme.at("Ball_" + name).get<std::string>();
    int rgb = std::stoi(hex.substr(1), nullptr, 16);
    return {rgb >> 16, (rgb >> 8) & 255, rgb & 255};
}

Rgb PixelAt(SDL_Surface* s, int x, int y) {
    Uint32 p = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
    Rgb c{};
    Uint8 r, g, b;
    SDL_GetRGB(p, s->format, &r, &g, &b);
    c = {r, g, b};
    return c;
}

}  // namespace

// The game as a person plays it, with what it leaves in the store after each step.
TEST_F(AppBinary, PlayFillsAndStoresTheBoardAMergeChangesItAndARestartResumesIt) {
    Session s{dir, dir / "data"};
    RunVimo(s.Args("first", "wait 0.3\ntap SkipButton\nwait 1.5\n"));
    fs::path shot = dir / "board.png";
    auto play = RunVimo(s.Args("play", kConsentAndPlay + "screenshot " + shot.string() + "\n"));
    ASSERT_EQ(play.status, 0) << play.output;
    SavedGame fresh = SavedGameOf(s.data);
    ASSERT_TRUE(Whole(fresh)) << Describe(StoreOf(s.data));
    EXPECT_EQ(fresh.score, 0);

    // The screenshot shows each stored ball in its theme colour at its slot (540 x 960 pixels:
    // the board is 470 pixels wide around (270, 525); a little left of a ball's centre is clear
    // of its label).
    {
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> png(IMG_Load(shot.string().c_str()),
                                                                 SDL_FreeSurface);
        ASSERT_TRUE(png) << IMG_GetError();
        int matching = 0;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) {
                Rgb want = ThemeBall(fresh.board[r * 5 + c]);
                Rgb got = PixelAt(png.get(), 270 + (c - 2) * 94 - 22, 525 + (2 - r) * 94);
                if (std::abs(got.r - want.r) + std::abs(got.g - want.g) + std::abs(got.b - want.b) < 24)
                    ++matching;
            }
        EXPECT_EQ(matching, 25) << "balls in their theme colours at their slots";
    }

    // Two equal neighbours merge: the board and the score change.
    std::string pair = EqualNeighbours(fresh);
    ASSERT_FALSE(pair.empty()) << "a new board always offers a merge";
    auto merge = RunVimo(s.Args("merge", kPlay + "drag " + pair + "\nwait 1.5\n"));
    ASSERT_EQ(merge.status, 0) << merge.output;
    SavedGame merged = SavedGameOf(s.data);
    ASSERT_TRUE(Whole(merged));
    EXPECT_NE(merged.board, fresh.board);
    EXPECT_GT(merged.score, 0);

    // The next start resumes the same board and score, and Home stores them unchanged.
    auto resume = RunVimo(s.Args("resume", kPlay + "tap HomeButton\nwait 1\n"));
    ASSERT_EQ(resume.status, 0) << resume.output;
    EXPECT_EQ(SavedGameOf(s.data), merged);
}

// Starts `command` through the shell, which replaces itself with it, and returns its pid with the read
// end of a pipe that carries its output; -1 when it cannot start.
pid_t StartWithOutput(const std::string& command, int& output) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    output = fds[0];
    return pid;
}

// Killed without warning at any moment of a game, the run leaves a saved board and score that
// are whole, and the next start plays on from exactly them. The moments follow the game's own
// progress, whatever the machine's speed: the script marks every tenth of a second of its play in
// the log, and each run is killed as the mark drawn for it goes by, while the game plays on (and
// its writer commits what the last moves saved).
TEST_F(AppBinary, KilledAtRandomMomentsTheSavedGameStaysWholeAndResumes) {
    Session s{dir, dir / "data"};
    RunVimo(s.Args("first", "wait 0.3\ntap SkipButton\nwait 1.5\n"));
    ASSERT_EQ(RunVimo(s.Args("start", kConsentAndPlay)).status, 0);
    std::string script = kPlay;
    int marks = 0;
    {
        std::istringstream drags(NeighbourDrags(5, "0.3"));
        for (std::string line; std::getline(drags, line);) {
            if (line.rfind("wait ", 0) == 0) {
                for (int i = 0; i < 3; ++i) script += "mark " + std::to_string(++marks) + "\nwait 0.1\n";
                continue;
            }
            script += "try " + line + "\n";  // a panel over the board skips the drag
        }
    }
    // Drawing has no part in what is saved: headless, a run plays its script in a fraction of the
    // time, so thirty of them cost seconds.
    std::string game = s.Args("game", script);
    game.replace(game.find("--offscreen"), std::string("--offscreen").size(), "--headless");
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> markOf(1, marks);
    for (int kill = 0; kill < 30; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const int at = markOf(random);
        const std::string wanted = "mark " + std::to_string(at);
        int output = -1;
        pid_t pid = StartWithOutput(
            "env -u DISPLAY SDL_AUDIODRIVER=nosuchdriver " + std::string(VIMO_BINARY) + " " + game, output);
        ASSERT_GT(pid, 0);
        FILE* log = fdopen(output, "r");
        ASSERT_TRUE(log);
        bool seen = false;
        char buf[4096];
        while (!seen && std::fgets(buf, sizeof buf, log)) {
            std::string_view line(buf);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
            seen = line.size() >= wanted.size() && line.substr(line.size() - wanted.size()) == wanted &&
                   line.find("] " + wanted) != std::string_view::npos;
        }
        ::kill(pid, SIGKILL);
        std::fclose(log);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A game that ended before its mark (it cannot, short of a crash) is checked all the same.
        SavedGame saved = SavedGameOf(s.data);
        ASSERT_TRUE(Whole(saved)) << "at mark " << at << (seen ? "" : " (the run ended before it)") << ": "
                                  << Describe(StoreOf(s.data));
        if (kill % 10 == 9) {
            auto reopen = RunVimo(s.Args("reopen", kPlay + "tap HomeButton\nwait 1\n"));
            ASSERT_EQ(reopen.status, 0) << reopen.output;
            EXPECT_EQ(SavedGameOf(s.data), saved);
        }
    }
}

// The booster demonstrations in the real binary: a stored game past the level bar's end at the
// level below Delete's (2) or Swap's (6) unlock level levels up as play starts; closing the
// level-finished panel opens that booster's demonstration, whose "don't show again" is stored under
// the booster's key.
TEST_F(AppBinary, TheBoosterDemonstrationsOpenFromTheLevelFinishedPanelOnTheirUnlockLevels) {
    struct Case {
        const char* booster;
        int level;       // stored level before the level-up
        const char* id;  // the demonstration's key
    };
    for (Case c : {Case{"delete", 1, "2"}, Case{"swap", 5, "1"}}) {
        SCOPED_TRACE(c.booster);
        Session s{dir, dir / c.booster};
        {
            vimo::SqlitePreferenceStore store(vimo::PreferenceFilePath(s.data));
            store.SetInt("FirstOpen", 1);
            store.SetInt("DesktopConsentDecision", 1);
            store.SetInt("CurrentLevel5", c.level);
            store.SetFloat("MergeCount5", 1e6f);
            store.SetString("PuzzleState5", "4,4,4,8,8,2,4,8,4,2,4,2,4,8,8,2,2,2,2,2,2,4,4,4,4,");
            std::string noCoins;
            for (int i = 0; i < 25; ++i) noCoins += "0,";
            store.SetString("PuzzleStateStar5", noCoins);
            store.Save();
        }
        fs::path shot = dir / (std::string(c.booster) + ".png");
        // Each tap stops the run (exit 2) unless its object is on screen.
        auto r = RunVimo(s.Args(c.booster, kPlay + "tap GoButton\nwait 3\nscreenshot " + shot.string() +
                                               "\ntap DontShowAgainButton\nwait 0.5\n"));
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(fs::exists(shot));
        std::string stored = "\n" + Describe(StoreOf(s.data));  // each entry after a line break
        EXPECT_NE(stored.find(std::string("BoosterTutorialShown") + c.id + "=1"), std::string::npos)
            << stored;
        EXPECT_NE(stored.find(std::string("\n") + c.id + "=ok"), std::string::npos) << stored;
    }
}

// Keyboard play in the real binary: the first arrow shows the ring on the middle ball, Space
// starts a path there, Right extends it onto the equal neighbour and Enter merges, as a finger
// would: the two 4s in the middle row become an 8 and score 8.
TEST_F(AppBinary, TheKeyboardTracesAndMergesAPathOnTheBoard) {
    Session s{dir, dir / "data"};
    {
        vimo::SqlitePreferenceStore store(vimo::PreferenceFilePath(s.data));
        store.SetInt("FirstOpen", 1);
        store.SetInt("DesktopConsentDecision", 1);
        std::string board, noCoins;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) {
                board += (r == 2 && (c == 2 || c == 3)) ? "4," : (r + c) % 2 ? "64," : "128,";
                noCoins += "0,";
            }
        store.SetString("PuzzleState5", board);
        store.SetString("PuzzleStateStar5", noCoins);
        store.Save();
    }
    auto r = RunVimo(s.Args("keys", kPlay + "key Right\nframe 2\nkey Space\nframe 2\nkey Right\nframe 2\n"
                                            "key Return\nwait 1.5\n"));
    ASSERT_EQ(r.status, 0) << r.output;
    SavedGame after = SavedGameOf(s.data);
    ASSERT_TRUE(Whole(after)) << Describe(StoreOf(s.data));
    EXPECT_EQ(after.score, 8);
    EXPECT_EQ(after.board[2 * 5 + 3], 8);
}

// The whole way from the first start to the board without a mouse: the focus ring reaches the
// tutorial's Skip, the consent form's answer and the menu's Play, each the first in its screen's
// Tab order, and Enter presses each. A key that reached nothing would leave no stored board.
TEST_F(AppBinary, TheFirstStartReachesTheBoardByKeysAlone) {
    Session s{dir, dir / "data"};
    auto r = RunVimo(s.Args("keys",
                            "wait 0.5\nkey Tab\nkey Enter\nwait 2.5\n"     // Skip
                            "key Tab\nframe 1\nkey Enter\nwait 1.5\n"      // Consent
                            "key Tab\nframe 1\nkey Return\nwait 2.5\n"));  // Play
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string stored = Describe(StoreOf(s.data));
    EXPECT_NE(stored.find("FirstOpen=1"), std::string::npos) << stored;
    EXPECT_NE(stored.find("DesktopConsentDecision=1"), std::string::npos) << stored;
    EXPECT_TRUE(Whole(SavedGameOf(s.data))) << stored;
}

// Drawing only what changed leaves the same pictures as drawing every frame in full: one game,
// played twice from the same start, screenshots taken on the menu, on the board, in the middle of
// merges and falls, and after them.
TEST_F(AppBinary, DamageTrackedScreenshotsEqualThoseOfAFullRedraw) {
    std::string script = "wait 0.3\ntap Consent\nwait 0.3\n";
    std::vector<std::string> names;
    auto add = [&](const std::string& name) {
        names.push_back(name);
        script += "screenshot {dir}/" + name + ".png\n";
    };
    add("menu");
    script += "tap MainMenuPlayButton\nwait 0.2\n";
    add("opening");
    script += "wait 2.3\n";
    add("board");
    int n = 0;
    for (int r = 4; r >= 3; --r)
        for (int c = 0; c + 1 < 5; ++c) {
            script += "drag " + std::to_string(r) + "," + std::to_string(c) + " " + std::to_string(r) + "," +
                      std::to_string(c + 1) + "\nframe 4\n";
            add("during" + std::to_string(n));
            script += "wait 0.6\n";
            add("after" + std::to_string(n++));
        }
    std::vector<fs::path> folders;
    for (const char* mode : {"partial", "full"}) {
        fs::path out = dir / mode;
        fs::create_directories(out);
        Session s{dir, dir / (std::string(mode) + "-data")};
        ASSERT_EQ(
            RunVimo(s.Args(std::string(mode) + "-first", "wait 0.3\ntap SkipButton\nwait 1.5\n")).status, 0);
        std::string mine = script;
        for (size_t at; (at = mine.find("{dir}")) != std::string::npos;) mine.replace(at, 5, out.string());
        auto run = RunVimo(s.Args(mode, mine, std::string(mode) == "full" ? "--full-redraw" : ""));
        ASSERT_EQ(run.status, 0) << run.output;
        folders.push_back(out);
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> a(
            IMG_Load((folders[0] / (name + ".png")).string().c_str()), SDL_FreeSurface),
            b(IMG_Load((folders[1] / (name + ".png")).string().c_str()), SDL_FreeSurface);
        ASSERT_TRUE(a && b) << IMG_GetError();
        ASSERT_EQ(a->h, b->h);
        ASSERT_EQ(a->pitch, b->pitch);
        // On a mismatch, where: the count of differing pixels and the box around them.
        int count = 0, x0 = a->w, y0 = a->h, x1 = -1, y1 = -1;
        int bpp = a->format->BytesPerPixel;
        for (int y = 0; y < a->h; ++y)
            for (int x = 0; x < a->w; ++x) {
                size_t at =
                    static_cast<size_t>(y) * static_cast<size_t>(a->pitch) + static_cast<size_t>(x * bpp);
                if (std::memcmp(static_cast<const char*>(a->pixels) + at,
                                static_cast<const char*>(b->pixels) + at, static_cast<size_t>(bpp)) == 0)
                    continue;
                ++count;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        EXPECT_EQ(count, 0) << "differing pixels within x " << x0 << ".." << x1 << ", y " << y0 << ".." << y1;
    }
}

namespace {

int StoredCredit(const fs::path& data) {
    SavedGameOf(data);  // sets the pass phrase the secure entries need
    vimo::SqlitePreferenceStore store(vimo::PreferenceFilePath(data));
    return vimo::PlayerPrefsExtensions::GetFromPlayerPrefs<int32_t>(store, "CreditNew", -1);
}

}  // namespace

// The end-of-game offer with the shipped ad settings: the game is one merge from having no move
// left; the offer's Claim shows the house network's rewarded video, and only a video watched to the
// end of its countdown pays the offered booster (with this seed the hammer: the next tapped ball
// goes, for free). Closed as soon as its close button shows, it pays nothing and the board stays as
// it was. Screenshots of the offer, the card during its countdown and after it land in
// <build>/screenshots/binary.
TEST_F(AppBinary, TheEndOfGameOfferPaysItsBoosterOnlyForAVideoWatchedToTheEnd) {
    // Checkered 128s and 256s below a top row whose only equal pair are the two 16s: merging them
    // leaves a 32 beside a new 2, 4 or 8, and no move anywhere.
    std::string seeded, noCoins;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) seeded += (r + c) % 2 ? "128," : "256,";
    seeded += "16,16,512,1024,512,";
    for (int i = 0; i < 25; ++i) noCoins += "0,";
    const std::vector<int> start = Numbers(seeded);

    struct Case {
        const char* name;
        const char* watchSeconds;  // the video runs 15 s; its close button shows after 5 s
        bool paid;
        bool window = false;  // in a real window on a virtual display, in real time (~30 s)
    };
    for (Case c : {Case{"watched", "16", true}, Case{"closed_early", "6", false},
                   Case{"window_watched", "16", true, true}}) {
        SCOPED_TRACE(c.name);
        if (c.window &&
            (!std::getenv("VIMO_WINDOW_TESTS") || std::system("command -v xvfb-run >/dev/null") != 0))
            continue;  // set VIMO_WINDOW_TESTS=1 (with xvfb-run installed) for the window's run
        Session s{dir, dir / c.name};
        {
            vimo::SqlitePreferenceStore store(vimo::PreferenceFilePath(s.data));
            store.SetInt("FirstOpen", 1);
            store.SetInt("DesktopConsentDecision", 1);
            store.SetString("PuzzleState5", seeded);
            store.SetString("PuzzleStateStar5", noCoins);
            store.Save();
        }
        const fs::path shots = fs::path(VIMO_SCREENSHOT_DIR) / "binary";
        fs::create_directories(shots);
        auto shot = [&](const char* what) {
            return "screenshot " +
                   (shots / ("rewarded_" + std::string(c.name) + "_" + what + ".png")).string() + "\n";
        };
        // Each tap stops the run (exit 2) unless its object is on screen: the offer's Claim, the
        // card's close button. The ball is tried: after a video closed early the offer still covers
        // the board, and the tap must reach no ball.
        std::string args =
            s.Args(c.name,
                   kPlay + "drag 4,0 4,1\nwait 4\n" + shot("offer") + "tap ClaimButton\nwait 3\n" +
                       shot("countdown") + "wait " + std::to_string(std::stoi(c.watchSeconds) - 3) + "\n" +
                       shot("closing") + "tap Close\nwait 1\n" + shot("after") +
                       "try tap BoardItem_0_0\nwait 2\nquit\n",
                   "--seed 12345");
        if (c.window) args.replace(args.find("--offscreen"), 11, "--software");
        auto r = c.window ? RunVimo(args,
                                    "xvfb-run -a -s '-screen 0 540x960x24' env SDL_AUDIODRIVER=nosuchdriver "
                                    "ASAN_OPTIONS=detect_leaks=0")
                          : RunVimo(args);
        ASSERT_EQ(r.status, 0) << r.output;
        SavedGame saved = SavedGameOf(s.data);
        ASSERT_TRUE(Whole(saved)) << Describe(StoreOf(s.data));
        EXPECT_EQ(StoredCredit(s.data), 200) << "the booster is free either way";
        // The merge itself: a 32 where the second 16 was.
        EXPECT_EQ(saved.score, 32);
        if (c.paid) {
            EXPECT_EQ(Count(r.output, "rewarded video hammer isfromrewarded true"), 1) << r.output;
            EXPECT_EQ(Count(r.output, "nothing paid"), 0) << r.output;
            // The tapped bottom-left ball is gone: its column fell by one.
            for (int row = 0; row < 3; ++row)
                EXPECT_EQ(saved.board[row * 5], start[(row + 1) * 5]) << "column 0, row " << row;
        } else {
            EXPECT_EQ(Count(r.output, "rewarded video ended Cancelled, nothing paid"), 1) << r.output;
            EXPECT_EQ(Count(r.output, "isfromrewarded true"), 0) << r.output;
            EXPECT_EQ(std::vector<int>(saved.board.begin(), saved.board.begin() + 20),
                      std::vector<int>(start.begin(), start.begin() + 20))
                << "the tap reached no ball";
        }
    }
}
