#pragma once
// Base of a component that has one instance placed in the scene and found when first asked for:
//
//     class FirebaseRemoteConfigController : public MonoSingleton<FirebaseRemoteConfigController> {...};
//     FirebaseRemoteConfigController::Instance()->...;
//
// It neither registers itself nor removes duplicates: Instance() takes the first one in the loaded
// scenes (inactive ones too) and remembers it until it is destroyed. Callers must tolerate an absent
// result. A subclass overriding Awake calls MonoSingleton<T>::Awake() first.
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeName.h"
#include "libs/utilities/StaticReset.h"

namespace vimo {

template <class T>
class MonoSingleton : public Component {
  public:
    // Scene data: keep the object when another scene loads.
    bool dontDestroyOnLoad = false;

    static T* Instance() {
        if (!_instance) CreateNewInstance();
        return _instance.get();
    }

    static void CreateNewInstance() {
        Runtime* rt = Runtime::CurrentOrNull();
        T* found = rt ? rt->FindObjectOfType<T>(true) : nullptr;
        _instance = found;
        if (!found) {
            Debug::LogError("The singleton object could not found! : " + ShortTypeName<T>());
            return;
        }
        ResetOnTeardown(s_resetRegistered, [] { _instance.reset(); });
    }

    void Awake() override {
        if (dontDestroyOnLoad) runtime().DontDestroyOnLoad(node());
    }

  protected:
    static inline Ref<T> _instance;

  private:
    static inline Runtime* s_resetRegistered = nullptr;
};

}  // namespace vimo
