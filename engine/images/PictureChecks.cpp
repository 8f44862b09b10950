#include "engine/images/PictureChecks.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace vimo {

namespace {

// The quoted value of attribute `name` in the text of one tag; nothing when it is absent.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;  // stroke-width
        size_t eq = tag.find_first_not_of(" \t\r\n", at + name.size());
        if (eq == std::string_view::npos || tag[eq] != '=') continue;
        size_t q = tag.find_first_not_of(" \t\r\n", eq + 1);
        if (q == std::string_view::npos || (tag[q] != '"' && tag[q] != '\'')) return std::nullopt;
        size_t end = tag.find(tag[q], q + 1);
        if (end == std::string_view::npos) return std::nullopt;
        return tag.substr(q + 1, end - q - 1);
    }
    return std::nullopt;
}

// A length in pixels ("1080", "1080px"); nothing for other units, which the decoder converts.
std::optional<double> PixelLength(std::string_view text) {
    std::string value(text);
    char* rest = nullptr;
    double v = std::strtod(value.c_str(), &rest);
    std::string_view unit(rest);
    while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.remove_suffix(1);
    if (rest == value.c_str() || !(v > 0) || (!unit.empty() && unit != "px")) return std::nullopt;
    return v;
}

// A length in any unit the reader converts to pixels at a fixed rate, in pixels; nothing for
// relative units (percent), which depend on what is around it.
std::optional<double> AnyLength(std::string_view text) {
    std::string value(text);
    char* rest = nullptr;
    double v = std::strtod(value.c_str(), &rest);
    std::string_view unit(rest);
    while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.remove_suffix(1);
    if (rest == value.c_str()) return std::nullopt;
    struct Unit {
        const char* name;
        double pixels;
    };
    // The widest the reader takes: an inch is 96 pixels, a font size at most 16.
    for (Unit u : {Unit{"", 1}, Unit{"px", 1}, Unit{"in", 96}, Unit{"cm", 96 / 2.54}, Unit{"mm", 96 / 25.4},
                   Unit{"pt", 96.0 / 72}, Unit{"pc", 16}, Unit{"em", 16}, Unit{"ex", 16}})
        if (unit == u.name) return std::abs(v) * u.pixels;
    return std::nullopt;
}

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '-' || c == '_' || c == '.';
}

// Whether the attributes of a tag set a paint: a fill or stroke attribute, or one in a style.
bool SetsPaint(std::string_view attributes) {
    for (std::string_view name : {"fill", "stroke"}) {
        for (size_t at = attributes.find(name); at != std::string_view::npos;
             at = attributes.find(name, at + 1)) {
            if (at > 0 && IsNameChar(attributes[at - 1])) continue;
            size_t end = at + name.size();
            while (end < attributes.size() && (attributes[end] == ' ' || attributes[end] == '\t')) ++end;
            if (end < attributes.size() && (attributes[end] == '=' || attributes[end] == ':')) return true;
        }
    }
    return false;
}

// What in the markup the SVG reader mishandles, or empty. It reads attributes without checking that
// they are well formed, and applies the paint of a gradient or a stop to the shapes after it, where
// a paint that names its own gradient leads it to read out of bounds. Neither means anything in a
// drawing: a "<" may not stand in an attribute value, and a gradient or a stop is never painted.
std::string MarkupProblem(std::string_view text) {
    for (size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i + 1)) {
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("<!--") || rest.starts_with("<![CDATA[") || rest.starts_with("<?") ||
            rest.starts_with("<!")) {
            const char* close = rest.starts_with("<!--")        ? "-->"
                                : rest.starts_with("<![CDATA[") ? "]]>"
                                : rest.starts_with("<?")        ? "?>"
                                                                : ">";
            const size_t end = text.find(close, i + 2);
            if (end == std::string_view::npos) return {};
            i = end;
            continue;
        }
        size_t n = i + 1;
        if (n < text.size() && text[n] == '/') ++n;
        const size_t nameStart = n;
        while (n < text.size() && IsNameChar(text[n])) ++n;
        const std::string_view name = text.substr(nameStart, n - nameStart);
        char quote = 0;
        size_t end = n;
        for (; end < text.size(); ++end) {
            const char c = text[end];
            if (quote) {
                if (c == quote)
                    quote = 0;
                else if (c == '<')
                    return "a \"<\" inside an attribute of <" + std::string(name) + "> (a quote left open)";
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>' || c == '<') {
                break;
            }
        }
        if ((name == "linearGradient" || name == "radialGradient" || name == "stop") &&
            SetsPaint(text.substr(n, end - n)))
            return "a fill or stroke on <" + std::string(name) + ">, which the SVG reader would paint with";
        if (end >= text.size()) return {};
        i = end - (text[end] == '<' ? 1 : 0);
    }
    return {};
}

// The SVG reader adds each <stop> to the gradient begun last, wherever the stop stands, and paints
// a gradient of a single stop by reading past the colours it set up (a crash, at times, found by
// fuzzing). Zero stops or two and more are drawn safely; a single stop is refused. The stops are
// counted as the reader finds its tags: from a "<" to the next ">", quotes or not, so a stop left
// inside another tag's open quote is not one. Whether "<stop/>" counts as a stop depends on how
// the name ends, so both readings are counted, and either one finding a single stop refuses it.
// What follows a NUL byte the reader never sees.
std::string SingleStopProblem(std::string_view text) {
    text = text.substr(0, text.find('\0'));  // the reader reads the file as a C string
    int stops[2] = {-1, -1};                 // of the gradient begun last, by the two readings; -1 before any
    auto single = [&stops] { return stops[0] == 1 || stops[1] == 1; };
    const std::string problem = "a gradient of a single stop";
    for (size_t open = text.find('<'); open != std::string_view::npos; open = text.find('<', open + 1)) {
        const size_t close = text.find('>', open + 1);
        const std::string_view tag =
            text.substr(open + 1, (close == std::string_view::npos ? text.size() : close) - open - 1);
        size_t n = 0;
        while (n < tag.size() && std::isspace(static_cast<unsigned char>(tag[n]))) ++n;
        size_t end = n;
        while (end < tag.size() && IsNameChar(tag[end])) ++end;
        const std::string_view name = tag.substr(n, end - n);
        const bool spaced = end == tag.size() || std::isspace(static_cast<unsigned char>(tag[end]));
        if (name == "linearGradient" || name == "radialGradient") {
            if (single()) return problem;
            stops[0] = stops[1] = 0;
        } else if (name == "stop" && stops[0] >= 0) {
            ++stops[0];
            if (spaced) ++stops[1];
        }
        if (close == std::string_view::npos) break;
        open = close;
    }
    return single() ? problem : std::string();
}

}  // namespace

bool PictureSideFits(double w, double h) { return w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels; }

std::string SvgTextProblem(std::string_view text) {
    if (std::string markup = MarkupProblem(text); !markup.empty()) return markup;
    size_t elements = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<' && ++elements > kMaxSvgElements)
            return "more than " + std::to_string(kMaxSvgElements) + " elements";
        const bool digit = c >= '0' && c <= '9';
        const bool starts =
            digit || (c == '.' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9');
        if (!starts) continue;
        const char before = i > 0 ? text[i - 1] : ' ';
        if (std::isalnum(static_cast<unsigned char>(before)) || before == '_' || before == '#' ||
            before == '+' || before == '/' || before == '.') {
            while (i + 1 < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '.'))
                ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && end - i < 64 &&
               (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.' || text[end] == 'e' ||
                text[end] == 'E' ||
                ((text[end] == '-' || text[end] == '+') && end > i &&
                 (text[end - 1] == 'e' || text[end - 1] == 'E'))))
            ++end;
        const std::string number(text.substr(i, end - i));
        const double v = std::strtod(number.c_str(), nullptr);
        if (!(std::abs(v) <= kMaxSvgNumber))
            return "the number " + number + " is beyond what the SVG reader takes";
        i = end > i ? end - 1 : i;
    }
    return SingleStopProblem(text);
}

std::optional<std::pair<int, int>> SvgRootSize(std::string_view text) {
    size_t open = text.find("<svg");
    if (open == std::string_view::npos) return std::nullopt;
    size_t close = text.find('>', open);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view tag = text.substr(open + 4, close - open - 4);
    auto width = Attribute(tag, "width"), height = Attribute(tag, "height");
    if (width && height) {
        // A size in other units is converted by the decoder; it is checked here all the same.
        if (auto w = AnyLength(*width), h = AnyLength(*height); w && h && !PictureSideFits(*w, *h))
            return std::pair<int, int>{-1, -1};
        auto w = PixelLength(*width), h = PixelLength(*height);
        if (!w || !h) return std::nullopt;
        if (!PictureSideFits(*w, *h)) return std::pair<int, int>{-1, -1};
        return std::pair<int, int>{static_cast<int>(std::ceil(*w)), static_cast<int>(std::ceil(*h))};
    }
    auto box = Attribute(tag, "viewBox");
    if (width || height) {
        // One side given: left to the decoder, unless that side alone is past any picture.
        auto side = AnyLength(width ? *width : *height);
        return side && *side > kMaxSide ? std::optional<std::pair<int, int>>{{-1, -1}} : std::nullopt;
    }
    if (!box) return std::nullopt;
    std::string numbers(*box);
    double x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(numbers.c_str(), "%lf%*[ ,]%lf%*[ ,]%lf%*[ ,]%lf", &x, &y, &w, &h) != 4 || !(w > 0) ||
        !(h > 0))
        return std::nullopt;
    if (!PictureSideFits(w, h)) return std::pair<int, int>{-1, -1};
    return std::pair<int, int>{static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h))};
}

}  // namespace vimo
