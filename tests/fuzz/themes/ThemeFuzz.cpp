// Theme data as it lies in the assets folder. The first byte picks what the rest is: a theme file
// (read on its own) or the theme list, read with the shipped theme files beside it. A file that
// cannot be used must be refused with a message; one that is read must give every colour and a
// list of at least one theme. A crash or undefined behaviour is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "game/common/Theme.h"

namespace fs = std::filesystem;

namespace {

// A copy of the shipped themes folder, made once; the list is rewritten for each input.
const fs::path& Folder() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("vimo-theme-fuzz-" + std::to_string(getpid()));
        fs::create_directories(d / "themes");
        for (const auto& e : fs::directory_iterator(fs::path(VIMO_SOURCE_ASSETS_DIR) / "themes"))
            if (e.path().extension() == ".json")
                fs::copy_file(e.path(), d / "themes" / e.path().filename(),
                              fs::copy_options::overwrite_existing);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vimo::Logger()->set_level(spdlog::level::off);
    Folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vimo;
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string error;
    if (data[0] & 1) {
        auto theme = Theme::Parse(text, "fuzz.json", error);
        if (!theme && error.empty()) std::abort();
        if (theme && theme->Balls().size() != 13) std::abort();
        return 0;
    }
    std::ofstream(Folder() / "themes" / "themes.json", std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
    auto list = LoadThemeList(Folder(), error);
    if (!list && error.empty()) std::abort();
    if (list && list->empty()) std::abort();
    return 0;
}
