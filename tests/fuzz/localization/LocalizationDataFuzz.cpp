// A language table from arbitrary bytes: Parse either returns items with string keys and values
// or says why not, and every value survives the layout QA stretcher.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "game/common/LocalizationData.h"
#include "game/common/LocalizationPseudo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto table =
        vimo::LocalizationData::Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!table) {
        if (error.empty()) std::abort();
        return 0;
    }
    std::unordered_set<std::string> keys;
    for (const auto& item : table->items) {
        if (!keys.insert(item.key).second) std::abort();  // a repeated key must have been refused
        (void)vimo::Pseudolocalize(item.value);
    }
    return 0;
}
