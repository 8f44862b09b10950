/*
 * Splits label markup into coloured runs in one pass from left to right. A stack holds the open
 * colours with the base at the bottom: an opening tag pushes, a closing tag pops, and each new run
 * takes the colour on top. Text goes through one helper that merges it with the run before, while
 * a sprite gets a run of its own. A tag that fails to parse goes through the same helper as text,
 * so nothing malformed is lost.
 */
#include "engine/ui/RichText.h"

#include <charconv>

namespace vimo {

bool ParseHexColor(std::string_view hex, Color& out) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    // Alpha starts at 255, so six digits give an opaque colour.
    uint8_t v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        auto part = hex.substr(i * 2, 2);
        unsigned value = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + 2, value, 16);
        // from_chars stops at the first character that is not a hex digit and still succeeds, so
        // "1G" would pass as 1 without the check on the end.
        if (ec != std::errc() || end != part.data() + 2) return false;
        v[i] = static_cast<uint8_t>(value);
    }
    // `out` is written only here, so a failed parse leaves the caller's colour untouched.
    out = Color::FromRGBA8(v[0], v[1], v[2], v[3]);
    return true;
}

std::vector<TextRun> ParseRichText(std::string_view text, Color base, bool richText) {
    std::vector<TextRun> runs;
    std::vector<Color> stack{base};
    auto append = [&](std::string_view s) {
        if (s.empty()) return;
        // A sprite run is never extended, so text after a picture starts a new run even in the
        // same colour.
        if (!runs.empty() && runs.back().sprite < 0 && runs.back().color == stack.back())
            runs.back().text.append(s);
        else
            runs.push_back({std::string(s), stack.back(), -1});
    };
    if (!richText) {
        append(text);
        return runs;
    }
    size_t i = 0;
    while (i < text.size()) {
        size_t open = text.find('<', i);
        if (open == std::string_view::npos) {
            append(text.substr(i));
            break;
        }
        append(text.substr(i, open - i));
        size_t close = text.find('>', open);
        // A "<" that is never closed makes the rest of the text plain.
        if (close == std::string_view::npos) {
            append(text.substr(open));
            break;
        }
        std::string_view tag = text.substr(open + 1, close - open - 1);
        bool handled = false;
        if (tag.starts_with("color=")) {
            Color c;
            std::string_view value = tag.substr(6);
            // The length check keeps a single quote character from counting as both its opening
            // and closing quote.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            if (ParseHexColor(value, c)) {
                stack.push_back(c);
                handled = true;
            }
        } else if (tag == "/color") {
            // The base colour is never popped; a surplus closing tag is swallowed without being
            // shown.
            if (stack.size() > 1) stack.pop_back();
            handled = true;
        } else if (tag.starts_with("sprite=")) {
            int index = -1;
            std::string_view value = tag.substr(7);
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), index);
            // The whole value must be a number of 0 or more: "3x" and "-1" stay text, and -1 is
            // kept to mark text runs. The upper bound is not checked here, as the sprite list is
            // not known.
            if (ec == std::errc() && end == value.data() + value.size() && index >= 0) {
                runs.push_back({std::string(), stack.back(), index});
                handled = true;
            }
        }
        if (!handled) append(text.substr(open, close - open + 1));
        i = close + 1;
    }
    return runs;
}

}  // namespace vimo
