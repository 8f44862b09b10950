#pragma once
// Base of a component that registers itself as the one instance when it wakes; a later one of the
// same type removes itself (the component only, its object stays):
//
//     class AdjustEventManager : public SingletonBehaviour<AdjustEventManager> {...};
//     if (auto* m = AdjustEventManager::instance.get()) m->...;
//
// A subclass overriding Awake calls SingletonBehaviour<T>::Awake() first and stops there when
// destroyRequested() is true afterwards.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "libs/utilities/StaticReset.h"

namespace vimo {

template <class T>
class SingletonBehaviour : public Component {
  public:
    // The registered instance; anyone may read or replace it. Reads absent once it is destroyed.
    static inline Ref<T> instance;

    void Awake() override {
        T* self = static_cast<T*>(this);
        if (instance && instance.get() != self) {
            runtime().Destroy(this);
            return;
        }
        instance = self;
        ResetOnTeardown(s_resetRegistered, [] { instance.reset(); });
    }

  private:
    static inline Runtime* s_resetRegistered = nullptr;
};

}  // namespace vimo
