/*
 * Makes a uniquely named directory in the constructor and deletes it with its contents in the
 * destructor. Copying is deleted because two owners would remove the same path.
 */
#pragma once
// A fresh folder under the system's temp directory for one test, removed afterwards.
#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

namespace vimo {

class TempFolder {
  public:
    TempFolder() {
        std::random_device rd;
        auto base = std::filesystem::temp_directory_path() / "vimo-tests";
        std::filesystem::create_directories(base);
        // create_directory returns false when the name already exists, so a new random suffix is
        // tried until the folder is really new.
        do {
            path_ = base / ("services-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        } while (!std::filesystem::create_directory(path_));
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

}  // namespace vimo
