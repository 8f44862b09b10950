// The real binary on a fresh data folder, offscreen: it opens the tutorial, a script plays the
// three lessons through the board's slots and ends in the main menu, with a screenshot of each
// lesson. Skipped when the app has not been built next to this test (its build tree's app/vimo).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace vimo {
namespace {

fs::path Binary() {
    // This test runs from <build>/tests/game; the app is <build>/app/vimo.
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path() / "app" / "vimo";
}

struct Outcome {
    int status = -1;
    std::string output;
};

Outcome RunVimo(const std::string& args) {
    std::string cmd =
        "env -u DISPLAY SDL_AUDIODRIVER=nosuchdriver " + Binary().string() + " " + args + " 2>&1";
    Outcome r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    r.status = WEXITSTATUS(pclose(p));
    return r;
}

// A PNG file of some size (a blank or failed capture would be tiny or missing).
bool IsPng(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    return in && std::string(sig + 1, 3) == "PNG" && fs::file_size(file) > 4000;
}

TEST(TutorialBinary, AFreshInstallationPlaysTheThreeLessonsIntoTheMainMenu) {
    if (!fs::exists(Binary())) GTEST_SKIP() << "no app at " << Binary();
    fs::path dir = fs::temp_directory_path() / ("vimo-tutorial-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "lessons.txt")
        << "wait 1.6\nscreenshot " << (dir / "lesson1.png").string()
        << "\nwait 0.1\ndrag 0,1 0,2\nwait 3\nscreenshot " << (dir / "lesson2.png").string()
        << "\nwait 0.1\ndrag 0,1 0,2\nwait 1.5\ndrag 0,1 0,2\nwait 2.7\n"
           "screenshot "
        << (dir / "lesson3.png").string()
        << "\nwait 0.1\n"
           "drag 0,0 0,1 0,2 0,3 1,3 1,2 1,1 1,0 2,0 2,1 2,2 2,3\n"
           // The last lesson's end, the load of "Main" and the menu's entrance popping the play button in;
           // on a fresh installation the consent form covers the menu until it is answered.
           "wait 3.2\n"
           "tap Consent\nwait 1.2\n"
           "tap MainMenuPlayButton\nscreenshot "
        << (dir / "main.png").string() << "\n";
    Outcome r = RunVimo("--offscreen --data-dir " + (dir / "data").string() + " --script " +
                        (dir / "lessons.txt").string());
    // The tap on the menu's play button fails the script (exit 2) anywhere but in "Main".
    EXPECT_EQ(r.status, 0) << r.output;
    for (const char* shot : {"lesson1.png", "lesson2.png", "lesson3.png", "main.png"})
        EXPECT_TRUE(IsPng(dir / shot)) << shot << "\n" << r.output;
    EXPECT_NE(r.output.find("cleared"), std::string::npos) << r.output;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vimo
