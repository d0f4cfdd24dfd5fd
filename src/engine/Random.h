#pragma once

#include <cstdint>
#include <random>

namespace engine {

// Seeded, deterministic random numbers: the same seed gives the same sequence on every machine.
class Random {
 public:
  explicit Random(std::uint32_t seed = 1) { InitState(seed); }
  void InitState(std::uint32_t seed) { engine_.seed(seed); }

  // An integer in [min, max): the upper end is excluded; `min` when the range is empty.
  int Range(int min, int max) {
    if (max <= min) return min;
    return min + static_cast<int>(Next() % static_cast<std::uint32_t>(max - min));
  }
  // A float in [min, max]: both ends included.
  float Range(float min, float max) { return min + (max - min) * value(); }
  // A float in [0, 1], both ends included.
  float value() { return static_cast<float>(Next()) / static_cast<float>(std::mt19937::max()); }

 private:
  std::uint32_t Next() { return static_cast<std::uint32_t>(engine_()); }
  std::mt19937 engine_;
};

}  // namespace engine
