#include "services/consent/CustomGdprTermsAndPrivacyTMP.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/services/UrlOpener.h"
#include "engine/text/TextRasterizer.h"

namespace vimo {

std::vector<CustomGdprTermsAndPrivacyTMP::Span> CustomGdprTermsAndPrivacyTMP::ParseLinks(
    std::string_view markup) {
    std::vector<Span> spans;
    auto addText = [&](std::string_view text, const std::string& link) {
        if (text.empty()) return;
        if (!spans.empty() && spans.back().link == link)
            spans.back().text += text;
        else
            spans.push_back({std::string(text), link});
    };
    size_t pos = 0;
    while (pos < markup.size()) {
        const size_t open = markup.find("<link=\"", pos);
        if (open == std::string_view::npos) break;
        const size_t urlBegin = open + 7;
        const size_t urlEnd = markup.find("\">", urlBegin);
        const size_t close = urlEnd == std::string_view::npos ? urlEnd : markup.find("</link>", urlEnd + 2);
        if (close == std::string_view::npos) break;  // the rest is shown as written
        addText(markup.substr(pos, open - pos), "");
        const std::string link(markup.substr(urlBegin, urlEnd - urlBegin));
        addText(markup.substr(urlEnd + 2, close - urlEnd - 2), link.empty() ? std::string() : link);
        pos = close + 7;
    }
    addText(markup.substr(pos), "");
    return spans;
}

void CustomGdprTermsAndPrivacyTMP::Awake() {
    _tmp = GetComponent<Text>();
    if (_tmp) _tmp->raycastTarget = true;  // taps must reach the label
}

namespace {

struct Word {
    std::string text;  // may hold colour tags, which take no room
    std::string plain;
    std::string link;
};

// Splits the spans into words; a colour tag stays attached to the word it is in.
std::vector<Word> Words(const std::vector<CustomGdprTermsAndPrivacyTMP::Span>& spans) {
    std::vector<Word> words;
    for (const auto& s : spans) {
        Word current{"", "", s.link};
        bool inTag = false;
        for (char ch : s.text) {
            if (ch == ' ' && !inTag) {
                if (!current.text.empty()) words.push_back(current);
                current = Word{"", "", s.link};
                continue;
            }
            if (ch == '<') inTag = true;
            current.text += ch;
            if (!inTag) current.plain += ch;
            if (ch == '>') inTag = false;
        }
        if (!current.text.empty()) words.push_back(current);
    }
    return words;
}

// Colour tags opened in one word and closed in a later one are closed and reopened at each line
// break, so every line stands on its own.
std::string BalanceTags(const std::string& line) {
    int open = 0;
    for (size_t p = 0; (p = line.find("<color=", p)) != std::string::npos; ++p) ++open;
    for (size_t p = 0; (p = line.find("</color>", p)) != std::string::npos; ++p) --open;
    std::string out = line;
    for (int i = 0; i < open; ++i) out += "</color>";
    return out;
}

}  // namespace

void CustomGdprTermsAndPrivacyTMP::SetMarkup(std::string_view markup) {
    if (!_tmp) _tmp = GetComponent<Text>();
    _boxes.clear();
    const auto words = Words(ParseLinks(markup));
    if (!_tmp) return;

    // Lines are broken here, with the real font's widths, so that the place of every linked word
    // is known: a rich label would otherwise break only at '\n'.
    TextRasterizer& raster = TextRasterizer::Shared();
    TextRequest req;
    req.pixelSize = std::max(1, static_cast<int>(std::lround(_tmp->fontSize)));
    req.language = _tmp->language.empty() ? "en" : _tmp->language;
    req.bold = _tmp->fontStyle == FontStyle::Bold;
    auto width = [&](const std::string& s) {
        req.text = s;
        return static_cast<float>(raster.Measure(req).width);
    };
    const float space = width("a a") - width("aa");
    req.text = "Ag";
    const float lineHeight = std::max(1.f, raster.Measure(req).lineHeight * _tmp->lineSpacing);
    const Rect r = node()->rect();
    const float maxWidth = r.width > 0 ? r.width : 1e9f;

    struct Placed {
        size_t word;
        float x, w;
    };
    std::vector<std::vector<Placed>> lines(1);
    std::vector<float> lineWidths(1, 0.f);
    for (size_t i = 0; i < words.size(); ++i) {
        const float w = width(words[i].plain);
        float& lw = lineWidths.back();
        const float at = lines.back().empty() ? 0 : lw + space;
        if (!lines.back().empty() && at + w > maxWidth) {
            lines.emplace_back();
            lineWidths.push_back(0);
            lines.back().push_back({i, 0, w});
            lineWidths.back() = w;
            continue;
        }
        lines.back().push_back({i, at, w});
        lw = at + w;
    }

    std::string shown;
    const float top = r.y + r.height;
    for (size_t l = 0; l < lines.size(); ++l) {
        std::string line;
        for (const auto& p : lines[l]) {
            if (!line.empty()) line += ' ';
            line += words[p.word].text;
        }
        if (l) shown += '\n';
        shown += BalanceTags(line);
        // Horizontal placement follows the label's alignment; lines stack from the top.
        const int column = static_cast<int>(_tmp->alignment) % 3;
        const float offset = column == 0   ? 0
                             : column == 1 ? (r.width - lineWidths[l]) / 2
                                           : r.width - lineWidths[l];
        for (const auto& p : lines[l]) {
            const Word& w = words[p.word];
            if (w.link.empty()) continue;
            const float x0 = r.x + offset + p.x;
            const float y1 = top - static_cast<float>(l) * lineHeight;
            _boxes.push_back({w.link, Rect{x0, y1 - lineHeight, p.w, lineHeight}});
        }
    }
    // The lines are laid out from the top of the rect, so the label is drawn from the top as well.
    const int column = static_cast<int>(_tmp->alignment) % 3;
    _tmp->alignment = column == 0   ? TextAnchor::UpperLeft
                      : column == 1 ? TextAnchor::UpperCenter
                                    : TextAnchor::UpperRight;
    _tmp->wrap = false;
    _tmp->text = shown;
}

std::string CustomGdprTermsAndPrivacyTMP::FindIntersectingLink(Vec2 p) const {
    for (const auto& b : _boxes)
        if (b.box.Contains(p)) return b.link;
    return {};
}

void CustomGdprTermsAndPrivacyTMP::OnPointerClick(PointerEventData& e) {
    const Vec2 local = node()->worldToLocal().Apply(e.position);
    const std::string link = FindIntersectingLink(local);
    if (link.empty()) return;
    if (auto* opener = runtime().GetService<UrlOpener>()) opener->Open(link);
}

}  // namespace vimo
