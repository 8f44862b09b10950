/*
 * Finds the current runtime's social service, or null when no runtime exists.
 */
#include "platform/social/SocialPlatform.h"

#include "engine/core/Runtime.h"

namespace vimo::platform {

SocialPlatform* SocialPlatform::Current() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->GetService<SocialPlatform>() : nullptr;
}

}  // namespace vimo::platform
