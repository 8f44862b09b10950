/*
 * Connects a component to its node and to the runtime, which holds the routines and delayed calls.
 * Requests are passed on with the component as their owner, and switching the component on or off
 * runs its enable hooks in matching pairs.
 */
#include "engine/core/Component.h"

#include "engine/core/TypeName.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"

namespace vimo {

Runtime& Component::runtime() const { return node_->runtime(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The new value is already stored here, so a component switched before Awake or under an
    // inactive node keeps it although no hook runs.
    if (!awoken_ || !node_ || !node_->activeInHierarchy() || destroyRequested()) return;
    if (on) {
        // Set before the hook: if OnEnable switches the component off again, the nested call sees
        // the flag and runs OnDisable.
        onEnableCalled_ = true;
        OnEnable();
    } else if (onEnableCalled_) {
        onEnableCalled_ = false;
        OnDisable();
    }
}

bool Component::isActiveAndEnabled() const { return enabled_ && node_ && node_->activeInHierarchy(); }

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!node_ || !node_->activeInHierarchy() || destroyRequested() || !alive()) {
        std::string name = node_ ? node_->name() : std::string("?");
        bool going = destroyRequested() || !alive() || (node_ && node_->destroyRequested());
        Debug::LogError("Coroutine couldn't be started because the game object '" + name +
                        (going ? "' is being destroyed!" : "' is inactive!"));
        return {};
    }
    return runtime().StartRoutine(this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    if (node_) runtime().StopRoutine(handle);
}

void Component::StopAllCoroutines() {
    if (node_) runtime().StopRoutinesOf(this);
}

void Component::InvokeImpl(std::string key, std::function<void()> fn, float delay, float repeat) {
    runtime().AddInvoke(this, std::move(key), std::move(fn), delay, repeat);
}

void Component::CancelInvokeImpl(const std::string& key) { runtime().CancelInvoke(this, key); }

bool Component::IsInvokingImpl(const std::string& key) const { return runtime().IsInvoking(this, key); }

// typeid on a polymorphic object gives its dynamic type, so a subclass logs its own name without
// an override.
std::string Component::TypeName() const { return ShortTypeName(typeid(*this)); }

}  // namespace vimo
