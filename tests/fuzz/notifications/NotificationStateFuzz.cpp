// Any content of the notification layer's state file is either read or refused with a reason; what
// is read names only timers the layer could have started, and reads back the same once written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/notifications/DesktopNotifications.h"

using vimo::platform::DesktopNotifications;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto state = DesktopNotifications::ParseState(text, "vimo-notice", &error);
    if (!state) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (const auto& s : state->scheduled)
        if (!s.unit.empty() && !DesktopNotifications::IsOurUnit(s.unit, "vimo-notice")) std::abort();
    const std::string written = DesktopNotifications::WriteState(*state);
    auto again = DesktopNotifications::ParseState(written, "vimo-notice", &error);
    if (!again || DesktopNotifications::WriteState(*again) != written) std::abort();
    return 0;
}
