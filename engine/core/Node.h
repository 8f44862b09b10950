#pragma once
// A scene object: a rect transform, an active flag, children and components.
//
// Coordinates follow a component engine's user interface: y grows upwards; a node's rect has its
// pivot at its local origin; its position inside the parent is given by anchors (fractions of the
// parent's rect) plus anchoredPosition, and its size by the anchors' spread plus sizeDelta.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace vimo {

class Runtime;

class Node : public Object {
  public:
    Node(Runtime& runtime, std::string name);
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // ---- identity and hierarchy
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    std::string path() const;  // "Root/Child/Grandchild"
    Runtime& runtime() const { return *runtime_; }
    Node* parent() const { return parent_; }
    // Re-parents the node (nullptr: becomes a root). With worldPositionStays the world position, scale
    // and rotation are kept by adjusting the local values.
    void SetParent(Node* newParent, bool worldPositionStays = false);
    int childCount() const { return static_cast<int>(children_.size()); }
    Node* GetChild(int index) const;
    const std::vector<Node*>& children() const { return childPtrs_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Finds a descendant by a slash-separated path of names ("BG/Title"), inactive ones included.
    Node* Find(std::string_view path) const;
    // Finds the first descendant (depth first) with this name.
    Node* FindDeep(std::string_view name) const;
    bool IsChildOf(const Node* ancestor) const;

    // ---- activity
    bool activeSelf() const { return active_; }
    // Kept up to date as nodes are switched and moved: asked for every component of every frame.
    bool activeInHierarchy() const { return inHierarchy_; }
    void SetActive(bool on);
    // True while the runtime runs this node's OnDisable/OnDestroy and frees it.
    bool destroyingNow() const { return destroyingNow_; }

    // ---- rect transform
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    float positionZ = 0;
    Vec3 localScale{1, 1, 1};
    float localRotationZ = 0;  // degrees, counter-clockwise

    // The node's rect in its own local space (pivot at the origin).
    Rect rect() const;
    Vec2 rectSize() const;
    // The same for a parent whose rect size the caller already knows (a walk down the tree): no walk
    // up the parents. localPositionIn and LocalMatrixIn likewise.
    Vec2 rectSizeIn(Vec2 parentSize) const;
    void SetSizeWithCurrentAnchors(Vec2 size);
    // Position of the pivot in the parent's local space.
    Vec3 localPosition() const;
    Vec3 localPositionIn(Vec2 parentSize) const;
    // The node's own transform: its local space to its parent's.
    Mat2D LocalMatrixIn(Vec2 parentSize) const;
    void setLocalPosition(Vec3 p);
    // World space: the root canvas maps reference units to screen pixels, so world = screen pixels.
    Vec3 position() const;
    void setPosition(Vec3 p);
    Vec3 lossyScale() const;
    Mat2D localToWorld() const;
    Mat2D worldToLocal() const { return localToWorld().Inverse(); }
    // The four corners of the rect in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vec2 out[4]) const;

    // ---- components
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        raw->frameCalls_ = FrameCalls<T>();
        Attach(std::move(c));
        return raw;
    }
    // Bit 1: T overrides Update somewhere below Component; bit 2: FixedUpdate. A member pointer
    // names the class that last declared the function.
    template <class T>
    static constexpr uint8_t FrameCalls() {
        return (std::is_same_v<decltype(&T::Update), void (Component::*)()> ? 0 : 1) |
               (std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()> ? 0 : 2);
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = c->template As<T>(); t && !c->destroyRequested()) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* ch : childPtrs_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = c->template As<T>(); t && !c->destroyRequested()) out.push_back(t);
        for (auto* ch : childPtrs_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Marks the node as kept when another scene loads (only meaningful for root nodes).
    bool dontDestroyOnLoad = false;

  private:
    friend class Runtime;
    friend class Component;

    void Attach(std::unique_ptr<Component> c);
    void PropagateActivation(bool nowActive);
    // Works out activeInHierarchy again after active_ or parent_ changed, and for the subtree
    // below when it changed.
    void RefreshActive();
    void RefreshChildPtrs();
    std::unique_ptr<Node> DetachChild(Node* child);
    void AdoptChild(std::unique_ptr<Node> child, int index = -1);

    Runtime* runtime_;
    std::string name_;
    Node* parent_ = nullptr;
    bool active_ = true;
    bool inHierarchy_ = true;  // active_ here and on every ancestor
    bool destroyingNow_ = false;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<Node*> childPtrs_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return node_ ? node_->GetComponent<T>() : nullptr;
}

// Original-to-copy mapping built while a subtree is copied. Kept sorted by original in a plain
// vector, which the runtime reuses from one copy to the next, so copying a prefab does not
// allocate a hash node per object.
class CloneMap {
  public:
    void Clear() { pairs_.clear(); }
    void Add(const Object* from, Object* to) {
        size_t i = IndexOf(from);
        if (i < pairs_.size() && pairs_[i].first == from)
            pairs_[i].second = to;
        else
            pairs_.insert(pairs_.begin() + static_cast<std::ptrdiff_t>(i), {from, to});
    }
    template <class T>
    T* Map(T* original) const {
        size_t i = IndexOf(original);
        return i < pairs_.size() && pairs_[i].first == original ? static_cast<T*>(pairs_[i].second)
                                                                : original;
    }

  private:
    using Pair = std::pair<const Object*, Object*>;
    size_t IndexOf(const Object* from) const {
        auto it = std::lower_bound(pairs_.begin(), pairs_.end(), from, [](const Pair& p, const Object* key) {
            return std::less<const Object*>{}(p.first, key);
        });
        return static_cast<size_t>(it - pairs_.begin());
    }
    std::vector<Pair> pairs_;
};

}  // namespace vimo
