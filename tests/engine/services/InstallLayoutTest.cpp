// Where an installed or copied game looks for its data and its sound module.
#include "engine/services/InstallLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tests/engine/services/TempFolder.h"

namespace vimo {
namespace {

namespace fs = std::filesystem;

TEST(InstallLayout, AssetsComeFromTheCommandLineThenBesideTheBinaryThenTheBuildTree) {
    TempFolder root;
    const fs::path bin = root / "usr/bin";
    const fs::path installed = root / "usr/share/vimo";
    fs::create_directories(bin);
    fs::create_directories(installed / "config");
    const fs::path build = "/nowhere/source/assets";

    // An installed folder without its settings file is not taken for the game's data.
    EXPECT_EQ(ResolveAssetsDir({}, bin, build), build);
    std::ofstream(installed / "config/settings.json") << "{}";
    struct Case {
        const char* name;
        fs::path chosen, exeDir, expected;
    };
    for (const Case& c :
         {Case{"installed", {}, bin, installed}, Case{"--assets wins", "/my/assets", bin, "/my/assets"},
          Case{"no executable folder", {}, {}, build},
          Case{"a build tree binary", {}, root / "build/app", build}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResolveAssetsDir(c.chosen, c.exeDir, build), c.expected);
    }
}

TEST(InstallLayout, TheModuleIsTriedBesideTheBinaryThenInTheLibraryFolderThenWhereItWasBuilt) {
    // (the library folder follows the configured layout: lib/vimo, or the multiarch lib folder)
    const auto installed = ModuleCandidates("/usr/bin", "m.so", "/src/build/m.so");
    ASSERT_EQ(installed.size(), 3u);
    EXPECT_EQ(installed[0], "/usr/bin/m.so");
    EXPECT_EQ(installed[1].parent_path().filename(), "vimo");
    EXPECT_EQ(installed[1].string().rfind("/usr/lib", 0), 0u) << installed[1];
    EXPECT_EQ(installed[2], "/src/build/m.so");
    // A binary run from the build folder finds the module beside it once, not twice.
    const auto built = ModuleCandidates("/src/build", "m.so", "/src/build/m.so");
    EXPECT_EQ(std::count(built.begin(), built.end(), fs::path("/src/build/m.so")), 1);
    EXPECT_EQ(ModuleCandidates({}, "m.so", "/src/build/m.so"), (std::vector<fs::path>{"/src/build/m.so"}));
}

}  // namespace
}  // namespace vimo
