// Any reply of the remote configuration address is either a map of texts or refused with a reason;
// every text it carries converts to a bool and an integer or fails with a message, and a converted
// integer is the low 32 bits of the 64-bit value the C library reads from the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "platform/remote_config/RemoteConfigPlatform.h"
#include "services/tunables/RemoteValueConversion.h"

namespace {
void CheckConversions(std::string_view text) {
    const auto b = vimo::ConvertRemoteBool(text);
    if (b.ok() == !b.error.empty()) std::abort();
    const auto wide = vimo::ParseRemoteInt64(text);
    const auto narrow = vimo::ConvertRemoteInt(text);
    if (wide.ok() != narrow.ok() || narrow.ok() == !narrow.error.empty()) std::abort();
    if (wide.ok()) {
        if (*narrow.value != static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(*wide.value))))
            std::abort();
        // The C library's own reading of the text, white space taken off, agrees.
        std::string_view s = text;
        while (!s.empty() && (s.front() == ' ' || (s.front() >= '\t' && s.front() <= '\r')))
            s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || (s.back() >= '\t' && s.back() <= '\r'))) s.remove_suffix(1);
        try {
            size_t used = 0;
            const long long v = std::stoll(std::string(s), &used, 10);
            if (used != s.size() || v != *wide.value) std::abort();
        } catch (const std::exception&) {
            std::abort();
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    CheckConversions(body);
    const auto doc = vimo::platform::ParseRemoteConfigDocument(body);
    if (!doc.values) {
        if (doc.error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    for (const auto& [key, value] : *doc.values) CheckConversions(value);
    return 0;
}
