/*
 * Turns the running executable's location into the assets folder and an ordered list of module
 * paths; the functions share no state, and the caller passes the executable's folder from the
 * first into the other two.
 */
#include "engine/services/InstallLayout.h"

#include <algorithm>
#include <system_error>

// Relative to the executable's folder: set by the build from the install layout it configured.
#ifndef VIMO_INSTALL_ASSETS_FROM_BIN
#define VIMO_INSTALL_ASSETS_FROM_BIN "../share/vimo"
#endif
#ifndef VIMO_INSTALL_MODULES_FROM_BIN
#define VIMO_INSTALL_MODULES_FROM_BIN "../lib/vimo"
#endif

namespace vimo {

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An empty path makes both functions below skip their installed locations and use the build
    // tree.
    return ec ? std::filesystem::path() : exe.parent_path();
}

std::filesystem::path ResolveAssetsDir(const std::filesystem::path& chosen,
                                       const std::filesystem::path& exeDir,
                                       const std::filesystem::path& buildTree) {
    if (!chosen.empty()) return chosen;
    if (!exeDir.empty()) {
        // With the default, /opt/game/bin gives /opt/game/share/vimo; the ".." is folded as text,
        // without looking at the disk.
        std::filesystem::path installed = (exeDir / VIMO_INSTALL_ASSETS_FROM_BIN).lexically_normal();
        std::error_code ec;
        // The error code overload makes an unreadable folder count as not installed instead of
        // throwing.
        if (std::filesystem::is_regular_file(installed / "config" / "settings.json", ec)) return installed;
    }
    return buildTree;
}

std::vector<std::filesystem::path> ModuleCandidates(const std::filesystem::path& exeDir,
                                                    const std::string& fileName,
                                                    const std::filesystem::path& built) {
    std::vector<std::filesystem::path> files;
    auto add = [&](std::filesystem::path p) {
        // Paths compare as spelled, so normalizing the library path lets duplicates match.
        if (!p.empty() && std::find(files.begin(), files.end(), p) == files.end())
            files.push_back(std::move(p));
    };
    if (!exeDir.empty()) {
        add(exeDir / fileName);
        add((exeDir / VIMO_INSTALL_MODULES_FROM_BIN / fileName).lexically_normal());
    }
    add(built);
    return files;
}

}  // namespace vimo
