/*
 * Checks how DataFolder picks its default path, how it writes and reads files, and which names it
 * refuses. EnvVar changes one environment variable for a scope and then puts it back, so the path
 * cases do not affect each other. The file cases work inside a TempFolder and look at the disk
 * directly as well as through the class.
 */
#include "engine/services/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/core/Log.h"
#include "tests/engine/services/TempFolder.h"

namespace vimo {
namespace {

class EnvVar {
  public:
    // Copies the old value, since setenv may invalidate what getenv returned. The name is kept as
    // a bare pointer and must outlive the object, as a literal does.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolderTest, TheDefaultFollowsTheBaseDirectoryRules) {
    EnvVar home("HOME", "/home/player");
    {
        EnvVar xdg("XDG_DATA_HOME", "/data/xdg");
        EXPECT_EQ(DataFolder::DefaultPath(), "/data/xdg/vimo");
    }
    {
        EnvVar xdg("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(DataFolder::DefaultPath(), "/home/player/.local/share/vimo");
    }
    {
        EnvVar xdg("XDG_DATA_HOME", "relative/dir");  // not absolute: ignored
        EXPECT_EQ(DataFolder::DefaultPath(), "/home/player/.local/share/vimo");
    }
}

TEST(DataFolderTest, TheFolderIsMadeOnFirstUseAndFilesAreWrittenWhole) {
    TempFolder tmp;
    DataFolder folder(tmp / "deep" / "vimo");
    EXPECT_FALSE(std::filesystem::exists(folder.root()));
    EXPECT_FALSE(folder.Exists("video.mp4"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.root()));

    // The explicit length keeps the leading zero byte, at which a conversion from a C string would
    // stop.
    const std::string bytes("\x00\x01binary\xff", 9);
    EXPECT_TRUE(folder.WriteAllBytes("video.mp4", bytes));
    EXPECT_TRUE(folder.Exists("video.mp4"));
    EXPECT_EQ(folder.ReadAllBytes("video.mp4"), bytes);
    EXPECT_TRUE(folder.WriteAllBytes("video.mp4", "second"));
    EXPECT_EQ(folder.ReadAllBytes("video.mp4"), "second");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.root()), {}),
              1);  // no temporaries left
    EXPECT_FALSE(folder.ReadAllBytes("absent.bin").has_value());
}

TEST(DataFolderTest, NamesThatLeaveTheFolderAreRefused) {
    TempFolder tmp;
    DataFolder folder(tmp / "vimo");
    // The third name goes down one folder and up two, so it ends outside although it does not
    // start with dots.
    for (const char* name : {"../escape.txt", "/etc/passwd", "a/../../b", ""}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_FALSE(folder.WriteAllBytes(name, "x"));
        EXPECT_FALSE(folder.Exists(name));
        // One refusal for the write and one for Exists.
        EXPECT_EQ(log.Count("DataFolder: refused", spdlog::level::err), 2) << log.Dump();
    }
    EXPECT_FALSE(std::filesystem::exists(tmp / "escape.txt"));
}

}  // namespace
}  // namespace vimo
