#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutController.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UITree.h"

namespace vimo {

namespace {

template <class I>
bool HasHandler(const Node* n) {
    for (auto& c : n->components())
        if (!c->destroyRequested() && c->isActiveAndEnabled() && c->template As<I>()) return true;
    return false;
}

// The node itself or its nearest ancestor with an enabled component implementing I.
template <class I>
Node* FindHandler(Node* n) {
    for (; n; n = n->parent())
        if (!n->destroyRequested() && HasHandler<I>(n)) return n;
    return nullptr;
}

// Calls `fn` on every enabled component of `n` that implements I. A handler may destroy or
// disable the others, so each is checked again just before its call.
template <class I, class F>
void Send(Node* n, F&& fn) {
    if (!n || !n->alive()) return;
    Ref<Component> found[8];
    size_t count = 0;
    for (auto& c : n->components())
        if (count < 8 && c->template As<I>()) found[count++] = Ref<Component>(c.get());
    for (size_t i = 0; i < count; ++i) {
        Component* c = found[i].get();
        if (!c || c->destroyRequested() || !c->isActiveAndEnabled()) continue;
        fn(*c->template As<I>());
    }
}

int Depth(const Node* n) {
    int d = 0;
    for (; n->parent(); n = n->parent()) ++d;
    return d;
}

}  // namespace

// What a raycast walks: the nodes of each root canvas in drawing order (depth first, sibling order),
// each with its parent's place and whether it carries a graphic at all. The list follows the tree's
// shape, which only changes through the runtime (runtime.treeVersion()), so it is built again only
// after a node or a component came, went or moved. Whatever can change without the runtime seeing it
// (active flags, raycastTarget, enabled, canvas groups, masks, transforms) is read at each raycast.
//
// A raycast goes from the top-most graphic down and stops at the first one that takes the pointer,
// so the answer is the one a walk over the whole tree would leave last. The transform of each node
// on the way is worked out once per raycast and shared by the graphics below it.
struct EventSystem::HitCache {
    struct Entry {
        Node* node;
        int parent;  // place of the parent in `entries`, -1 for the canvas's root
        bool hasGraphic;
    };
    struct Span {
        const Node* root;
        size_t from, to;
    };
    struct Open {
        uint64_t query = 0;   // the raycast that worked this out
        bool open = false;    // the pointer can reach this node and what lies below it
        size_t closedAt = 0;  // when not: the place of the highest node that shuts it out
        Mat2D matrix;         // the node's local space to screen pixels
        Vec2 size;            // the node's rect size
    };
    uint64_t version = ~uint64_t{0};
    uint64_t query = 0;
    std::vector<Entry> entries;
    std::vector<Span> spans;
    std::vector<Open> opens;

    void Sync(uint64_t treeVersion) {
        if (treeVersion == version) return;
        version = treeVersion;
        entries.clear();
        spans.clear();
    }

    void Collect(Node* n, int parent) {
        bool graphic = false;
        for (auto& c : n->components()) graphic = graphic || c->As<Graphic>() != nullptr;
        const int self = static_cast<int>(entries.size());
        entries.push_back({n, parent, graphic});
        for (Node* ch : n->children()) Collect(ch, self);
    }

    Span SpanOf(Node* root) {
        for (const Span& s : spans)
            if (s.root == root) return s;
        const size_t from = entries.size();
        Collect(root, -1);
        spans.push_back({root, from, entries.size()});
        if (opens.size() < entries.size()) opens.resize(entries.size());
        return spans.back();
    }

    // Whether the pointer at `p` can reach node i: it and every node above it up to the canvas are
    // active, block raycasts, are not scaled to nothing and do not mask `p` out.
    const Open& Reach(size_t i, Vec2 p) {
        Open& o = opens[i];
        if (o.query == query) return o;
        o.query = query;
        o.open = false;
        o.closedAt = i;
        const Entry& e = entries[i];
        Mat2D parent;
        Vec2 parentSize{0, 0};
        if (e.parent >= 0) {
            const Open& up = Reach(static_cast<size_t>(e.parent), p);
            if (!up.open) {
                o.closedAt = up.closedAt;
                return o;
            }
            parent = up.matrix;
            parentSize = up.size;
        }
        Node* n = e.node;
        if (!n->activeSelf() || n->destroyRequested()) return o;
        // The first live group and mask of the node, found in one look at its components.
        const CanvasGroup* group = nullptr;
        const RectMask2D* mask = nullptr;
        for (auto& c : n->components()) {
            if (c->destroyRequested()) continue;
            if (!group) group = c->As<CanvasGroup>();
            if (!mask) mask = c->As<RectMask2D>();
        }
        if (group && group->enabled() && !group->blocksRaycasts) return o;
        Mat2D m = parent * n->LocalMatrixIn(parentSize);
        float det = m.a * m.d - m.b * m.c;
        if (std::fabs(det) < 1e-12f) return o;  // scaled to nothing: neither it nor its children show
        // Outside a mask nothing of its subtree shows, so nothing there takes the pointer either.
        if (mask && mask->enabled() && !RectMask2D::ScreenBox(*n, m).Contains(p)) return o;
        o.matrix = m;
        o.size = n->rectSizeIn(parentSize);
        o.open = true;
        return o;
    }

    static bool Live(const Graphic* g) {
        return g && g->raycastTarget && g->enabled() && !g->destroyRequested();
    }

    // Whether node i has a graphic that may take the pointer at all, whatever the point.
    bool HasTarget(size_t i) const {
        for (auto& c : entries[i].node->components())
            if (Live(c->As<Graphic>())) return true;
        return false;
    }

    // Whether a graphic of node i, which the pointer can reach, holds `p`.
    bool Takes(size_t i, Vec2 p) {
        const Open& o = opens[i];
        Node* n = entries[i].node;
        const Vec2 local = o.matrix.Inverse().Apply(p);
        const Rect rect{-n->pivot.x * o.size.x, -n->pivot.y * o.size.y, o.size.x, o.size.y};
        for (auto& c : n->components())
            if (auto* g = c->As<Graphic>(); Live(g) && g->IsRaycastLocationValid(local, rect)) return true;
        return false;
    }
};

EventSystem::EventSystem(Runtime& runtime) : runtime_(runtime), hits_(std::make_unique<HitCache>()) {}
EventSystem::~EventSystem() = default;

// Creates the system on first use and ties its lifetime to the runtime. Teardown unhooks it before
// deleting it, so Find returns null afterwards rather than a dangling pointer.
EventSystem& EventSystem::Of(Runtime& runtime) {
    if (auto* es = runtime.GetService<EventSystem>()) return *es;
    auto* es = new EventSystem(runtime);
    runtime.SetService<EventSystem>(es);
    runtime.AddSystem(es);
    runtime.OnTeardown([es, rt = &runtime] {
        rt->RemoveSystem(es);
        rt->SetService<EventSystem>(nullptr);
        delete es;
    });
    return *es;
}

EventSystem* EventSystem::Find(Runtime& runtime) { return runtime.GetService<EventSystem>(); }

EventSystem* EventSystem::current() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? Find(*rt) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Queue

void EventSystem::QueuePointerDown(Vec2 s, int id) {
    queue_.push_back({EventType::Down, s, id, KeyCode::None});
}
void EventSystem::QueuePointerMove(Vec2 s, int id) {
    queue_.push_back({EventType::Move, s, id, KeyCode::None});
}
void EventSystem::QueuePointerUp(Vec2 s, int id) { queue_.push_back({EventType::Up, s, id, KeyCode::None}); }
void EventSystem::QueueKeyDown(KeyCode k) { queue_.push_back({EventType::KeyDown, {}, 0, k}); }
void EventSystem::QueueKeyUp(KeyCode k) { queue_.push_back({EventType::KeyUp, {}, 0, k}); }
void EventSystem::QueueScroll(Vec2 delta) {
    queue_.push_back({EventType::Scroll, delta, kMouse, KeyCode::None});
}

int EventSystem::touchCount() const {
    int n = static_cast<int>(fingers_.size());
    return multiTouchEnabled ? n : std::min(n, 1);
}

// ---------------------------------------------------------------------------------------------
// Frame

void EventSystem::EarlyUpdate() {
    keyDown_.fill(false);
    keyUp_.fill(false);
    keysDownInOrder_.clear();
    shiftAtDown_.clear();
    mouseDown_ = mouseUp_ = false;
    UpdateCanvasesAndLayouts();

    // Handlers may queue more input (a test helper, a script); that waits for the next frame.
    std::swap(queue_, processing_);
    for (const auto& e : processing_) {
        switch (e.type) {
            case EventType::Down:
                HandleDown(e.position, e.pointerId);
                break;
            case EventType::Move:
                HandleMove(e.position, e.pointerId);
                break;
            case EventType::Up:
                HandleUp(e.position, e.pointerId);
                break;
            case EventType::KeyDown:
                if (e.key != KeyCode::None && e.key != KeyCode::Count) {
                    keyDown_[Index(e.key)] = true;
                    keyHeld_[Index(e.key)] = true;
                    keysDownInOrder_.push_back(e.key);
                    shiftAtDown_.push_back(keyHeld_[Index(KeyCode::Shift)]);
                }
                break;
            case EventType::KeyUp:
                if (e.key != KeyCode::None && e.key != KeyCode::Count) {
                    keyUp_[Index(e.key)] = true;
                    keyHeld_[Index(e.key)] = false;
                }
                break;
            case EventType::Scroll:
                HandleScroll(e.position);
                break;
        }
    }
    processing_.clear();
}

void EventSystem::LateUpdate() {
    UpdateCanvasesAndLayouts();
    for (size_t i = 0; i < selectables_.size(); ++i) selectables_[i]->RefreshVisuals();
}

// ---------------------------------------------------------------------------------------------
// Pointer

Node* EventSystem::Raycast(Vec2 p) const {
    thread_local std::vector<Canvas*> canvases;
    UITree::RootCanvases(runtime_, canvases);
    HitCache& hits = *hits_;
    hits.Sync(runtime_.treeVersion());
    ++hits.query;
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        if (!(*c)->viewport().Contains(p)) continue;
        const HitCache::Span span = hits.SpanOf((*c)->node());
        for (size_t i = span.to; i-- > span.from;) {
            if (!hits.entries[i].hasGraphic || !hits.HasTarget(i)) continue;
            const HitCache::Open& o = hits.Reach(i, p);
            // A subtree is one run of the list: what is shut out here is shut out down to its top.
            if (!o.open)
                i = o.closedAt;
            else if (hits.Takes(i, p))
                return hits.entries[i].node;
        }
    }
    return nullptr;
}

Node* EventSystem::ClickTargetAt(Vec2 p) const { return FindHandler<IPointerClickHandler>(Raycast(p)); }

void EventSystem::HandleScroll(Vec2 delta) {
    Node* target = FindHandler<IScrollHandler>(Raycast(pointer_.position));
    pointer_.scrollDelta = delta;
    Send<IScrollHandler>(target, [this](IScrollHandler& h) { h.OnScroll(pointer_); });
    pointer_.scrollDelta = {};
}

// Moves the pointer and updates hover before any press or drag handler runs. delta covers just
// this step, so callers overwrite it when they need another span.
Node* EventSystem::MovePointer(Vec2 p) {
    pointer_.delta = p - pointer_.position;
    pointer_.position = p;
    mousePosition_ = p;
    Node* hit = Raycast(p);
    UpdateHover(hit);
    return hit;
}

// Compares the old and new chains from the hit node to its root, since ancestors count as hovered
// too. Going from button A to button B in one panel sends exit to A and enter to B; the panel is
// in both chains and hears nothing. A null hit empties the new chain, so whatever was hovered is
// left.
void EventSystem::UpdateHover(Node* hit) {
    chainScratch_.clear();
    for (Node* n = hit; n; n = n->parent()) chainScratch_.push_back(n);
    auto inOld = [this](Node* n) {
        return std::any_of(hovered_.begin(), hovered_.end(),
                           [n](const Ref<Node>& r) { return r.get() == n; });
    };
    auto old = hovered_;
    for (auto& r : old) {
        Node* n = r.get();
        if (n && std::find(chainScratch_.begin(), chainScratch_.end(), n) == chainScratch_.end())
            Send<IPointerExitHandler>(n, [this](IPointerExitHandler& h) { h.OnPointerExit(pointer_); });
    }
    // Set between the two loops: exit handlers still read the node being left, enter handlers the
    // new one.
    pointer_.pointerEnter = hit;
    for (Node* n : chainScratch_)
        if (!inOld(n))
            Send<IPointerEnterHandler>(n, [this](IPointerEnterHandler& h) { h.OnPointerEnter(pointer_); });
    hovered_.clear();
    for (Node* n : chainScratch_) hovered_.emplace_back(n);
}

void EventSystem::HandleDown(Vec2 p, int id) {
    // Ignored fingers are recorded too, because touchCount counts them.
    if (id != kMouse && std::find(fingers_.begin(), fingers_.end(), id) == fingers_.end())
        fingers_.push_back(id);
    if (pressedId_) return;  // one pointer: a second finger is ignored
    pressedId_ = id;
    pointer_.pointerId = id;
    Node* hit = MovePointer(p);
    pointer_.delta = {};
    pointer_.pressPosition = p;
    pointer_.pressed = true;
    pointer_.dragging = false;
    pointer_.eligibleForClick = true;
    pointer_.rawPointerPress = hit;
    Node* down = FindHandler<IPointerDownHandler>(hit);
    Node* click = FindHandler<IPointerClickHandler>(hit);
    // A down handler takes precedence. The click node is kept apart in clickCandidate_, as a down
    // handler nested inside a button would otherwise hide the button.
    pointer_.pointerPress = down ? down : click;
    pointer_.pointerDrag = FindHandler<IDragHandler>(hit);
    clickCandidate_ = click;
    mouseDown_ = true;
    Send<IPointerDownHandler>(down, [this](IPointerDownHandler& h) { h.OnPointerDown(pointer_); });
}

// Takes the smallest scale among active root canvases, so the step is fine enough for each of
// them; without one the scale is taken as 1.
float EventSystem::MoveStepPixels() const {
    float scale = 0;
    for (Canvas* c : canvases_)
        if (c->node() && !c->node()->parent() && c->isActiveAndEnabled())
            scale = scale > 0 ? std::min(scale, c->scaleFactor()) : c->scaleFactor();
    return kMoveStepUnits * (scale > 0 ? scale : 1.f);
}

void EventSystem::HandleMove(Vec2 p, int id) {
    if (pressedId_ ? id != *pressedId_ : id != kMouse) return;  // fingers only count while down
    // While pressed, walk the segment from where the pointer was, so every node between the two
    // points is entered and left as with a slower finger. A handler may destroy nodes on the way;
    // each sub-step raycasts afresh. The drag itself is one event per move (a slider changes once).
    Vec2 from = pointer_.position;
    if (pointer_.pressed) {
        Vec2 d = p - from;
        float length = std::sqrt(d.x * d.x + d.y * d.y);
        // A jump across a huge window must not stall the frame; the cap comes before the cast, which
        // a jump of 1e30 pixels (or an infinite one) would overflow.
        const float wanted = std::ceil(length / MoveStepPixels());
        int steps = wanted >= 1 && wanted <= 4096 ? static_cast<int>(wanted) : wanted > 4096 ? 4096 : 1;
        for (int i = 1; i < steps; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(steps);
            MovePointer({from.x + d.x * t, from.y + d.y * t});
        }
    }
    MovePointer(p);
    pointer_.delta = p - from;
    if (pointer_.pressed && (pointer_.delta.x != 0 || pointer_.delta.y != 0)) {
        if (Node* drag = pointer_.pointerDrag.get()) {
            pointer_.dragging = true;
            Send<IDragHandler>(drag, [this](IDragHandler& h) { h.OnDrag(pointer_); });
        }
    }
}

void EventSystem::HandleUp(Vec2 p, int id) {
    // Done before the early return, so fingers that never became the press are forgotten too.
    std::erase(fingers_, id);
    if (!pressedId_ || id != *pressedId_) return;
    // Brings hover and a final drag up to the release point before the up handlers run.
    HandleMove(p, id);
    Node* hit = pointer_.pointerEnter.get();
    mouseUp_ = true;
    // Goes to the node that took the press, even when the release is elsewhere.
    Send<IPointerUpHandler>(pointer_.pointerPress.get(),
                            [this](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
    Node* clickUnder = FindHandler<IPointerClickHandler>(hit);
    // Press and release must resolve to the same click handler node, so sliding between a button's
    // children still counts. A handler can cancel the click by clearing eligibleForClick.
    if (clickUnder && clickUnder == clickCandidate_.get() && pointer_.eligibleForClick) {
        double now = runtime_.time.unscaledTime;
        // After a pause, clicks at 10.0, 10.2 and 10.6 seconds count 1, 2, 1: each gap is measured
        // from the previous click.
        pointer_.clickCount = now - pointer_.clickTime < 0.3 ? pointer_.clickCount + 1 : 1;
        pointer_.clickTime = now;
        Send<IPointerClickHandler>(clickUnder,
                                   [this](IPointerClickHandler& h) { h.OnPointerClick(pointer_); });
    }
    // Cleared last, since up and click handlers may read this state; resetting pressedId_ lets the
    // next pointer press.
    pointer_.pressed = false;
    pointer_.dragging = false;
    pointer_.eligibleForClick = false;
    pointer_.pointerPress.reset();
    pointer_.rawPointerPress.reset();
    pointer_.pointerDrag.reset();
    clickCandidate_.reset();
    pressedId_.reset();
    if (id != kMouse) UpdateHover(nullptr);  // a lifted finger is over nothing
}

// ---------------------------------------------------------------------------------------------
// Registry and layouts

void EventSystem::Register(Canvas* c) {
    // Registering twice keeps one entry, so a canvas is not fitted twice per update. The
    // registries hold plain pointers, so a component must unregister before it is destroyed.
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}
void EventSystem::Unregister(Canvas* c) { std::erase(canvases_, c); }
void EventSystem::Register(LayoutController* l) {
    if (std::find(layouts_.begin(), layouts_.end(), l) == layouts_.end()) layouts_.push_back(l);
}
void EventSystem::Unregister(LayoutController* l) { std::erase(layouts_, l); }
void EventSystem::Register(Selectable* s) {
    if (std::find(selectables_.begin(), selectables_.end(), s) == selectables_.end())
        selectables_.push_back(s);
}
void EventSystem::Unregister(Selectable* s) { std::erase(selectables_, s); }

// Canvases are fitted first because layouts below them can depend on the canvas size. Nested
// canvases are skipped, as they have no screen fit of their own.
void EventSystem::UpdateCanvasesAndLayouts() {
    for (Canvas* c : canvases_)
        if (c->node() && !c->node()->parent()) c->Fit(screen.width, screen.height);
    RunLayouts(nullptr);
}

void EventSystem::RunLayouts(const Node* subtreeRoot) {
    // Parents before children, then by pass, else in the order the layouts were added. Sorting on
    // the whole key keeps that order without the buffer a stable sort allocates each frame.
    struct Key {
        int depth, pass;
        size_t order;
        LayoutController* layout;
    };
    thread_local std::vector<Key> keys;
    keys.clear();
    for (LayoutController* l : layouts_)
        if (l->isActiveAndEnabled() && (!subtreeRoot || l->node()->IsChildOf(subtreeRoot)))
            keys.push_back({Depth(l->node()), l->layoutPass(), keys.size(), l});
    // For example, depth 1 pass 5 runs before depth 2 pass 0, and equal pairs keep registration
    // order.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.pass != b.pass ? a.pass < b.pass : a.order < b.order;
    });
    layoutScratch_.clear();
    for (const Key& k : keys) layoutScratch_.push_back(k.layout);
    // Copied: a layout that wakes a new component must not invalidate the walk. One list per
    // nesting level (a layout may run the layouts of its subtree), kept for the next frame.
    thread_local std::deque<std::vector<LayoutController*>> runs;
    thread_local size_t nesting = 0;
    // A deque keeps references to its lists valid while a nested call appends one; a vector could
    // move the outer run.
    if (runs.size() <= nesting) runs.emplace_back();
    std::vector<LayoutController*>& run = runs[nesting];
    // From here on nested calls may reuse keys and layoutScratch_, because this level reads only
    // its own list.
    run.assign(layoutScratch_.begin(), layoutScratch_.end());
    ++nesting;
    for (LayoutController* l : run) l->SetLayout();
    --nesting;
}

}  // namespace vimo
