#include "engine/backend/InputScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UITree.h"

namespace vimo {

namespace {

// The words are views into the caller's text, so that text has to outlive them. A carriage return
// counts as a blank, which lets files with Windows line ends parse the same.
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

// The whole word must be the number: "12x" leaves characters over and is refused, and so are "inf"
// and "nan", which from_chars itself would accept.
bool Number(std::string_view s, double& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// What a script may ask for. A script drives a test, a replay or a soak run that is stopped from
// outside: a day of waiting, or of frames, is more than any needs, and a point far outside any window
// is a typing error (and past the range the event system's float arithmetic and casts can take).
constexpr double kMaxWaitSeconds = 86400;
constexpr double kMaxFrames = 86400 * 60;
constexpr double kMaxCoordinate = 1e6;

bool Coordinate(std::string_view s, double& out) { return Number(s, out) && std::abs(out) <= kMaxCoordinate; }

// "R,C" with two whole numbers 0..99.
bool Slot(std::string_view s, Vec2& out) {
    size_t comma = s.find(',');
    if (comma == std::string_view::npos) return false;
    int r = 0, c = 0;
    auto a = std::from_chars(s.data(), s.data() + comma, r);
    auto b = std::from_chars(s.data() + comma + 1, s.data() + s.size(), c);
    // Both numbers must use up their side of the comma, so "3,4" passes while "3,", "3,4x" and
    // "3,4,5" do not.
    if (a.ec != std::errc() || a.ptr != s.data() + comma || b.ec != std::errc() ||
        b.ptr != s.data() + s.size() || r < 0 || c < 0 || r > 99 || c > 99)
        return false;
    // The row travels in x and the column in y. Whole numbers this small are exact in a float, so
    // Update can cast them back to int.
    out = {static_cast<float>(r), static_cast<float>(c)};
    return true;
}

// The rest of the line after the command word, for names and file paths with spaces.
std::string Rest(std::string_view line, std::string_view word) {
    // The word is the first one on the line, with only blanks before it, so the first match is the
    // word itself and not a copy of it inside the name. Blanks within the name are kept: "tap
    // Play  Now" gives "Play  Now".
    size_t at = line.find(word);
    std::string_view rest = line.substr(at + word.size());
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
        rest.remove_suffix(1);
    return std::string(rest);
}

struct KeyNameEntry {
    const char* name;
    KeyCode key;
};
// The first name of each key is the one the recorder writes.
constexpr KeyNameEntry kKeyNames[] = {
    {"Escape", KeyCode::Escape},  {"Back", KeyCode::Escape},       {"Return", KeyCode::Return},
    {"Enter", KeyCode::Return},   {"Space", KeyCode::Space},       {"Backspace", KeyCode::Backspace},
    {"Tab", KeyCode::Tab},        {"Up", KeyCode::UpArrow},        {"Down", KeyCode::DownArrow},
    {"Left", KeyCode::LeftArrow}, {"Right", KeyCode::RightArrow},  {"Shift", KeyCode::Shift},
    {"PageUp", KeyCode::PageUp},  {"PageDown", KeyCode::PageDown},
};

bool SameWord(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal gets no end for b and would read past it.
    // The cast to unsigned char is needed as tolower is undefined for negative values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A node scaled to nothing (popped out, or not yet popped in) cannot be seen or hit, so a tap on it
// fails like a tap on an inactive one instead of landing on a single point nobody can touch.
bool ScaledAway(const Node* n) {
    // One flat axis is enough. Only the node's own scale is tested; FindActiveIn covers the
    // ancestors by testing each node on its way down.
    return std::abs(n->localScale.x) < 1e-4f || std::abs(n->localScale.y) < 1e-4f;
}

Node* FindActiveIn(Node* n, std::string_view name) {
    // A hidden or flattened node ends the search of its whole subtree, so children that are active
    // themselves are not found below it.
    if (!n->activeInHierarchy() || ScaledAway(n)) return nullptr;
    if (n->name() == name) return n;
    for (Node* c : n->children())
        if (Node* hit = FindActiveIn(c, name)) return hit;
    return nullptr;
}

// Whether a press on the node could land on it or on something inside it. One that takes no press
// (a plain container) passes it on to what is behind, as it always did.
bool TakesPointer(const Node* n) {
    if (!n->activeInHierarchy()) return false;
    if (const auto* g = n->GetComponent<Graphic>(); g && g->raycastTarget && g->enabled()) return true;
    for (const Node* c : n->children())
        if (TakesPointer(c)) return true;
    return false;
}

std::string Format(Vec2 p) {
    char buf[64];
    // Three decimals, split by a blank, is a form Number reads back: (540.5, 12) becomes "540.500
    // 12.000".
    std::snprintf(buf, sizeof buf, "%.3f %.3f", static_cast<double>(p.x), static_cast<double>(p.y));
    return buf;
}

}  // namespace

// None doubles as the answer for an unknown name, and Parse reports it as an error. Upper and
// lower case are the same here.
KeyCode InputScript::KeyFromName(std::string_view name) {
    for (const auto& k : kKeyNames)
        if (SameWord(name, k.name)) return k.key;
    return KeyCode::None;
}

const char* InputScript::KeyName(KeyCode key) {
    for (const auto& k : kKeyNames)
        if (k.key == key) return k.name;
    return "None";
}

InputScript InputScript::Parse(std::string_view text, std::string_view sourceName) {
    InputScript s;
    s.source_ = std::string(sourceName);
    int lineNo = 0;
    size_t pos = 0;
    bool anyCommand = false;
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto w = Words(line);
        if (w.empty()) continue;
        // "try LINE": the same line, allowed to find nothing to act on.
        bool optional = w[0] == "try" && w.size() > 1;
        if (optional) {
            line = line.substr(line.find("try") + 3);
            w.erase(w.begin());
        }
        auto bad = [&](const std::string& why) {
            Debug::LogError(s.source_ + " line " + std::to_string(lineNo) + ": " + why + " (\"" +
                            std::string(line) + "\").");
            ++s.errors_;
            s.failed_ = true;
        };
        auto add = [&](Op op, Vec2 p = {}, double amount = 0, std::string text = {}) {
            s.commands_.push_back({op, p, amount, std::move(text), lineNo, optional});
        };
        std::string_view op = w[0];
        double a = 0, b = 0;
        bool twoNumbers = w.size() == 3 && Coordinate(w[1], a) && Coordinate(w[2], b);
        // Two numbers, one of them too large: said as such rather than as a line that cannot be read.
        bool hugePoint = w.size() == 3 && !twoNumbers && Number(w[1], a) && Number(w[2], b);
        Vec2 xy{static_cast<float>(a), static_cast<float>(b)};
        if (op != "seed") anyCommand = true;
        if (op == "seed") {
            if (w.size() != 2 || !Number(w[1], a) || a < 0 || a > 4294967295.0 || a != std::floor(a)) {
                bad("seed needs a whole number 0 .. 4294967295");
            } else if (anyCommand || s.seed_) {
                bad("seed belongs once at the top, before any command");
            } else {
                s.seed_ = static_cast<uint32_t>(a);
            }
        } else if (op == "wait") {
            if (w.size() != 2 || !Number(w[1], a) || a < 0 || a > kMaxWaitSeconds) {
                bad("wait needs a number of seconds from 0 to 86400");
                continue;
            }
            add(Op::Wait, {}, a);
        } else if (op == "frame" || op == "frames") {
            a = 1;
            if (w.size() > 2 ||
                (w.size() == 2 && (!Number(w[1], a) || a < 1 || a > kMaxFrames || a != std::floor(a)))) {
                bad("frame takes an optional whole number of frames from 1 to 5184000");
                continue;
            }
            add(Op::Frames, {}, a);
        } else if (hugePoint && (op == "press" || op == "move" || op == "tap" || op == "release")) {
            bad(std::string(op) + " needs X and Y from -1000000 to 1000000");
        } else if (op == "press" || op == "move") {
            if (!twoNumbers) {
                bad(std::string(op) + " needs two numbers, X and Y");
                continue;
            }
            add(op == "press" ? Op::Press : Op::Move, xy);
        } else if (op == "tap" && twoNumbers) {
            add(Op::Press, xy);
            add(Op::Frames, {}, 1);
            add(Op::Release);
        } else if (Vec2 rc; op == "tap" && w.size() == 2 && Slot(w[1], rc)) {
            add(Op::PressSlot, rc);
            add(Op::Frames, {}, 1);
            add(Op::Release);
        } else if (op == "tap" || op == "tapnode") {
            std::string name = Rest(line, op);
            if (name.empty()) {
                bad(std::string(op) + " needs a node name (or, for tap, X and Y)");
                continue;
            }
            add(Op::PressNode, {}, 0, name);
            add(Op::Frames, {}, 1);
            add(Op::Release);
        } else if (op == "drag") {
            std::vector<Vec2> slots;
            bool ok = w.size() >= 3;
            for (size_t i = 1; ok && i < w.size(); ++i) {
                Vec2 rc;
                ok = Slot(w[i], rc);
                slots.push_back(rc);
            }
            if (!ok) {
                bad("drag needs two or more slots written ROW,COLUMN");
                continue;
            }
            add(Op::PressSlot, slots[0]);
            for (size_t i = 1; i < slots.size(); ++i) {
                add(Op::Frames, {}, 1);
                add(Op::MoveSlot, slots[i]);
            }
            add(Op::Frames, {}, 1);
            add(Op::Release);
        } else if (op == "release" && (w.size() == 1 || twoNumbers)) {
            if (w.size() == 1)
                add(Op::Release);
            else
                add(Op::ReleaseAt, xy);
        } else if ((op == "key" || op == "keydown" || op == "keyup") && w.size() == 2) {
            // "key Shift+Tab": Shift held around the key.
            std::string_view name = w[1];
            bool shift = false;
            if (op == "key" && name.size() > 6 && SameWord(name.substr(0, 6), "Shift+")) {
                shift = true;
                name = name.substr(6);
            }
            KeyCode k = KeyFromName(name);
            if (k == KeyCode::None) {
                bad("unknown key \"" + std::string(w[1]) +
                    "\" (Escape, Back, Return, Enter, Space, Backspace, Tab, Up, Down, Left, Right, Shift, "
                    "PageUp, PageDown, Shift+NAME)");
                continue;
            }
            if (shift) add(Op::KeyDown, {}, static_cast<double>(KeyCode::Shift));
            if (op != "keyup") add(Op::KeyDown, {}, static_cast<double>(k));
            if (op != "keydown") add(Op::KeyUp, {}, static_cast<double>(k));
            if (shift) add(Op::KeyUp, {}, static_cast<double>(KeyCode::Shift));
        } else if (op == "back" && w.size() == 1) {
            add(Op::Back);
        } else if (op == "pause" && w.size() == 1) {
            add(Op::Pause);
        } else if (op == "resume" && w.size() == 1) {
            add(Op::Resume);
        } else if (op == "quit" && w.size() == 1) {
            add(Op::Quit);
        } else if (op == "screenshot") {
            std::string file = Rest(line, op);
            if (file.empty()) {
                bad("screenshot needs a file name");
                continue;
            }
            add(Op::Screenshot, {}, 0, file);
        } else if (op == "mark") {
            std::string text = Rest(line, op);
            if (text.empty()) {
                bad("mark needs a text to log");
                continue;
            }
            add(Op::Mark, {}, 0, text);
        } else if (op == "units") {
            if (w.size() != 2 || (w[1] != "reference" && w[1] != "pixels")) {
                bad("units is either \"reference\" or \"pixels\"");
                continue;
            }
            add(Op::Units, {}, 0, std::string(w[1]));
        } else {
            bad("cannot read \"" + std::string(op) + "\" with these arguments");
        }
    }
    s.commands_.shrink_to_fit();  // a long session script is kept for the whole run
    return s;
}

// Nothing is returned only when the file cannot be opened. A script with bad lines still comes
// back, marked as failed.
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

// Only the first line with any words counts, which fits Parse, where the seed must come before the
// commands. A missing file or another first line gives no seed and logs nothing.
std::optional<uint32_t> InputScript::ReadSeed(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (in && std::getline(in, line)) {
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        auto w = Words(line);
        if (w.empty()) continue;
        double v = 0;
        if (w[0] != "seed" || w.size() != 2 || !Number(w[1], v) || v < 0 || v > 4294967295.0 ||
            v != std::floor(v))
            return std::nullopt;
        return static_cast<uint32_t>(v);
    }
    return std::nullopt;
}

namespace {
// The canvas that script points are written in: the first root canvas of the game's own, not a
// backdrop that spans the bars.
const Canvas* PointCanvas(const Runtime& runtime) {
    std::vector<Canvas*> canvases;
    UITree::RootCanvases(runtime, canvases);
    for (const Canvas* c : canvases)
        if (!c->coversScreen) return c;
    return canvases.empty() ? nullptr : canvases.front();
}
}  // namespace

Vec2 InputScript::ReferenceToScreen(const Runtime& runtime, Vec2 ref) {
    const Canvas* c = PointCanvas(runtime);
    if (!c) return ref;
    Rect v = c->viewport();
    return {v.x + ref.x * c->scaleFactor(), v.y + ref.y * c->scaleFactor()};
}

Vec2 InputScript::ScreenToReference(const Runtime& runtime, Vec2 screen) {
    const Canvas* c = PointCanvas(runtime);
    if (!c) return screen;
    Rect v = c->viewport();
    float k = c->scaleFactor() > 0 ? c->scaleFactor() : 1.f;
    return {(screen.x - v.x) / k, (screen.y - v.y) / k};
}

// Searches depth first in root order with a parent before its children, so of several nodes with
// the same name the first one that can be seen wins.
Node* InputScript::FindActive(const Runtime& runtime, std::string_view name) {
    for (Node* r : runtime.roots())
        if (Node* hit = FindActiveIn(r, name)) return hit;
    return nullptr;
}

namespace {

bool Within(const Node* n, const Node* ancestor) {
    for (; n; n = n->parent())
        if (n == ancestor) return true;
    return false;
}

// What takes a press on `hit`: the nearest selectable (button, toggle, slider) above it, or itself.
const Node* PressOwner(const Node* hit) {
    for (const Node* n = hit; n; n = n->parent())
        if (n->GetComponent<Selectable>()) return n;
    return hit;
}

Vec2 Centre(const Node* n) { return n->localToWorld().Apply(n->rect().center()); }

}  // namespace

InputScript::PointerTarget InputScript::TargetAt(const Runtime& runtime, const EventSystem& events,
                                                 Vec2 screen) {
    PointerTarget target;
    Node* hit = events.Raycast(screen);
    if (!hit) return target;

    // A ball of the board: the slot whose own subtree the point hits, found by the same raycast the
    // game's pointer events use. A slot's subtree is the highest node above what its centre hits
    // that holds no other slot's hit (an empty slot, whose centre hits the board itself, has none).
    if (auto* locator = runtime.GetService<SlotLocator>(); locator && locator->centre) {
        struct At {
            int r, c;
            Node* hit;
        };
        std::vector<At> slots;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                if (auto p = locator->centre(r, c))
                    if (Node* h = events.Raycast(*p)) slots.push_back({r, c, h});
        auto holdsOther = [&](const Node* top, size_t self) {
            for (size_t o = 0; o < slots.size(); ++o)
                if (o != self && Within(slots[o].hit, top)) return true;
            return false;
        };
        for (size_t i = 0; i < slots.size() && !target.slot; ++i) {
            const Node* top = slots[i].hit;
            if (holdsOther(top, i)) continue;
            while (top->parent() && !holdsOther(top->parent(), i)) top = top->parent();
            if (Within(hit, top)) target.slot = std::pair{slots[i].r, slots[i].c};
        }
    }

    // A named object: "tap NAME" presses the centre of the first active object of that name, so the
    // name serves only when that is this object and its centre reaches the same owner.
    const Node* owner = PressOwner(hit);
    for (const Node* n = hit; n; n = n->parent()) {
        if (!n->name().empty() && FindActive(runtime, n->name()) == n) {
            Node* atCentre = events.Raycast(Centre(n));
            if (atCentre && PressOwner(atCentre) == owner) {
                target.name = n->name();
                break;
            }
        }
        if (n == owner) break;
    }
    return target;
}

// An optional line logs a note and the script goes on with the next line, with errors_ untouched.
// Any other line stops the script for good, since Update returns at once when failed_ is set.
void InputScript::Fail(const Command& c, const std::string& why, EventSystem* events) {
    if (c.optional) {
        Debug::Log(source_ + " line " + std::to_string(c.line) + ": " + why + "; the line is skipped.");
        while (next_ < commands_.size() && commands_[next_].line == c.line) ++next_;
        // A drag that loses its board half-way lets go of the ball it holds.
        bool pressed = c.op != Op::PressNode && c.op != Op::PressSlot;
        // Of the commands that can fail, only MoveSlot comes after a press. Its slot lookup fails
        // before last_ is changed, so the release happens at the last slot that was reached.
        if (pressed && events) events->QueuePointerUp(last_);
        return;
    }
    Debug::LogError(source_ + " line " + std::to_string(c.line) + ": " + why + "; the run stops.");
    ++errors_;
    failed_ = true;
}

double InputScript::SecondsUntilDue(const Runtime& runtime) const {
    if (finished()) return std::numeric_limits<double>::infinity();
    if (!waiting_ || runtime.time.frameCount < waitUntilFrame_) return 0;
    return std::max(0.0, waitUntilTime_ - runtime.time.unscaledTime);
}

void InputScript::Update(Runtime& runtime, EventSystem& events,
                         const std::function<void(const std::string&)>& screenshot) {
    if (failed_) return;
    const Time& time = runtime.time;
    // In the background no frame runs and the game's clock stands still, so a wait there would
    // never end: it ends at once, as the time away is skipped by the game too.
    bool away = runtime.applicationPaused();
    if (waiting_) {
        if (!away && (time.unscaledTime + 1e-6 < waitUntilTime_ || time.frameCount < waitUntilFrame_)) return;
        waiting_ = false;
    }
    auto slot = [&](const Command& c) -> std::optional<Vec2> {
        int r = static_cast<int>(c.point.x), col = static_cast<int>(c.point.y);
        auto* locator = runtime.GetService<SlotLocator>();
        if (!locator || !locator->centre) {
            Fail(c, "there is no board to drag on", &events);
            return std::nullopt;
        }
        auto p = locator->centre(r, col);
        if (!p)
            Fail(c, "the board has no slot [" + std::to_string(r) + "," + std::to_string(col) + "]", &events);
        return p;
    };
    while (next_ < commands_.size() && !waiting_ && !failed_) {
        const Command& c = commands_[next_++];
        auto at = [&](Vec2 p) { return pixels_ ? p : ReferenceToScreen(runtime, p); };
        switch (c.op) {
            case Op::Wait:
                if (away) break;
                waiting_ = true;
                waitUntilTime_ = time.unscaledTime + c.amount;
                waitUntilFrame_ = 0;
                break;
            case Op::Frames:
                if (away) break;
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
                Node* n = FindActive(runtime, c.text);
                if (!n) {
                    Fail(c,
                         runtime.FindDeep(c.text) ? "\"" + c.text + "\" is hidden"
                                                  : "no object named \"" + c.text + "\"",
                         &events);
                    break;
                }
                last_ = n->localToWorld().Apply(n->rect().center());
                // The press lands on whatever is on top there: a dialog or panel over the object
                // would take it while the line reported success.
                if (Node* top = events.Raycast(last_);
                    top && !top->IsChildOf(n) && !n->IsChildOf(top) && TakesPointer(n)) {
                    Fail(c, "\"" + c.text + "\" is covered by \"" + top->name() + "\"", &events);
                    break;
                }
                events.QueuePointerDown(last_);
                break;
            }
            case Op::PressSlot:
                if (auto p = slot(c)) {
                    last_ = *p;
                    events.QueuePointerDown(last_);
                }
                break;
            case Op::MoveSlot:
                if (auto p = slot(c)) {
                    last_ = *p;
                    events.QueuePointerMove(last_);
                }
                break;
            case Op::Release:
                events.QueuePointerUp(last_);
                break;
            case Op::ReleaseAt:
                last_ = at(c.point);
                events.QueuePointerUp(last_);
                break;
            case Op::Back:
                events.QueueKeyDown(KeyCode::Escape);
                events.QueueKeyUp(KeyCode::Escape);
                break;
            case Op::KeyDown:
                events.QueueKeyDown(static_cast<KeyCode>(static_cast<int>(c.amount)));
                break;
            case Op::KeyUp:
                events.QueueKeyUp(static_cast<KeyCode>(static_cast<int>(c.amount)));
                break;
            case Op::Pause:
            case Op::Resume:
                if (runtime.applicationPaused() != (c.op == Op::Pause))
                    runtime.SetApplicationPaused(c.op == Op::Pause);
                away = runtime.applicationPaused();
                break;
            case Op::Screenshot:
                if (screenshot) screenshot(c.text);
                // The picture is of this frame: what follows starts in the next one, or a tap right
                // after it would already show pressed.
                return;
            case Op::Units:
                pixels_ = c.text == "pixels";
                break;
            case Op::Mark:
                Debug::Log("mark " + c.text);
                break;
            case Op::Quit:
                quit_ = true;
                return;
        }
    }
}

// ---- recording

InputRecorder::InputRecorder(const std::filesystem::path& file, uint32_t seed)
    : file_(file), out_(file, std::ios::binary | std::ios::trunc) {
    // The stream stays in its failed state, and Line tests it, so a recorder without a file
    // ignores its events.
    if (!out_) {
        Debug::LogError("Cannot write the recording " + file.string() + ".");
        return;
    }
    // Parse drops the first line as a comment, and the seed comes next because it must stand
    // before any command.
    out_ << "# A session recorded by vimo; replay it with: vimo --seed " << seed << " --script "
         << file.filename().string() << "\nseed " << seed << "\n";
    out_.flush();
}

void InputRecorder::Line(long long frame, const std::string& command) {
    if (!out_ || finished_) return;
    if (pressed_) {
        // Anything but the pointer while it is held keeps the press as points, in order.
        gesture_.push_back({frame, command});
        if (command.rfind("move ", 0) != 0 && command.rfind("press ", 0) != 0) plain_ = true;
        return;
    }
    if (!pending_.empty() && frame != pendingFrame_) Flush();
    pendingFrame_ = frame;
    pending_.push_back(command);
}

void InputRecorder::Flush() {
    if (pending_.empty()) return;
    // After a group at frame 10, one at frame 15 is preceded by "frame 5". Groups with no frame
    // line between them are replayed in the same Update.
    if (pendingFrame_ > lastFrame_) out_ << "frame " << (pendingFrame_ - lastFrame_) << "\n";
    lastFrame_ = std::max(lastFrame_, pendingFrame_);
    for (const auto& l : pending_) out_ << l << "\n";
    pending_.clear();
    out_.flush();
}

namespace {
std::string SlotText(std::pair<int, int> s) {
    return std::to_string(s.first) + "," + std::to_string(s.second);
}
}  // namespace

void InputRecorder::PointerDown(long long frame, Vec2 p, const InputScript::PointerTarget& target) {
    if (pressed_) return;
    pressed_ = true;
    plain_ = false;
    gesture_.clear();
    Line(frame, "press " + Format(p));
    pressFrame_ = frame;
    pressName_ = target.name;
    path_.clear();
    if (target.slot) path_.push_back(*target.slot);
    offBoard_ = !target.slot;
    leftName_ = target.name.empty();
}

void InputRecorder::PointerMove(long long frame, Vec2 p, const InputScript::PointerTarget& target) {
    // A free pointer's moves are written too: they enter and leave objects as the pressed one's do.
    if (pressed_) {
        // The gaps between balls are crossed on the way: only the balls entered make the path.
        if (target.slot && (path_.empty() || *target.slot != path_.back())) path_.push_back(*target.slot);
        if (target.name != pressName_) leftName_ = true;
    }
    Line(frame, "move " + Format(p));
}

void InputRecorder::PointerUp(long long frame, Vec2 p, const InputScript::PointerTarget& target) {
    if (!pressed_) return;
    pressed_ = false;
    // A press is written by what it did, so that the replay finds the same ball or button on a
    // window of another shape: a path over balls as "drag", a ball or a named object tapped as
    // "tap". Only a press that neither describes is written as points.
    std::string semantic;
    long long takes = 0;  // frames the line plays: one per slot of a drag, one for a tap
    bool onLastSlot = target.slot && !path_.empty() && *target.slot == path_.back();
    if (!plain_ && !offBoard_ && onLastSlot && path_.size() >= 2) {
        semantic = "drag";
        for (auto s : path_) semantic += " " + SlotText(s);
        takes = static_cast<long long>(path_.size());
    } else if (!plain_ && !offBoard_ && onLastSlot && path_.size() == 1) {
        semantic = "tap " + SlotText(path_.front());
        takes = 1;
    } else if (!plain_ && !leftName_ && target.name == pressName_) {
        semantic = "tap " + pressName_;
        takes = 1;
    }
    auto lines = std::move(gesture_);
    gesture_.clear();
    if (semantic.empty()) {
        for (auto& [f, l] : lines) Line(f, l);
        Line(frame, "release " + Format(p));
        return;
    }
    Line(pressFrame_, semantic);
    Flush();
    lastFrame_ = std::max(lastFrame_, pressFrame_ + takes);
}

void InputRecorder::KeyDown(long long frame, KeyCode key) {
    Line(frame, std::string("keydown ") + InputScript::KeyName(key));
}

void InputRecorder::KeyUp(long long frame, KeyCode key) {
    Line(frame, std::string("keyup ") + InputScript::KeyName(key));
}

void InputRecorder::Pause(long long frame, bool paused) { Line(frame, paused ? "pause" : "resume"); }

void InputRecorder::Finish(long long frame) {
    if (!out_ || finished_) return;
    // What came in the frame the session ended in was never stepped, so it is not replayed.
    pending_.clear();
    Flush();
    // The session's last Step was frame - 1: the replay waits until then and ends after it.
    if (frame - 1 > lastFrame_) out_ << "frame " << (frame - 1 - lastFrame_) << "\n";
    out_ << "# end of the session\n";
    out_.flush();
    // From here on Line refuses events, so nothing can follow the closing comment, and a second
    // Finish does nothing.
    finished_ = true;
}

}  // namespace vimo
