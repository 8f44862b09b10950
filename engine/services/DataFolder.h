#pragma once
// The app's persistent data folder: $XDG_DATA_HOME/vimo, or ~/.local/share/vimo. The app's
// --data-dir replaces it. The folder is created on first use, not when the object is made.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vimo {

class DataFolder {
  public:
    // The default place, from the environment.
    DataFolder();
    explicit DataFolder(std::filesystem::path root);

    // $XDG_DATA_HOME/vimo when that is an absolute path, else $HOME/.local/share/vimo, else a
    // "vimo-data" folder in the working directory.
    static std::filesystem::path DefaultPath();
    // The DataFolder service of the current runtime, or null.
    static DataFolder* Current();

    // The folder, created if missing (a failure is logged; the path is returned anyway).
    const std::filesystem::path& path() const;
    const std::filesystem::path& root() const { return root_; }

    // A file inside the folder. Names that would leave it (absolute paths, "..") are refused with a
    // log line and answer nothing.
    std::optional<std::filesystem::path> File(std::string_view relative) const;
    bool Exists(std::string_view relative) const;
    // Writes the whole file through a temporary and a rename, so a reader never sees half of it.
    bool WriteAllBytes(std::string_view relative, std::string_view bytes) const;
    std::optional<std::string> ReadAllBytes(std::string_view relative) const;

  private:
    std::filesystem::path root_;
    mutable bool ensured_ = false;
};

}  // namespace vimo
