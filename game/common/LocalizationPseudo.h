#pragma once
// The layout QA language: an English text with its letters accented and padded to about 140 % of
// its length inside brackets, "[Ñéŵ Ĝáméé ļóŕéñ]". Placeholders ({0}), markup (<sprite=0>) and line
// breaks are kept as they are, so a pattern still formats and a tag still draws.
#include <string>
#include <string_view>

namespace vimo {

std::string Pseudolocalize(std::string_view english);

}  // namespace vimo
