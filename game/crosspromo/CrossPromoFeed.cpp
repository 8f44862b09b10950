/*
 * Turns feed text into a list of games and supplies the lookups around it, as functions that keep
 * no state between calls. ParseFeed splits the text with FeedLines, reads the count with
 * ParseCount, and passes each video name through IsPlainFileName before building its address. A
 * bad count rejects the feed, a bad name costs one game, and a missing line ends the reading with
 * the earlier games kept.
 */
#include "game/crosspromo/CrossPromoFeed.h"

#include <array>
#include <charconv>
#include <utility>

namespace vimo::crosspromo {

// The results are views into the text, so the caller must keep it alive while using them.
std::vector<std::string_view> FeedLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    // The loop runs one step past the end so that a last line without a line break is still added.
    // In "3\r\nA" the LF right after the CR closes an empty line, which is dropped.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
        if (i > start) lines.push_back(text.substr(start, i - start));
        start = i + 1;
    }
    return lines;
}

namespace {
// A decimal integer with optional blanks around it and an optional sign, as the phone's parser
// takes it.
std::optional<long long> ParseCount(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    // std::from_chars accepts a minus sign but not a plus, so the plus is removed by hand.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Trailing characters reject the line, so "3 games" is no count. The 32-bit limits make the
    // later cast to int lossless.
    if (ec != std::errc() || end != s.data() + s.size() || v > INT32_MAX || v < INT32_MIN)
        return std::nullopt;
    return v;
}
}  // namespace

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The cast to unsigned keeps UTF-8 bytes of 0x80 and above from comparing as negative, and so
    // as control characters, where char is signed.
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

FeedParse ParseFeed(std::string_view text, std::string_view videoBaseUrl) {
    FeedParse out;
    auto lines = FeedLines(text);
    if (lines.empty()) {
        out.reason = "the feed is empty";
        return out;
    }
    auto n = ParseCount(lines[0]);
    if (!n) {
        out.reason = "the first line of the feed is not a number";
        return out;
    }
    out.read = true;
    // A negative count is treated as 0: the feed counts as read but has no games.
    out.announced = static_cast<int>(*n < 0 ? 0 : *n);
    for (long long g = 0; g < out.announced; ++g) {
        size_t first = 1 + static_cast<size_t>(g) * 3;
        if (first + 2 >= lines.size()) {
            out.truncated = true;
            out.reason = "the feed announces " + std::to_string(out.announced) + " games and ends after " +
                         std::to_string(g);
            break;
        }
        std::string_view file = lines[first + 2];
        if (!IsPlainFileName(file)) {
            // Later groups are still read, and reason keeps just the latest problem.
            out.reason = "skipped a game whose video is not a plain file name";
            continue;
        }
        out.games.push_back({std::string(lines[first]), std::string(lines[first + 1]),
                             std::string(videoBaseUrl) + std::string(file), std::string(file)});
    }
    return out;
}

namespace {
constexpr std::array<std::pair<std::string_view, std::string_view>, 19> kLanguageIDs{{
    {"English", "EN"},    {"Arabic", "AR"},  {"German", "DE"},    {"Spanish", "ES"},  {"French", "FR"},
    {"Indonesian", "ID"}, {"Italian", "IT"}, {"Japanese", "JP"},  {"Korean", "KR"},   {"Polish", "PL"},
    {"Portuguese", "PT"}, {"Russian", "RU"}, {"Thai", "TH"},      {"Turkish", "TR"},  {"Vietnamese", "VN"},
    {"Chinese", "CN"},    {"Czech", "CZ"},   {"Hungarian", "HU"}, {"Romanian", "RO"},
}};

// Independent of the code table: Dutch has a label here but no feed code, while Polish has a code
// and gets the default label.
constexpr std::array<std::pair<std::string_view, const char*>, 14> kPlayLabels{{
    {"Arabic", "\u0644\u0639\u0628"},
    {"Dutch", "SPELEN"},
    {"French", "JOUER"},
    {"German", "SPIELEN"},
    {"Italian", "GIOCA"},
    {"Japanese", "\u30d7\u30ec\u30a4"},
    {"Korean", "\ud50c\ub808\uc774"},
    {"Portuguese", "JOGAR"},
    {"Russian", "\u0418\u0413\u0420\u0410\u0422\u042c"},
    {"Spanish", "JUGAR"},
    {"Thai", "\u0e40\u0e25\u0e48\u0e19"},
    {"Turkish", "OYNA"},
    {"ChineseSimplified", "\u5f00\u59cb"},
    {"ChineseTraditional", "\u958b\u59cb"},
}};
}  // namespace

std::map<std::string, std::string> DefaultLanguageIDs() {
    std::map<std::string, std::string> ids;
    for (auto& [name, code] : kLanguageIDs) ids.emplace(name, code);
    return ids;
}

// The match is exact, including case. The labels are string literals, so the returned pointer
// stays valid.
const char* PlayLabel(std::string_view systemLanguage) {
    for (auto& [name, label] : kPlayLabels)
        if (name == systemLanguage) return label;
    return "PLAY";
}

std::vector<std::string> FeedAddresses(std::string_view primaryBase, std::string_view fallbackBase,
                                       std::string_view remoteGameFilename,
                                       const std::optional<std::string>& languageID) {
    const std::string plain = std::string(remoteGameFilename) + ".txt";
    const std::string first =
        languageID ? std::string(remoteGameFilename) + "_" + *languageID + ".txt" : plain;
    // Bases are joined without a separator, so they must end in their own slash. For "games" and
    // "TR" the order is games_TR.txt at both bases, then games.txt at both.
    return {std::string(primaryBase) + first, std::string(fallbackBase) + first,
            std::string(primaryBase) + plain, std::string(fallbackBase) + plain};
}

int NextShowIndex(int showIndex, size_t count) {
    if (count == 0) return 0;
    // The wider type keeps the increment from overflowing at the largest int. With three games 2
    // wraps to 0, and so does an index left over from a longer list.
    long long next = static_cast<long long>(showIndex) + 1;
    if (next < 0 || next >= static_cast<long long>(count)) next = 0;
    return static_cast<int>(next);
}

}  // namespace vimo::crosspromo
