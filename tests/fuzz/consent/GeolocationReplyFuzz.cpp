// Any reply of the geolocation service is either read into a country and a region or refused
// with a message; the region decision holds only for the two exact names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/consent/PeltaGdprUtilities.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto info = vimo::PeltaGdprUtilities::ParseIPInfo(body, &error);
    if (!info) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const bool custom = vimo::PeltaGdprUtilities::IsCustomRegion(*info);
    if (custom != (info->country == "US" && (info->region == "California" || info->region == "Virginia")))
        std::abort();
    return 0;
}
