/*
 * Ties a cleanup callback to the current runtime's teardown, using a caller-owned slot to detect
 * repeats.
 */
#include "libs/utilities/StaticReset.h"

#include "engine/core/Runtime.h"

namespace vimo {

void ResetOnTeardown(Runtime*& registeredWith, std::function<void()> reset) {
    Runtime* rt = Runtime::CurrentOrNull();
    if (!rt || registeredWith == rt) return;
    registeredWith = rt;
    // The slot is captured by reference, so it must outlive the runtime, as a static member does.
    rt->OnTeardown([&registeredWith, reset = std::move(reset)] {
        reset();
        registeredWith = nullptr;
    });
}

}  // namespace vimo
