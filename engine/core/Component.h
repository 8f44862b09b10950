#pragma once
// A behaviour attached to a Node. The runtime calls the lifecycle hooks the way a component engine
// does: Awake once when first active, OnEnable/OnDisable as it becomes (in)active, Start once before
// its first Update, Update every frame while active and enabled, OnDestroy when it goes.
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace vimo {

class Node;
class Runtime;
class CloneMap;

class Component : public Object {
  public:
    Component() = default;
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
    ~Component() override = default;

    Node* node() const { return node_; }
    Node* gameObject() const { return node_; }
    Runtime& runtime() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // A routine runs only while its node is active; starting one on an inactive node logs an error and
    // returns an empty handle. Deactivating the node or destroying the component stops its routines.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    // Delayed calls by member function, the engine's "invoke by name".
    template <class T>
    void Invoke(void (T::*method)(), float delaySeconds) {
        InvokeImpl(
            KeyOf(method), [this, method] { (static_cast<T*>(this)->*method)(); }, delaySeconds, -1);
    }
    template <class T>
    void InvokeRepeating(void (T::*method)(), float delaySeconds, float repeatSeconds) {
        InvokeImpl(
            KeyOf(method), [this, method] { (static_cast<T*>(this)->*method)(); }, delaySeconds,
            repeatSeconds);
    }
    template <class T>
    void CancelInvoke(void (T::*method)()) {
        CancelInvokeImpl(KeyOf(method));
    }
    void CancelInvoke() { CancelInvokeImpl({}); }
    template <class T>
    bool IsInvoking(void (T::*method)()) const {
        return IsInvokingImpl(KeyOf(method));
    }
    bool IsInvoking() const { return IsInvokingImpl({}); }

    template <class T>
    T* GetComponent() const;

    // This component as a T (its class, a base or another interface it implements), or null: what
    // dynamic_cast<T*>(this) answers, found by the component's type number (ComponentType.h).
    template <class T>
    T* As() {
        if constexpr (std::is_base_of_v<T, Component>) {
            return this;
        } else {
            if (typeIndex_ >= detail::kComponentTypeSlots) return dynamic_cast<T*>(this);
            std::atomic<int32_t>& slot = detail::gCastSlots<std::remove_cv_t<T>>[typeIndex_];
            int32_t v = slot.load(std::memory_order_relaxed);
            if (v == 0) {
                T* t = dynamic_cast<T*>(this);
                v = t ? static_cast<int32_t>(reinterpret_cast<const char*>(t) -
                                             reinterpret_cast<const char*>(this)) *
                                2 |
                            1
                      : 2;
                slot.store(v, std::memory_order_relaxed);
            }
            return (v & 1) ? reinterpret_cast<T*>(reinterpret_cast<char*>(this) + (v >> 1)) : nullptr;
        }
    }
    template <class T>
    const T* As() const {
        return const_cast<Component*>(this)->As<const T>();
    }

    // Copying a node copies the components that override this (a component type that derives from
    // Cloneable below does, by its copy constructor).
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }
    // After a copy, pointers into the original subtree are mapped to the copy's objects.
    virtual void RemapReferences(const CloneMap& /*map*/) {}

    // The component's type name for logs.
    virtual std::string TypeName() const;

  private:
    friend class Node;
    friend class Runtime;

    template <class M>
    static std::string KeyOf(M method) {
        std::string key(sizeof(M), '\0');
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }
    void InvokeImpl(std::string key, std::function<void()> fn, float delay, float repeat);
    void CancelInvokeImpl(const std::string& key);
    bool IsInvokingImpl(const std::string& key) const;

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;  // OnEnable has run without a matching OnDisable
    bool startQueued_ = false;     // waiting in the runtime's start queue
    long registryIndex_ = -1;      // place in the runtime's list of components
    long updateIndex_ = -1;        // place in the runtime's list of those with an Update
    long fixedIndex_ = -1;         // and of those with a FixedUpdate
    // Which of Update and FixedUpdate the component's type overrides (FrameCalls), so that the
    // frame's loops pass over the others; both when unknown.
    uint8_t frameCalls_ = 3;
    uint32_t typeIndex_ = detail::kNoComponentType;  // set when attached (ComponentType.h)
};

// A component type that is copied with its node, by its copy constructor:
//
//     class BoardItem : public Cloneable<BoardItem> { ... };
//     class Image : public Cloneable<Image, Graphic> { ... };     // over another component base
template <class Derived, class Base = Component>
class Cloneable : public Base {
  public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace vimo
