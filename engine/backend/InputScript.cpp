#include "engine/backend/InputScript.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UITree.h"

namespace vimo {

namespace {

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

bool Number(std::string_view s, double& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// The rest of the line after the command word, for names and file paths with spaces.
std::string Rest(std::string_view line, std::string_view word) {
    size_t at = line.find(word);
    std::string_view rest = line.substr(at + word.size());
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
        rest.remove_suffix(1);
    return std::string(rest);
}

}  // namespace

InputScript InputScript::Parse(std::string_view text, std::string_view sourceName) {
    InputScript s;
    s.source_ = std::string(sourceName);
    int lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto w = Words(line);
        if (w.empty()) continue;
        auto bad = [&](const std::string& why) {
            Debug::LogError(s.source_ + " line " + std::to_string(lineNo) + ": " + why + " (\"" +
                            std::string(line) + "\"); line skipped.");
            ++s.errors_;
        };
        std::string_view op = w[0];
        double a = 0, b = 0;
        auto point = [&](Op kind) {
            if (w.size() != 3 || !Number(w[1], a) || !Number(w[2], b))
                return bad(std::string(op) + " needs two numbers, X and Y");
            s.commands_.push_back({kind, {static_cast<float>(a), static_cast<float>(b)}, 0, {}, lineNo});
        };
        if (op == "wait") {
            if (w.size() != 2 || !Number(w[1], a) || a < 0) {
                bad("wait needs a number of seconds, 0 or more");
                continue;
            }
            s.commands_.push_back({Op::Wait, {}, a, {}, lineNo});
        } else if (op == "frame" || op == "frames") {
            a = 1;
            if (w.size() > 2 || (w.size() == 2 && (!Number(w[1], a) || a < 1 || a != std::floor(a)))) {
                bad("frame takes an optional whole number of frames");
                continue;
            }
            s.commands_.push_back({Op::Frames, {}, a, {}, lineNo});
        } else if (op == "press") {
            point(Op::Press);
        } else if (op == "move") {
            point(Op::Move);
        } else if (op == "tap") {
            size_t before = s.commands_.size();
            point(Op::Press);
            if (s.commands_.size() > before) {
                s.commands_.push_back({Op::Frames, {}, 1, {}, lineNo});
                s.commands_.push_back({Op::Release, {}, 0, {}, lineNo});
            }
        } else if (op == "tapnode") {
            std::string name = Rest(line, op);
            if (name.empty()) {
                bad("tapnode needs a node name");
                continue;
            }
            s.commands_.push_back({Op::PressNode, {}, 0, name, lineNo});
            s.commands_.push_back({Op::Frames, {}, 1, {}, lineNo});
            s.commands_.push_back({Op::Release, {}, 0, {}, lineNo});
        } else if (op == "release" && w.size() == 1) {
            s.commands_.push_back({Op::Release, {}, 0, {}, lineNo});
        } else if (op == "back" && w.size() == 1) {
            s.commands_.push_back({Op::Back, {}, 0, {}, lineNo});
        } else if (op == "quit" && w.size() == 1) {
            s.commands_.push_back({Op::Quit, {}, 0, {}, lineNo});
        } else if (op == "screenshot") {
            std::string file = Rest(line, op);
            if (file.empty()) {
                bad("screenshot needs a file name");
                continue;
            }
            s.commands_.push_back({Op::Screenshot, {}, 0, file, lineNo});
        } else if (op == "units") {
            if (w.size() != 2 || (w[1] != "reference" && w[1] != "pixels")) {
                bad("units is either \"reference\" or \"pixels\"");
                continue;
            }
            s.commands_.push_back({Op::Units, {}, 0, std::string(w[1]), lineNo});
        } else {
            bad("unknown command \"" + std::string(op) + "\"");
        }
    }
    return s;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Debug::LogError("Input script " + file.string() + " could not be read.");
        return std::nullopt;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    return Parse(buf.str(), file.filename().string());
}

Vec2 InputScript::ReferenceToScreen(const Runtime& runtime, Vec2 ref) {
    std::vector<Canvas*> canvases;
    UITree::RootCanvases(runtime, canvases);
    if (canvases.empty()) return ref;
    Canvas* c = canvases.front();
    Rect v = c->viewport();
    return {v.x + ref.x * c->scaleFactor(), v.y + ref.y * c->scaleFactor()};
}

void InputScript::Update(Runtime& runtime, EventSystem& events,
                         const std::function<void(const std::string&)>& screenshot) {
    const Time& time = runtime.time;
    if (waiting_) {
        if (time.unscaledTime + 1e-6 < waitUntilTime_ || time.frameCount < waitUntilFrame_) return;
        waiting_ = false;
    }
    while (next_ < commands_.size() && !waiting_) {
        const Command& c = commands_[next_++];
        auto at = [&](Vec2 p) { return pixels_ ? p : ReferenceToScreen(runtime, p); };
        switch (c.op) {
            case Op::Wait:
                waiting_ = true;
                waitUntilTime_ = time.unscaledTime + c.amount;
                waitUntilFrame_ = 0;
                break;
            case Op::Frames:
                waiting_ = true;
                waitUntilTime_ = 0;
                waitUntilFrame_ = time.frameCount + static_cast<long long>(c.amount);
                break;
            case Op::Press:
                last_ = at(c.point);
                events.QueuePointerDown(last_);
                break;
            case Op::Move:
                last_ = at(c.point);
                events.QueuePointerMove(last_);
                break;
            case Op::PressNode: {
                Node* n = runtime.FindDeep(c.text);
                if (!n) {
                    Debug::LogError(source_ + " line " + std::to_string(c.line) + ": no node named \"" +
                                    c.text + "\".");
                    ++errors_;
                    break;
                }
                last_ = n->localToWorld().Apply(n->rect().center());
                events.QueuePointerDown(last_);
                break;
            }
            case Op::Release:
                events.QueuePointerUp(last_);
                break;
            case Op::Back:
                events.QueueKeyDown(KeyCode::Escape);
                events.QueueKeyUp(KeyCode::Escape);
                break;
            case Op::Screenshot:
                if (screenshot) screenshot(c.text);
                break;
            case Op::Units:
                pixels_ = c.text == "pixels";
                break;
            case Op::Quit:
                quit_ = true;
                return;
        }
    }
}

}  // namespace vimo
