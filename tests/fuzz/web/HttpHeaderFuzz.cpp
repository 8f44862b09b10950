// A server's reply head, line by line as libcurl hands it to the client: status lines (a redirect
// chain or an interim 100 starts over), headers, continuation lines, blank lines, junk. Whatever
// arrives, every header kept has a token for a name (no blank, colon or control character), its
// value carries no surrounding blanks or line ends, a header can be found by its name in any case,
// and the error text of a failed reply is made without fault for any status code.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/services/HttpClient.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vimo;
    if (size < 2) return 0;
    // The first two bytes are the status code libcurl would report.
    const long status = data[0] * 256L + data[1] - 1000;
    const std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);

    std::string statusLine;
    HttpHeaders headers;
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        end = end == std::string_view::npos ? input.size() : end + 1;
        detail::ReadHeaderLine(input.substr(start, end - start), statusLine, headers);
        start = end;
    }
    for (const auto& [name, value] : headers.all()) {
        Check(!name.empty());
        for (char c : name) Check(c > 0x20 && c < 0x7f && c != ':' && c != '(' && c != '"');
        if (!value.empty()) Check(!Blank(value.front()) && !Blank(value.back()));
        std::string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        Check(headers.Get(upper).has_value());
    }
    const std::string text = detail::ProtocolErrorText(statusLine, status);
    Check(!text.empty());
    return 0;
}
