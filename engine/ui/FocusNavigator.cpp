#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

namespace vimo {

namespace {

constexpr int kRingCanvasOrder = 5000;  // over every other canvas, the dialogs of the platform too

bool HasClickHandler(const Node* n) {
    for (auto& c : n->components())
        if (!c->destroyRequested() && c->isActiveAndEnabled() && c->As<IPointerClickHandler>()) return true;
    return false;
}

// Enabled, interactable and clickable, wherever it is.
bool Operable(const Selectable* s) {
    return s && !s->destroyRequested() && s->isActiveAndEnabled() && s->IsInteractable() &&
           HasClickHandler(s->node());
}

Rect ScreenBoxOf(const Node* n) { return RectMask2D::ScreenBox(*n, n->localToWorld()); }
Vec2 CentreOf(const Node* n) { return n->localToWorld().Apply(n->rect().center()); }

// The nearest of `candidates` from `from` in `direction` (a unit vector, y up): ahead of it within
// about 60 degrees of the direction, and the more in line the better, so a row is kept when moving
// sideways and a column when moving up and down.
Selectable* Nearest(const std::vector<Selectable*>& candidates, const Selectable* from, Vec2 direction) {
    const Vec2 f = CentreOf(from->node());
    Selectable* best = nullptr;
    float bestCost = 0;
    for (Selectable* c : candidates) {
        if (c == from) continue;
        const Vec2 v = CentreOf(c->node()) - f;
        const float along = v.x * direction.x + v.y * direction.y;
        const float across = std::fabs(v.x * direction.y - v.y * direction.x);
        if (along < 1 || across > 2 * along) continue;  // behind, or far more sideways than ahead
        const float cost = along + 2 * across;
        if (!best || cost < bestCost) {
            best = c;
            bestCost = cost;
        }
    }
    return best;
}

}  // namespace

FocusNavigator::FocusNavigator(Runtime& runtime) : runtime_(runtime) {}
FocusNavigator::~FocusNavigator() = default;

FocusNavigator& FocusNavigator::Of(Runtime& runtime) {
    if (auto* f = runtime.GetService<FocusNavigator>()) return *f;
    EventSystem::Of(runtime);  // its input is read after it was applied
    auto* f = new FocusNavigator(runtime);
    runtime.SetService<FocusNavigator>(f);
    runtime.AddSystem(f);
    runtime.OnTeardown([f, rt = &runtime] {
        rt->RemoveSystem(f);
        rt->SetService<FocusNavigator>(nullptr);
        delete f;
    });
    return *f;
}

FocusNavigator* FocusNavigator::Find(Runtime& runtime) { return runtime.GetService<FocusNavigator>(); }

Selectable* FocusNavigator::focused() const {
    Selectable* s = focus_.get();
    return shown_ && IsPressable(s) ? s : nullptr;
}

bool FocusNavigator::IsPressable(const Selectable* s) const {
    if (!Operable(s)) return false;
    auto* events = EventSystem::Find(runtime_);
    return events && events->ClickTargetAt(CentreOf(s->node())) == s->node();
}

void FocusNavigator::Pressable(std::vector<Selectable*>& out) const {
    out.clear();
    auto* events = EventSystem::Find(runtime_);
    if (!events) return;
    for (Selectable* s : events->selectables())
        if (IsPressable(s)) out.push_back(s);
    // Reading order: by height, then the controls whose centres lie within half the height of a
    // row's first control make one row, left to right.
    struct Key {
        Selectable* s;
        Vec2 centre;
        float halfHeight;
        int row;
    };
    thread_local std::vector<Key> keys;
    keys.clear();
    for (Selectable* s : out) keys.push_back({s, CentreOf(s->node()), ScreenBoxOf(s->node()).height / 2, 0});
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& a, const Key& b) { return a.centre.y > b.centre.y; });
    int row = 0;
    for (size_t i = 0, start = 0; i < keys.size(); ++i) {
        if (keys[start].centre.y - keys[i].centre.y > std::max(keys[start].halfHeight, 1.f)) {
            ++row;
            start = i;
        }
        keys[i].row = row;
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.row != b.row ? a.row < b.row : a.centre.x < b.centre.x;
    });
    out.clear();
    for (const Key& k : keys) out.push_back(k.s);
}

bool FocusNavigator::Focus(Selectable* s) {
    if (!IsPressable(s)) return false;
    SetFocus(s);
    return true;
}

void FocusNavigator::Suggest(Selectable* s) {
    if (!s) return;
    const bool shown = shown_;
    SetFocus(s);
    shown_ = shown;
}

void FocusNavigator::SetFocus(Selectable* s) {
    if (Selectable* old = focus_.get(); old && old != s) {
        std::erase_if(history_, [old](const Ref<Selectable>& r) { return !r || r.get() == old; });
        history_.emplace_back(old);
        if (history_.size() > kHistory) history_.erase(history_.begin());
    }
    focus_ = s;
    shown_ = s != nullptr;
    handedBack_ = false;
}

void FocusNavigator::Hide() { shown_ = false; }

Selectable* FocusNavigator::Resolve(bool last) {
    if (!handedBack_) {
        if (IsPressable(focus_.get())) return focus_.get();
        for (auto it = history_.rbegin(); it != history_.rend(); ++it)
            if (IsPressable(it->get())) return it->get();
    }
    Pressable(scratch_);
    if (scratch_.empty()) return nullptr;
    return last ? scratch_.back() : scratch_.front();
}

void FocusNavigator::EarlyUpdate() {
    auto* events = EventSystem::Find(runtime_);
    if (!events) return;
    if (events->mouseDown()) Hide();  // the mouse or a finger took over
    // Whether the focused control is still there was settled when the ring was placed last frame;
    // a key checks again before it acts.
    tookKeys_ = shown_;
    const auto& keys = events->keysDownInOrder();
    for (size_t i = 0; i < keys.size(); ++i) HandleKey(keys[i], events->shiftHeldAt(i), *events);
}

void FocusNavigator::HandleKey(KeyCode key, bool shift, EventSystem&) {
    const bool deferring = deferKeys && deferKeys();
    Vec2 direction{};
    switch (key) {
        case KeyCode::UpArrow:
            direction = {0, 1};
            break;
        case KeyCode::DownArrow:
            direction = {0, -1};
            break;
        case KeyCode::LeftArrow:
            direction = {-1, 0};
            break;
        case KeyCode::RightArrow:
            direction = {1, 0};
            break;
        case KeyCode::Tab:
        case KeyCode::Return:
        case KeyCode::Space:
        case KeyCode::PageUp:
        case KeyCode::PageDown:
            break;
        default:
            return;
    }
    if (!shown_ || !IsPressable(focus_.get())) {
        // Only shows the ring; with another owner of the keys, only Tab brings it.
        if (deferring && key != KeyCode::Tab) return;
        if (Selectable* s = Resolve(shift)) {
            SetFocus(s);
            tookKeys_ = true;
        }
        return;
    }
    tookKeys_ = true;
    switch (key) {
        case KeyCode::Tab:
            Step(shift ? -1 : 1, deferring);
            break;
        case KeyCode::Return:
        case KeyCode::Space:
            Press(focus_.get());
            break;
        case KeyCode::PageUp:
            Page(-1);
            break;
        case KeyCode::PageDown:
            Page(1);
            break;
        default:
            Move(direction);
            break;
    }
}

void FocusNavigator::Step(int direction, bool deferring) {
    Pressable(scratch_);
    if (scratch_.empty()) return;
    const auto n = static_cast<long>(scratch_.size());
    const auto at = std::find(scratch_.begin(), scratch_.end(), focus_.get()) - scratch_.begin();
    long next = at + direction;
    if (next < 0 || next >= n) {
        if (deferring) {
            // Past the end: the keys go back to their other owner, and the next Tab starts the
            // round again from the first control (Shift+Tab from the last).
            Hide();
            handedBack_ = true;
            return;
        }
        next = (next + n) % n;
    }
    SetFocus(scratch_[static_cast<size_t>(next)]);
}

void FocusNavigator::Move(Vec2 direction) {
    Selectable* from = focus_.get();
    Pressable(scratch_);
    // In a scroll view the items out of sight count too; the one chosen is scrolled into view.
    ScrollRect* view = ScrollRect::Enclosing(from->node());
    if (view) {
        auto* events = EventSystem::Find(runtime_);
        for (Selectable* s : events->selectables())
            if (Operable(s) && s->node()->IsChildOf(view->content.get()) &&
                std::find(scratch_.begin(), scratch_.end(), s) == scratch_.end())
                scratch_.push_back(s);
    }
    Selectable* to = Nearest(scratch_, from, direction);
    if (!to) return;
    if (ScrollRect* inside = ScrollRect::Enclosing(to->node())) inside->ScrollIntoView(to->node());
    SetFocus(to);
}

void FocusNavigator::Page(int direction) {
    Selectable* from = focus_.get();
    ScrollRect* view = ScrollRect::Enclosing(from->node());
    if (!view) return;
    // The item a page further on (the window's height on screen), scrolled into view; already on
    // the last page, the last item (the first, paging up).
    const float page = ScreenBoxOf(view->node()).height;
    const Vec2 spot = CentreOf(from->node()) - Vec2{0, static_cast<float>(direction) * page};
    auto* events = EventSystem::Find(runtime_);
    Selectable *best = nullptr, *extreme = nullptr;
    float bestDistance = 0, extremeY = 0;
    for (Selectable* s : events->selectables()) {
        if (!Operable(s) || !s->node()->IsChildOf(view->content.get())) continue;
        const Vec2 c = CentreOf(s->node());
        const Vec2 d = c - spot;
        const float distance = d.x * d.x + d.y * d.y;
        if (!best || distance < bestDistance) {
            best = s;
            bestDistance = distance;
        }
        if (!extreme || static_cast<float>(direction) * (extremeY - c.y) > 0) {
            extreme = s;
            extremeY = c.y;
        }
    }
    if (best == from) best = extreme;
    if (!best) return;
    view->ScrollIntoView(best->node());
    SetFocus(best);
}

void FocusNavigator::Press(Selectable* s) {
    Node* n = s->node();
    PointerEventData e;
    e.pointerId = -3;  // neither the mouse nor a finger
    e.position = e.pressPosition = CentreOf(n);
    e.pointerPress = n;
    e.rawPointerPress = n;
    e.eligibleForClick = true;
    e.clickCount = 1;
    e.clickTime = runtime_.time.unscaledTime;
    // As the event system sends a click: to each enabled handler of the node, each checked again
    // just before its call since one may disable another.
    Ref<Component> found[8];
    size_t count = 0;
    for (auto& c : n->components())
        if (count < 8 && c->As<IPointerClickHandler>()) found[count++] = Ref<Component>(c.get());
    for (size_t i = 0; i < count; ++i) {
        Component* c = found[i].get();
        if (!c || c->destroyRequested() || !c->isActiveAndEnabled()) continue;
        c->As<IPointerClickHandler>()->OnPointerClick(e);
    }
}

void FocusNavigator::LateUpdate() { PlaceRing(); }

void FocusNavigator::PlaceRing() {
    Selectable* s = shown_ ? focus_.get() : nullptr;
    if (s && !IsPressable(s)) {
        Hide();  // gone, covered or out of sight: the next key brings the ring back
        s = nullptr;
    }
    if (!s) {
        if (Node* r = ring_.get(); r && r->activeSelf()) r->SetActive(false);
        return;
    }
    if (!ring_) {
        Canvas* c = Canvas::Create(runtime_, "FocusRingCanvas");
        c->sortingOrder = kRingCanvasOrder;
        runtime_.DontDestroyOnLoad(c->node());
        canvas_ = c->node();
        Node* ring = runtime_.CreateNode("FocusRing", c->node());
        // Two frames of four bars just outside the ring's rect: dark, then light over its inner half.
        const std::pair<float, Color> strokes[] = {{kRingOuter, Color::FromRGBA8(0x3c, 0x3a, 0x32)},
                                                   {kRingInner, Color::white()}};
        for (const auto& [width, colour] : strokes) {
            struct Bar {
                Vec2 anchorMin, anchorMax, pivot, size;
            };
            const Bar bars[] = {{{0, 1}, {1, 1}, {0.5f, 0}, {2 * width, width}},
                                {{0, 0}, {1, 0}, {0.5f, 1}, {2 * width, width}},
                                {{0, 0}, {0, 1}, {1, 0.5f}, {width, 0}},
                                {{1, 0}, {1, 1}, {0, 0.5f}, {width, 0}}};
            for (const Bar& b : bars) {
                Node* bar = runtime_.CreateNode("Stroke", ring);
                bar->anchorMin = b.anchorMin;
                bar->anchorMax = b.anchorMax;
                bar->pivot = b.pivot;
                bar->sizeDelta = b.size;
                bar->anchoredPosition = {0, 0};
                Image::AddDecoration(bar)->color = colour;
            }
        }
        ring_ = ring;
    }
    Node* ring = ring_.get();
    Node* canvas = canvas_.get();
    if (!ring || !canvas) return;
    const Rect box = ScreenBoxOf(s->node());
    const Mat2D toCanvas = canvas->worldToLocal();
    const Vec2 lo = toCanvas.Apply(box.min()), hi = toCanvas.Apply(box.max());
    ring->anchoredPosition = {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2};
    ring->sizeDelta = {std::fabs(hi.x - lo.x) + 2 * kRingGap, std::fabs(hi.y - lo.y) + 2 * kRingGap};
    if (!ring->activeSelf()) ring->SetActive(true);
}

}  // namespace vimo
