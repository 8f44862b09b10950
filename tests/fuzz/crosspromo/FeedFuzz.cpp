// Any bytes as a downloaded feed: the reader never fails, every game it keeps has a plain video file
// name under the video base, it keeps no more games than announced, and the rotation stays in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/crosspromo/CrossPromoFeed.h"

using namespace vimo::crosspromo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view base = "https://cdn.example/cross/video/";
    FeedParse f = ParseFeed(text, base);
    if (!f.read && !f.games.empty()) std::abort();
    if (f.games.size() > static_cast<size_t>(f.announced)) std::abort();
    for (const FeedGame& g : f.games) {
        if (!IsPlainFileName(g.videoFileName)) std::abort();
        if (g.videoClipRemoteURL.compare(0, base.size(), base) != 0) std::abort();
        if (g.name.empty() || g.androidAppBundleID.empty()) std::abort();
        for (std::string_view s : {std::string_view(g.name), std::string_view(g.androidAppBundleID)})
            if (s.find_first_of("\r\n") != std::string_view::npos) std::abort();
    }
    int index = 0;
    for (size_t i = 0; i < f.games.size() + 2; ++i) {
        index = NextShowIndex(index, f.games.size());
        if (index < 0 || (!f.games.empty() && static_cast<size_t>(index) >= f.games.size())) std::abort();
    }
    return 0;
}
