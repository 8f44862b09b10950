#pragma once
// Starting and stopping routines on an owner that may be gone. A routine belongs to its owner and
// ends with it; when the owner is absent or already destroyed, the shared CoroutineManager (made on
// demand) hosts it instead, so fire-and-forget work still runs.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace vimo {

class CoroutineManagerExtensions {
  public:
    // Returns an empty handle when nothing could host the routine (the app is quitting, or the owner
    // is alive but inactive, which the engine reports).
    static RoutineHandle StartCoroutine(Routine routine, Component* coroutineOwner);
    template <class T>
    static RoutineHandle StartCoroutine(Routine routine, const Ref<T>& coroutineOwner) {
        return StartCoroutine(std::move(routine), static_cast<Component*>(coroutineOwner.get()));
    }

    static void StopCoroutine(const RoutineHandle& coroutine, Component* coroutineOwner);
    template <class T>
    static void StopCoroutine(const RoutineHandle& coroutine, const Ref<T>& coroutineOwner) {
        StopCoroutine(coroutine, static_cast<Component*>(coroutineOwner.get()));
    }
};

}  // namespace vimo
