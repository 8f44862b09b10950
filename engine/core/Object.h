#pragma once
// Base of every scene object (nodes and components). A destroyed object reads as absent through
// Ref<T>, the way game code tests "is it still alive" before touching something it remembered.
#include <memory>
#include <string>

namespace vimo {

struct Liveness {
    bool alive = true;
};

class Object {
  public:
    Object() : life_(std::make_shared<Liveness>()) {}
    Object(const Object&) : life_(std::make_shared<Liveness>()) {}  // a copy is a new, live object
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { life_->alive = false; }

    bool alive() const { return life_->alive; }
    // True once Destroy() was called, even while the object still exists until the end of the frame.
    bool destroyRequested() const { return destroying_; }
    const std::shared_ptr<Liveness>& liveness() const { return life_; }

  protected:
    friend class Runtime;
    friend class Node;
    void MarkDestroyRequested() { destroying_ = true; }
    void MarkDead() { life_->alive = false; }

  private:
    std::shared_ptr<Liveness> life_;
    bool destroying_ = false;
};

// A weak reference: get() is null once the object has been destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}                                    // NOLINT
    Ref(T* p) : p_(p), life_(p ? p->liveness() : nullptr) {}  // NOLINT: converts like a pointer
    T* get() const { return life_ && life_->alive ? p_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() {
        p_ = nullptr;
        life_.reset();
    }

  private:
    T* p_ = nullptr;
    std::shared_ptr<Liveness> life_;
};

}  // namespace vimo
