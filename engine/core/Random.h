#pragma once
// The one source of randomness of a runtime. Same seed, same draws, on every platform: the
// generator is the standard 32-bit Mersenne Twister and the range mapping is our own (the
// standard distributions differ between library implementations).
#include <cstdint>
#include <random>

namespace vimo {

class Random {
  public:
    explicit Random(uint32_t seed = 5489u) : gen_(seed), seed_(seed) {}
    void Seed(uint32_t seed) {
        gen_.seed(seed);
        seed_ = seed;
    }
    uint32_t seed() const { return seed_; }

    // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
        return static_cast<int>(minInclusive + static_cast<int64_t>((Next() * span) >> 32));
    }
    // Float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive) {
        return minInclusive + (maxInclusive - minInclusive) * value();
    }
    // Float in [0, 1].
    float value() { return static_cast<float>(Next() / 4294967295.0); }
    uint32_t Next() { return static_cast<uint32_t>(gen_()); }

    // The current runtime's source.
    static Random& Current();

  private:
    std::mt19937 gen_;
    uint32_t seed_;
};

}  // namespace vimo
