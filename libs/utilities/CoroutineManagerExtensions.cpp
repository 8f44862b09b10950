#include "libs/utilities/CoroutineManagerExtensions.h"

#include "engine/core/Runtime.h"
#include "libs/utilities/CoroutineManager.h"

namespace vimo {

namespace {
// A raw owner pointer can only be trusted up to "destroy requested"; callers that keep an owner
// across frames pass a Ref, which reads absent once the owner is gone.
Component* HostFor(Component* owner) {
    if (owner && owner->alive() && !owner->destroyRequested()) return owner;
    return CoroutineManager::Instance();
}
}  // namespace

RoutineHandle CoroutineManagerExtensions::StartCoroutine(Routine routine, Component* coroutineOwner) {
    Component* host = HostFor(coroutineOwner);
    if (!host) return {};
    return host->StartCoroutine(std::move(routine));
}

void CoroutineManagerExtensions::StopCoroutine(const RoutineHandle& coroutine, Component* coroutineOwner) {
    if (coroutineOwner && coroutineOwner->alive() && !coroutineOwner->destroyRequested()) {
        coroutineOwner->StopCoroutine(coroutine);
        return;
    }
    // The scheduler stops a routine by its handle whichever component hosts it, so there is no need
    // to create the shared host just to stop something (and while quitting there is none).
    if (Runtime* rt = Runtime::CurrentOrNull()) rt->StopRoutine(coroutine);
}

}  // namespace vimo
