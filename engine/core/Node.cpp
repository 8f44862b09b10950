#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace vimo {

Node::Node(Runtime& runtime, std::string name) : runtime_(&runtime), name_(std::move(name)) {}

Node::~Node() {
    // Children first, then our components; the runtime forgets each component as it goes.
    children_.clear();
    for (auto& c : components_) runtime_->ReleaseComponent(c.get());
    components_.clear();
}

std::string Node::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

Node* Node::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return childPtrs_[static_cast<size_t>(index)];
}

void Node::RefreshChildPtrs() {
    childPtrs_.clear();
    for (auto& c : children_) childPtrs_.push_back(c.get());
}

int Node::GetSiblingIndex() const {
    const auto& siblings = parent_ ? parent_->childPtrs_ : runtime_->rootPtrs_;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

void Node::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : runtime_->roots_;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    auto self = std::move(*it);
    list.erase(it);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, std::move(self));
    if (parent_)
        parent_->RefreshChildPtrs();
    else
        runtime_->RefreshRootPtrs();
}

void Node::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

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

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

void Node::RefreshActive() {
    bool now = active_ && (!parent_ || parent_->inHierarchy_);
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
    auto owned = std::move(*it);
    children_.erase(it);
    RefreshChildPtrs();
    owned->parent_ = nullptr;
    owned->RefreshActive();
    return owned;
}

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
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        localScale = {ps.x ? worldScale.x / ps.x : 0, ps.y ? worldScale.y / ps.y : 0,
                      ps.z ? worldScale.z / ps.z : 0};
    }
    bool now = activeInHierarchy();
    if (was != now) PropagateActivation(now);
}

Rect Node::rect() const {
    Vec2 s = rectSize();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec2 Node::rectSize() const {
    Vec2 ps = parent_ ? parent_->rectSize() : Vec2{0, 0};
    return {ps.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
            ps.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

void Node::SetSizeWithCurrentAnchors(Vec2 size) {
    Vec2 ps = parent_ ? parent_->rectSize() : Vec2{0, 0};
    sizeDelta = {size.x - ps.x * (anchorMax.x - anchorMin.x), size.y - ps.y * (anchorMax.y - anchorMin.y)};
}

namespace {
Vec2 AnchorReference(const Node& n) {
    if (!n.parent()) return {0, 0};
    Rect pr = n.parent()->rect();
    Vec2 amin{pr.x + n.anchorMin.x * pr.width, pr.y + n.anchorMin.y * pr.height};
    Vec2 amax{pr.x + n.anchorMax.x * pr.width, pr.y + n.anchorMax.y * pr.height};
    return {Lerp(amin.x, amax.x, n.pivot.x), Lerp(amin.y, amax.y, n.pivot.y)};
}
}  // namespace

Vec3 Node::localPosition() const {
    Vec2 ref = AnchorReference(*this);
    return {ref.x + anchoredPosition.x, ref.y + anchoredPosition.y, positionZ};
}

void Node::setLocalPosition(Vec3 p) {
    Vec2 ref = AnchorReference(*this);
    anchoredPosition = {p.x - ref.x, p.y - ref.y};
    positionZ = p.z;
}

Mat2D Node::localToWorld() const {
    Vec3 lp = localPosition();
    Mat2D local = Mat2D::TRS({lp.x, lp.y}, localRotationZ, {localScale.x, localScale.y});
    return parent_ ? parent_->localToWorld() * local : local;
}

Vec3 Node::position() const {
    Vec2 p = parent_ ? parent_->localToWorld().Apply(localPosition().xy()) : localPosition().xy();
    float z = 0;
    for (const Node* n = this; n; n = n->parent_) z += n->positionZ;
    return {p.x, p.y, z};
}

void Node::setPosition(Vec3 p) {
    Vec2 local = parent_ ? parent_->worldToLocal().Apply(p.xy()) : p.xy();
    float parentZ = 0;
    for (const Node* n = parent_; n; n = n->parent_) parentZ += n->positionZ;
    setLocalPosition({local.x, local.y, p.z - parentZ});
}

Vec3 Node::lossyScale() const {
    Vec3 s = localScale;
    for (const Node* n = parent_; n; n = n->parent_)
        s = {s.x * n->localScale.x, s.y * n->localScale.y, s.z * n->localScale.z};
    return s;
}

void Node::GetWorldCorners(Vec2 out[4]) const {
    Rect r = rect();
    Mat2D m = localToWorld();
    out[0] = m.Apply({r.x, r.y});
    out[1] = m.Apply({r.x, r.y + r.height});
    out[2] = m.Apply({r.x + r.width, r.y + r.height});
    out[3] = m.Apply({r.x + r.width, r.y});
}

void Node::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->node_ = this;
    raw->typeIndex_ = detail::ComponentTypeIndex(typeid(*raw));
    components_.push_back(std::move(c));
    runtime_->QueueAwake(raw);
}

}  // namespace vimo
