/*
 * Reads the theme list and its theme files into memory, checking as it goes. LoadThemeList reads
 * the list and calls Theme::Load for each entry; Load reads one file and Parse turns its text into
 * a Theme, with the table from ColorFields driving which colours are demanded. Failure travels up
 * as an empty optional with the reason in the error string, and the first problem ends the whole
 * load, so callers get a complete list or none.
 */
#include "game/common/Theme.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

namespace vimo {

namespace {
// The value of one hex digit in either case, or -1 for any other character, which ParseColor takes
// as a refusal.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The text of a theme file, or nothing with the reason ("cannot read <file>" or what stands there
// instead). Only a regular file is opened (a FIFO would block the start for ever, a device never
// ends), and only up to kMaxThemeBytes, also if it grows while it is read.
std::optional<std::string> ReadFile(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // The error code overload does not throw. A missing file is simply not regular, and since it
    // does not exist either, its message gets no remark about what stands there.
    const auto status = std::filesystem::status(file, ec);
    if (status.type() != std::filesystem::file_type::regular) {
        error = "cannot read " + file.string();
        if (std::filesystem::exists(status))
            error += status.type() == std::filesystem::file_type::directory ? " (a folder, not a file)"
                                                                            : " (not a regular file)";
        return std::nullopt;
    }
    const uintmax_t size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    // One test covers both a size that could not be read and a file that could not be opened.
    if (ec || !in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    // The buffer is bounded by the limit plus one byte, however large the file claims to be, so an
    // oversized file cannot force a large allocation.
    std::string text(static_cast<size_t>(std::min<uintmax_t>(size, kMaxThemeBytes + 1)), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Cut to what was really read, as the file may have shrunk since it was measured.
    text.resize(static_cast<size_t>(in.gcount()));
    if (size > kMaxThemeBytes || text.size() > kMaxThemeBytes) {
        error = file.string() + ": " + std::to_string(std::max<uintmax_t>(size, text.size())) +
                " bytes, more than the " + std::to_string(kMaxThemeBytes) + " a theme file may have";
        return std::nullopt;
    }
    return text;
}
}  // namespace

std::optional<Color> Theme::ParseColor(std::string_view t) {
    // Seven characters are the hash and three pairs of digits, nine add a pair for alpha. The
    // short form "#FFF" is refused.
    if ((t.size() != 7 && t.size() != 9) || t[0] != '#') return std::nullopt;
    int v[4] = {0, 0, 0, 255};
    // Each step reads the pair after position i into channel i / 2. For "#FF8000" the pairs give
    // 255, 8 * 16 + 0 = 128 and 0, and alpha keeps its preset 255.
    for (size_t i = 0; i + 1 < t.size(); i += 2) {
        int hi = Hex(t[i + 1]), lo = Hex(t[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        v[i / 2] = hi * 16 + lo;
    }
    return Color::FromRGBA8(v[0], v[1], v[2], v[3]);
}

const std::vector<Theme::Field>& Theme::ColorFields() {
// Name and member pointer come from the same token, so the key in the JSON is spelled exactly like
// the field, odd spellings included. Renaming a field here also renames the key that theme files
// must use.
#define F(n) \
    { #n, &Theme::n }
    // Built once on the first call and returned by reference. A colour added to this list becomes
    // mandatory in the theme files; one left out is not read by Parse's loop.
    static const std::vector<Field> fields = {
        F(MainMenuPlayButtonBackground),
        F(MainMenuPlayButtonIcon),
        F(MainMenuShopButtonBackground),
        F(MainMenuShopButtonIcon),
        F(MainMenuLeaderboardButtonBackground),
        F(MainMenuLeaderboardButtonIcon),
        F(MainMenuThemeButtonBackground),
        F(MainMenuThemeButtonIcon),
        F(MainMenuSetttingsButtonBackground),
        F(MainMenuSettingsButtonIcon),
        F(MainMenu2),
        F(MainMenu4),
        F(MainMenu8),
        F(MainMenuBoardSizeButton),
        F(MainMenuBoardSizeText),
        F(GamePlayBoosterButtonsBackground),
        F(GamePlayBoosterButtonsIcon),
        F(GamePlayBoosterButtonsCostText),
        F(GamePlayShopButtonIcon),
        F(GamePlayVideoButtonBackground),
        F(GamePlayVideoButtonIcon),
        F(GamePlayReplayButtonBackground),
        F(GamePlayReplayButtonIcon),
        F(GamePlayHomeButton),
        F(GamePlayScore),
        F(CelebrationColor),
        F(SliderBackgroundColor),
        F(PanelsButtonsBackground),
        F(PanelsHeaderBackground),
        F(Ball_2),
        F(Ball_4),
        F(Ball_8),
        F(Ball_16),
        F(Ball_32),
        F(Ball_64),
        F(Ball_128),
        F(Ball_256),
        F(Ball_512),
        F(Ball_1K),
        F(Ball_2K),
        F(Ball_4K),
        F(Ball_8K),
    };
#undef F
    return fields;
}

std::vector<Color> Theme::Balls() const {
    // In rising order of value, so index 0 is Ball_2 and index 12 is Ball_8K. Code that picks a
    // ball by index depends on this order.
    return {Ball_2,   Ball_4,   Ball_8,  Ball_16, Ball_32, Ball_64, Ball_128,
            Ball_256, Ball_512, Ball_1K, Ball_2K, Ball_4K, Ball_8K};
}

std::optional<Theme> Theme::Parse(std::string_view json, const std::string& source, std::string& error) {
    // The last argument turns exceptions off: malformed text gives a discarded value, which is
    // tested next.
    auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = source + ": not a JSON object";
        return std::nullopt;
    }
    Theme t;
    auto text = [&](const char* field, std::string& out) {
        auto it = doc.find(field);
        // Missing, not a string and empty are treated alike and share one message.
        if (it == doc.end() || !it->is_string() || it->get<std::string>().empty()) {
            error = source + ": \"" + field + "\" must be a text";
            return false;
        }
        out = it->get<std::string>();
        return true;
    };
    if (!text("name", t.name) || !text("Background", t.Background)) return std::nullopt;
    for (const Field& f : ColorFields()) {
        auto it = doc.find(f.name);
        // Stays empty when the key is missing, is not a string or does not parse, so a single test
        // catches all three.
        std::optional<Color> c;
        if (it != doc.end() && it->is_string()) c = ParseColor(it->get<std::string>());
        if (!c) {
            error = source + ": \"" + f.name + "\" must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
            return std::nullopt;
        }
        t.*f.member = *c;
    }
    // Unlike the listed colours this one may be absent, and the member then keeps its default. If
    // it is present it must be valid.
    if (auto it = doc.find("PillBackground"); it != doc.end()) {
        std::optional<Color> c = it->is_string() ? ParseColor(it->get<std::string>()) : std::nullopt;
        if (!c) {
            error = source + ": \"PillBackground\" must be a colour \"#RRGGBB\" or \"#RRGGBBAA\"";
            return std::nullopt;
        }
        t.PillBackground = *c;
    }
    return t;
}

std::optional<Theme> Theme::Load(const std::filesystem::path& file, std::string& error) {
    auto text = ReadFile(file, error);
    if (!text) return std::nullopt;
    // The path doubles as the source name, so a parse error also tells which file it came from.
    return Parse(*text, file.string(), error);
}

std::optional<std::vector<ThemeEntry>> LoadThemeList(const std::filesystem::path& assetsDir,
                                                     std::string& error) {
    const auto listFile = assetsDir / "themes" / "themes.json";
    auto text = ReadFile(listFile, error);
    if (!text) return std::nullopt;
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    // Anything but an object gets the end iterator. The condition below tests for that before it
    // looks through the iterator, so its order must be kept.
    auto list = doc.is_object() ? doc.find("themes") : doc.end();
    if (doc.is_discarded() || !doc.is_object() || list == doc.end() || !list->is_array() || list->empty()) {
        error = listFile.string() + ": \"themes\" must be a list of at least one theme";
        return std::nullopt;
    }
    std::vector<ThemeEntry> out;
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& e = (*list)[i];
        // Entries are numbered from 0 in messages, so the second one is "theme 1".
        const std::string where = listFile.string() + ": theme " + std::to_string(i);
        auto file = e.is_object() ? e.find("file") : e.end();
        // A name with a slash or backslash is refused: "dark.json" passes and "sub/dark.json" does
        // not.
        if (!e.is_object() || file == e.end() || !file->is_string() ||
            file->get<std::string>().find_first_of("/\\") != std::string::npos) {
            error = where + ": \"file\" must be a file name in the themes folder";
            return std::nullopt;
        }
        auto free = e.find("isFree");
        // A missing flag means the theme is not free, but a flag of the wrong type, such as the
        // text "true", is an error.
        if (free != e.end() && !free->is_boolean()) {
            error = where + ": \"isFree\" must be true or false";
            return std::nullopt;
        }
        auto theme = Theme::Load(assetsDir / "themes" / file->get<std::string>(), error);
        // The error already names the theme's own file, so it is passed on unchanged, and the
        // themes loaded so far are dropped.
        if (!theme) return std::nullopt;
        out.push_back({std::move(*theme), free != e.end() && free->get<bool>()});
    }
    return out;
}

}  // namespace vimo
