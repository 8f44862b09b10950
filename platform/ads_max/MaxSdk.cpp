/*
 * Finds the ad SDK registered with the current runtime and names banner positions for the call
 * log. Nothing is cached, so each lookup sees the service set at that moment.
 */
#include "platform/ads_max/MaxSdk.h"

#include "engine/core/Runtime.h"

namespace vimo::platform {

MaxSdk* MaxSdk::Current() {
    Runtime* rt = Runtime::CurrentOrNull();
    // Null both when no runtime is current and when GetService() yields null, so callers must
    // check.
    return rt ? rt->GetService<MaxSdk>() : nullptr;
}

const char* ToString(MaxBannerPosition position) {
    switch (position) {
        case MaxBannerPosition::TopLeft:
            return "TopLeft";
        case MaxBannerPosition::TopCenter:
            return "TopCenter";
        case MaxBannerPosition::TopRight:
            return "TopRight";
        case MaxBannerPosition::Centered:
            return "Centered";
        case MaxBannerPosition::CenterLeft:
            return "CenterLeft";
        case MaxBannerPosition::CenterRight:
            return "CenterRight";
        case MaxBannerPosition::BottomLeft:
            return "BottomLeft";
        case MaxBannerPosition::BottomCenter:
            return "BottomCenter";
        case MaxBannerPosition::BottomRight:
            return "BottomRight";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "?";
}

}  // namespace vimo::platform
