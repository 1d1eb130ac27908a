#include "engine/runtime/Random.h"

#include "engine/runtime/Services.h"

namespace engine {

namespace {
// The running world's generator (raises the engine error without one).
std::mt19937_64& Gen() { return Services::Current().RandomGenerator(); }
}  // namespace

void Random::Seed(uint64_t seed) { Services::Current().SeedRandom(seed); }

int Random::Range(int a, int b) {
  if (b <= a) return a;
  // Own mapping rather than std distributions, so runs repeat across standard libraries.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
  return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(Gen()() % span));
}

float Random::Range(float a, float b) {
  // 24 random bits over 2^24 - 1 steps: both ends reachable.
  double u = static_cast<double>(Gen()() >> 40) / static_cast<double>((1u << 24) - 1);
  return static_cast<float>(a + (b - a) * u);
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace engine
