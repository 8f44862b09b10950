#pragma once
// What the game uses of the attribution platform: tracking one event by its token. Tracking throws
// (std::runtime_error) when the platform cannot take the event, and the caller then does not mark
// it as sent.
//
// The platform in use is a runtime service: AttributionPlatform::Current().
#include <string>

namespace vimo::platform {

class AttributionPlatform {
  public:
    virtual ~AttributionPlatform() = default;
    static AttributionPlatform* Current();

    virtual void TrackEvent(const std::string& token) = 0;
};

}  // namespace vimo::platform
