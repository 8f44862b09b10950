/*
 * Looks the service up on the current runtime, giving null without a runtime.
 */
#include "platform/games/GamesPlatform.h"

#include "engine/core/Runtime.h"

namespace vimo::platform {

GamesPlatform* GamesPlatform::Current() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->GetService<GamesPlatform>() : nullptr;
}

}  // namespace vimo::platform
