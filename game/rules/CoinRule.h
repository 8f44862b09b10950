#pragma once
// Which spawned balls carry a coin, fed by the CoinFrequency tunable. `spawnCounter` is the
// class-wide count of spawned balls after this one was counted. 0 gives no coin balls; a negative
// frequency acts like its absolute value (-1 puts a coin on every ball).
#include <cstdint>

namespace vimo {

constexpr bool BallCarriesCoin(int64_t spawnCounter, int32_t coinFrequency) {
    if (coinFrequency == 0) return false;
    const int64_t n = coinFrequency < 0 ? -static_cast<int64_t>(coinFrequency) : coinFrequency;
    return spawnCounter % n == 0;
}

}  // namespace vimo
