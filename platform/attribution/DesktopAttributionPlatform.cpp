/*
 * Records the token as an event name with empty parameters and turns a refusal into an exception.
 */
#include "platform/attribution/DesktopAttributionPlatform.h"

#include <stdexcept>

namespace vimo::platform {

void DesktopAttributionPlatform::TrackEvent(const std::string& token) {
    if (!log_.Record("attribution", token, nlohmann::json::object()))
        throw std::runtime_error("the attribution event " + token + " could not be queued");
}

}  // namespace vimo::platform
