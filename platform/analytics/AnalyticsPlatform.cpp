/*
 * Finds the analytics service of the current runtime, giving null when no runtime exists.
 */
#include "platform/analytics/AnalyticsPlatform.h"

#include "engine/core/Runtime.h"

namespace vimo::platform {

AnalyticsPlatform* AnalyticsPlatform::Current() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->GetService<AnalyticsPlatform>() : nullptr;
}

}  // namespace vimo::platform
