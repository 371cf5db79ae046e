// A seedable random source. Integer ranges exclude the maximum; float ranges include it.
// Deterministic for a seed on a given build (the generator and the mapping are our own).
#pragma once
#include <cstdint>

namespace gw {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x9E3779B97F4A7C15ull) { setSeed(seed); }
  void setSeed(std::uint64_t seed) {
    state_ = seed ? seed : 0x9E3779B97F4A7C15ull;
    next();
  }
  std::uint64_t next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // [min, max) ; returns min when max <= min.
  int range(int min, int max) {
    if (max <= min) return min;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(next() % span));
  }
  // [0, 1]
  float value() { return static_cast<float>(next() >> 40) / static_cast<float>((1ull << 24) - 1); }
  // [min, max]
  float range(float min, float max) { return min + (max - min) * value(); }

 private:
  std::uint64_t state_ = 0;
};

}  // namespace gw
