/*
 * Finds the current runtime's attribution service; without a current runtime the result is null.
 */
#include "platform/attribution/AttributionPlatform.h"

#include "engine/core/Runtime.h"

namespace vimo::platform {

AttributionPlatform* AttributionPlatform::Current() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->GetService<AttributionPlatform>() : nullptr;
}

}  // namespace vimo::platform
