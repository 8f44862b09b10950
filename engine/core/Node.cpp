/*
 * Keeps the scene tree and works out where its nodes sit. Children are owned through children_ and
 * mirrored as raw pointers in childPtrs_, so each edit of the list ends in a refresh of the
 * mirror. Moving or switching a node first updates the cached activity of its subtree and only
 * then tells the runtime, once, if the node's own state changed. Geometry is not cached: sizes and
 * matrices are derived from the root down whenever asked for, because a node's size and anchors
 * depend on its parent's size.
 */
#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace vimo {

Node::Node(Runtime& runtime, std::string name) : runtime_(&runtime), name_(std::move(name)) {}

Node::~Node() {
    // Children first, then our components; the runtime forgets each component as it goes.
    children_.clear();
    // Every component is released while all of them still exist; the clear below then destroys
    // them.
    for (auto& c : components_) runtime_->ReleaseComponent(c.get());
    components_.clear();
}

std::string Node::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

Node* Node::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return childPtrs_[static_cast<size_t>(index)];
}

// Must follow any change to children_, keeping both lists in the same order. It rewrites the
// vector that children() returns by reference, so a loop over children() must not re-parent or
// reorder those nodes.
void Node::RefreshChildPtrs() {
    ++runtime_->treeVersion_;
    childPtrs_.clear();
    for (auto& c : children_) childPtrs_.push_back(c.get());
}

int Node::GetSiblingIndex() const {
    const auto& siblings = parent_ ? parent_->childPtrs_ : runtime_->rootPtrs_;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    // -1 means that the owning list does not hold this node.
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

void Node::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : runtime_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    auto self = std::move(*it);
    list.erase(it);
    // Clamped after the removal, so the limit is the count of the other siblings: with A, B, C,
    // sending A to 1 << 30 gives index 2 and the order B, C, A.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, std::move(self));
    if (parent_)
        parent_->RefreshChildPtrs();
    else
        runtime_->RefreshRootPtrs();
}

void Node::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

// An empty path gives the node itself. "BG/Title" takes the first child named BG, then looks for
// Title only in there: a second BG is not tried if the first has no Title.
Node* Node::Find(std::string_view p) const {
    const Node* cur = this;
    while (!p.empty()) {
        auto slash = p.find('/');
        auto part = p.substr(0, slash);
        const Node* next = nullptr;
        for (auto* ch : cur->childPtrs_)
            if (ch->name_ == part) {
                next = ch;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        p = p.substr(slash + 1);
    }
    return const_cast<Node*>(cur);
}

Node* Node::FindDeep(std::string_view n) const {
    for (auto* ch : childPtrs_) {
        if (ch->name_ == n) return ch;
        if (auto* f = ch->FindDeep(n)) return f;
    }
    return nullptr;
}

// A node counts as its own descendant, which lets SetParent refuse the node itself as well as
// anything below it.
bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

void Node::RefreshActive() {
    bool now = active_ && (!parent_ || parent_->inHierarchy_);
    // Stopping here is enough: descendants depend on this value and their own flags, so an
    // unchanged value leaves them right.
    if (now == inHierarchy_) return;
    inHierarchy_ = now;
    for (auto& c : children_) c->RefreshActive();
}

void Node::SetActive(bool on) {
    if (active_ == on) return;
    bool was = activeInHierarchy();
    active_ = on;
    RefreshActive();
    bool now = activeInHierarchy();
    // Under an inactive parent only active_ changes and the runtime is not told.
    if (was != now) PropagateActivation(now);
}

void Node::PropagateActivation(bool nowActive) {
    if (nowActive)
        runtime_->NodeBecameActive(this);
    else
        runtime_->NodeBecameInactive(this);
}

std::unique_ptr<Node> Node::DetachChild(Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [child](auto& p) { return p.get() == child; });
    if (it == children_.end()) return nullptr;
    // Ownership is taken out before the erase, which would otherwise delete the node.
    auto owned = std::move(*it);
    children_.erase(it);
    RefreshChildPtrs();
    owned->parent_ = nullptr;
    owned->RefreshActive();
    return owned;
}

// A negative or too large index appends. The child's activity is worked out from its new parent,
// but telling the runtime is left to the caller.
void Node::AdoptChild(std::unique_ptr<Node> child, int index) {
    child->parent_ = this;
    child->RefreshActive();
    if (index < 0 || index > childCount())
        children_.push_back(std::move(child));
    else
        children_.insert(children_.begin() + index, std::move(child));
    RefreshChildPtrs();
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    bool was = activeInHierarchy();
    // World values are read before detaching, while the old parent chain still defines them.
    Vec3 worldPos = position();
    Vec3 worldScale = lossyScale();
    float worldRotation = 0;
    for (const Node* n = this; n; n = n->parent_) worldRotation += n->localRotationZ;
    std::unique_ptr<Node> self = parent_ ? parent_->DetachChild(this) : runtime_->TakeRoot(this);
    if (!self) return;
    if (newParent)
        newParent->AdoptChild(std::move(self));
    else
        runtime_->AdoptRoot(std::move(self));
    if (worldPositionStays) {
        float parentRotation = 0;
        for (const Node* n = parent_; n; n = n->parent_) parentRotation += n->localRotationZ;
        localRotationZ = worldRotation - parentRotation;
        setPosition(worldPos);
        // parent_ is the new parent by now. A world scale of 2 under a parent scale of 4 becomes
        // 0.5; an axis on which the parent's scale is zero gets 0 instead of a division by zero.
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        localScale = {ps.x ? worldScale.x / ps.x : 0, ps.y ? worldScale.y / ps.y : 0,
                      ps.z ? worldScale.z / ps.z : 0};
    }
    // Compared only after both steps: a detached node briefly counts as a root and may flip its
    // activity, which must not reach the runtime.
    bool now = activeInHierarchy();
    if (was != now) PropagateActivation(now);
}

namespace {
// What a node's size is inside a parent of size `ps` (a root's parent counts as size zero).
Vec2 SizeIn(const Node& n, Vec2 ps) {
    // With anchors 0 to 1 in a parent 800 wide, a sizeDelta of -40 gives 760; with equal anchors
    // the size is sizeDelta alone.
    return {ps.x * (n.anchorMax.x - n.anchorMin.x) + n.sizeDelta.x,
            ps.y * (n.anchorMax.y - n.anchorMin.y) + n.sizeDelta.y};
}

Rect RectOf(const Node& n, Vec2 s) { return {-n.pivot.x * s.x, -n.pivot.y * s.y, s.x, s.y}; }

// Where the anchors put the pivot inside a parent whose own size is `ps`.
Vec2 AnchorReference(const Node& n, Vec2 ps) {
    if (!n.parent()) return {0, 0};
    Rect pr = RectOf(*n.parent(), ps);
    Vec2 amin{pr.x + n.anchorMin.x * pr.width, pr.y + n.anchorMin.y * pr.height};
    Vec2 amax{pr.x + n.anchorMax.x * pr.width, pr.y + n.anchorMax.y * pr.height};
    // For a centred parent 800 wide, anchors 0.25 and 0.75 lie at -200 and 200; a pivot of 0.5
    // lands at 0, a pivot of 0 at -200.
    return {Lerp(amin.x, amax.x, n.pivot.x), Lerp(amin.y, amax.y, n.pivot.y)};
}

Vec2 ParentSize(const Node& n) { return n.parent() ? n.parent()->rectSize() : Vec2{0, 0}; }

// The node's world matrix and its size, from the root down in one pass: each level reuses the size
// its parent just worked out instead of walking up the chain again. The products are taken in the
// same order as parent-times-child from the top, so the result is the same to the bit.
Mat2D WorldAndSize(const Node& n, Vec2& size) {
    if (!n.parent()) {
        size = SizeIn(n, {0, 0});
        return n.LocalMatrixIn({0, 0});
    }
    Vec2 ps;
    Mat2D pm = WorldAndSize(*n.parent(), ps);
    size = SizeIn(n, ps);
    return pm * n.LocalMatrixIn(ps);
}
}  // namespace

Rect Node::rect() const { return RectOf(*this, rectSize()); }

Vec2 Node::rectSize() const { return SizeIn(*this, ParentSize(*this)); }

Vec2 Node::rectSizeIn(Vec2 parentSize) const { return SizeIn(*this, parentSize); }

void Node::SetSizeWithCurrentAnchors(Vec2 size) {
    Vec2 ps = ParentSize(*this);
    // SizeIn solved for sizeDelta, so the anchors stay as they are.
    sizeDelta = {size.x - ps.x * (anchorMax.x - anchorMin.x), size.y - ps.y * (anchorMax.y - anchorMin.y)};
}

Vec3 Node::localPosition() const { return localPositionIn(ParentSize(*this)); }

Vec3 Node::localPositionIn(Vec2 parentSize) const {
    Vec2 ref = AnchorReference(*this, parentSize);
    return {ref.x + anchoredPosition.x, ref.y + anchoredPosition.y, positionZ};
}

Mat2D Node::LocalMatrixIn(Vec2 parentSize) const {
    Vec3 p = localPositionIn(parentSize);
    return Mat2D::TRS({p.x, p.y}, localRotationZ, {localScale.x, localScale.y});
}

void Node::setLocalPosition(Vec3 p) {
    // Undoes localPositionIn: the anchor reference is subtracted, leaving the offset that gives p
    // under the present anchors and parent size.
    Vec2 ref = AnchorReference(*this, ParentSize(*this));
    anchoredPosition = {p.x - ref.x, p.y - ref.y};
    positionZ = p.z;
}

Mat2D Node::localToWorld() const {
    Vec2 size;
    return WorldAndSize(*this, size);
}

Vec3 Node::position() const {
    Vec2 p;
    if (parent_) {
        Vec2 ps;
        Mat2D pm = WorldAndSize(*parent_, ps);
        // The pivot is the local origin, so the node's own rotation and scale cannot move it and
        // the parent's matrix suffices.
        p = pm.Apply(localPositionIn(ps).xy());
    } else {
        p = localPositionIn({0, 0}).xy();
    }
    float z = 0;
    // Depth is a plain sum up the chain, untouched by scale; setPosition subtracts the parents'
    // share to match.
    for (const Node* n = this; n; n = n->parent_) z += n->positionZ;
    return {p.x, p.y, z};
}

void Node::setPosition(Vec3 p) {
    Vec2 local = parent_ ? parent_->worldToLocal().Apply(p.xy()) : p.xy();
    float parentZ = 0;
    for (const Node* n = parent_; n; n = n->parent_) parentZ += n->positionZ;
    setLocalPosition({local.x, local.y, p.z - parentZ});
}

// Multiplies scales axis by axis and ignores rotation.
Vec3 Node::lossyScale() const {
    Vec3 s = localScale;
    for (const Node* n = parent_; n; n = n->parent_)
        s = {s.x * n->localScale.x, s.y * n->localScale.y, s.z * n->localScale.z};
    return s;
}

void Node::GetWorldCorners(Vec2 out[4]) const {
    Vec2 size;
    Mat2D m = WorldAndSize(*this, size);
    Rect r = RectOf(*this, size);
    out[0] = m.Apply({r.x, r.y});
    out[1] = m.Apply({r.x, r.y + r.height});
    out[2] = m.Apply({r.x + r.width, r.y + r.height});
    out[3] = m.Apply({r.x + r.width, r.y});
}

void Node::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->node_ = this;
    // typeid on the object gives its dynamic type, which As() needs for its table. It and node_
    // are set before the component is queued for Awake.
    raw->typeIndex_ = detail::ComponentTypeIndex(typeid(*raw));
    ++runtime_->treeVersion_;
    components_.push_back(std::move(c));
    runtime_->QueueAwake(raw);
}

}  // namespace vimo
