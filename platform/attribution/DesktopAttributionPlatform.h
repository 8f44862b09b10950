#pragma once
// The desktop's attribution: a tracked event joins the analytics queue as kind "attribution" and
// is uploaded with the rest.
#include "platform/analytics/DesktopEventLog.h"
#include "platform/attribution/AttributionPlatform.h"

namespace vimo::platform {

class DesktopAttributionPlatform : public AttributionPlatform {
  public:
    explicit DesktopAttributionPlatform(DesktopEventLog& log) : log_(log) {}
    // Throws when the event could not be kept.
    void TrackEvent(const std::string& token) override;

  private:
    DesktopEventLog& log_;
};

}  // namespace vimo::platform
