/*
 * Keeps an app's files under one root folder, taken from the environment or given by the caller.
 * Each access by relative name goes through File, which checks the name, has path() create the
 * root on demand, and answers the full path. Reading, writing and existence checks build on that,
 * so a refused name is logged and fails before a file is opened.
 */
#include "engine/services/DataFolder.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace vimo {

namespace {
const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}
}  // namespace

DataFolder::DataFolder() : root_(DefaultPath()) {}
DataFolder::DataFolder(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path DataFolder::DefaultPath() {
    // Relative values of XDG_DATA_HOME are invalid by the base directory rules and are ignored.
    if (const char* xdg = Env("XDG_DATA_HOME"); xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "vimo";
    if (const char* home = Env("HOME")) return std::filesystem::path(home) / ".local" / "share" / "vimo";
    return std::filesystem::current_path() / "vimo-data";
}

DataFolder* DataFolder::Current() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->GetService<DataFolder>() : nullptr;
}

const std::filesystem::path& DataFolder::path() const {
    // The flag is set only on success, so a failed creation is tried and logged again on the next
    // call. After a success the disk is not asked again.
    if (!ensured_) {
        std::error_code ec;
        std::filesystem::create_directories(root_, ec);
        if (ec)
            Debug::LogError("DataFolder: cannot create " + root_.string() + " (" + ec.message() + ").");
        else
            ensured_ = true;
    }
    return root_;
}

std::optional<std::filesystem::path> DataFolder::File(std::string_view relative) const {
    std::filesystem::path rel(relative);
    bool escapes = relative.empty() || rel.is_absolute() || rel.has_root_name();
    // Whole components are compared: "a..b" passes, while "x/../y" is refused even though it would
    // end up inside the folder.
    for (auto& part : rel)
        if (part == "..") escapes = true;
    if (escapes) {
        Debug::LogError("DataFolder: refused the file name \"" + std::string(relative) +
                        "\" (empty, absolute or leaving the data folder).");
        return std::nullopt;
    }
    return path() / rel;
}

bool DataFolder::Exists(std::string_view relative) const {
    auto p = File(relative);
    std::error_code ec;
    return p && std::filesystem::is_regular_file(*p, ec);
}

bool DataFolder::WriteAllBytes(std::string_view relative, std::string_view bytes) const {
    auto p = File(relative);
    if (!p) return false;
    std::error_code ec;
    if (p->has_parent_path()) std::filesystem::create_directories(p->parent_path(), ec);
    // The temporary sits beside the target so that the rename stays within one file system. The
    // process id keeps two processes writing the same name from sharing it.
    std::filesystem::path temp = p->string() + ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Pushes out buffered bytes so that a full disk shows in the stream state tested next,
        // before the rename replaces the old file.
        out.flush();
        if (!out) {
            Debug::LogError("DataFolder: cannot write " + p->string() + ".");
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, *p, ec);
    if (ec) {
        // Logged before the clean-up, because remove overwrites ec.
        Debug::LogError("DataFolder: cannot write " + p->string() + " (" + ec.message() + ").");
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

// An empty file gives an empty string, while a missing one gives nothing, so callers can tell the
// two apart.
std::optional<std::string> DataFolder::ReadAllBytes(std::string_view relative) const {
    auto p = File(relative);
    if (!p) return std::nullopt;
    std::ifstream in(*p, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

}  // namespace vimo
