/*
 * Finds the reachability service of the current runtime, giving null when there is no runtime, and
 * turns the enum values into their names.
 */
#include "platform/reachability/Reachability.h"

#include "engine/core/Runtime.h"

namespace vimo::platform {

Reachability* Reachability::Current() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->GetService<Reachability>() : nullptr;
}

const char* ToString(NetworkReachability r) {
    switch (r) {
        case NetworkReachability::NotReachable:
            return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

}  // namespace vimo::platform
