#pragma once
// The one seedable random generator of the run: the running world's
// (engine/runtime/Services.h), which starts at the run's seed, so a seed makes
// a run repeatable and a new world starts afresh. Every call raises the
// engine error when no world is running.

#include <cstdint>

namespace engine {

class Random {
 public:
  // Reseed the running world's generator.
  static void Seed(uint64_t seed);
  // Return an integer in [a, b), b excluded; a when b <= a.
  static int Range(int a, int b);
  // Return a float in [a, b], both ends included.
  static float Range(float a, float b);
  // Return a float in [0, 1].
  static float Value();
};

}  // namespace engine
