/*
 * Finds the ad SDK serving the current runtime and gives each banner position a printable name.
 */
#include "platform/ads_admob/MobileAds.h"

#include "engine/core/Runtime.h"

namespace vimo::platform {

MobileAds* MobileAds::Current() {
    Runtime* rt = Runtime::CurrentOrNull();
    // Null without a runtime, so callers must check the result.
    return rt ? rt->GetService<MobileAds>() : nullptr;
}

const char* ToString(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "Top";
        case AdPosition::Bottom:
            return "Bottom";
        case AdPosition::TopLeft:
            return "TopLeft";
        case AdPosition::TopRight:
            return "TopRight";
        case AdPosition::BottomLeft:
            return "BottomLeft";
        case AdPosition::BottomRight:
            return "BottomRight";
        case AdPosition::Center:
            return "Center";
    }
    // Reached only by a value outside the enumerators, such as a cast 7.
    return "?";
}

}  // namespace vimo::platform
