/*
 * Looks up the consent platform registered with the current runtime, giving null when there is no
 * runtime, and turns consent statuses into text.
 */
#include "platform/consent/ConsentPlatform.h"

#include "engine/core/Runtime.h"

namespace vimo::platform {

ConsentPlatform* ConsentPlatform::Current() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->GetService<ConsentPlatform>() : nullptr;
}

const char* ToString(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "Unknown";
        case ConsentStatus::NotRequired:
            return "NotRequired";
        case ConsentStatus::Required:
            return "Required";
        case ConsentStatus::Obtained:
            return "Obtained";
    }
    // Reached only by a number outside 0 to 3 cast to the enum.
    return "?";
}

}  // namespace vimo::platform
