#pragma once
// UTF-8 <-> code points for the text services. Malformed bytes decode to U+FFFD one byte at a
// time, so a broken string still draws (with replacement marks) and never reads past its end.
#include <string>
#include <string_view>
#include <vector>

namespace vimo::utf8 {

struct Decoded {
    std::vector<char32_t> codepoints;
    std::vector<int> offsets;  // byte offset of each code point; one more entry: the total length
};

Decoded Decode(std::string_view text);
void Append(std::string& out, char32_t c);
std::string Encode(const char32_t* begin, const char32_t* end);

}  // namespace vimo::utf8
