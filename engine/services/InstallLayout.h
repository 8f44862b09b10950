#pragma once
// Where an installed game finds its data and its sound module: relative to its own executable
// first, so a copied or packaged tree works wherever it is put, then the build tree, which is
// where a developer's binary runs from.
//
//     auto assets = ResolveAssetsDir(cliAssets, ExecutableDir(), VIMO_SOURCE_ASSETS_DIR);
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vimo {

// The folder of the running executable (/proc/self/exe); empty when it cannot be read.
std::filesystem::path ExecutableDir();

// The assets folder to use: `chosen` when given (--assets); else the installed one next to
// `exeDir` (<exeDir>/<assets relative to bin>) when it holds the settings file; else `buildTree`.
// The installed folder wins over the build tree so that an installed binary never reads a source
// checkout that happens to sit at the path it was built from.
std::filesystem::path ResolveAssetsDir(const std::filesystem::path& chosen,
                                       const std::filesystem::path& exeDir,
                                       const std::filesystem::path& buildTree);

// The files to try, in order, for a module installed under the game's own library folder:
// beside the executable, then the installed library folder relative to it, then `built` (the build
// tree's copy). Duplicates are dropped.
std::vector<std::filesystem::path> ModuleCandidates(const std::filesystem::path& exeDir,
                                                    const std::string& fileName,
                                                    const std::filesystem::path& built);

}  // namespace vimo
