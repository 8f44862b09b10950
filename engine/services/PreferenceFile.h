#pragma once
// Where the game keeps its preference store inside the data folder. The save inspector opens the
// same file.
#include <filesystem>

namespace vimo {

inline constexpr const char* kPreferenceFileName = "preferences.db";

inline std::filesystem::path PreferenceFilePath(const std::filesystem::path& dataFolder) {
    return dataFolder / kPreferenceFileName;
}

}  // namespace vimo
