#pragma once
// An attribution platform for tests: keeps the tokens it was given, or throws while `failing`.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/attribution/AttributionPlatform.h"

namespace vimo::platform {

class FakeAttributionPlatform : public AttributionPlatform {
  public:
    std::vector<std::string> tracked;
    bool failing = false;

    void TrackEvent(const std::string& token) override {
        if (failing) throw std::runtime_error("attribution platform refused " + token);
        tracked.push_back(token);
    }
};

}  // namespace vimo::platform
