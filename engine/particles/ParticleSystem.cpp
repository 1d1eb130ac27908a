#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/particles/Particles.h"
#include "engine/runtime/Services.h"

namespace engine {

namespace {
constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kGravity = 9.81f;
// One frame never emits more than this, whatever the rate and delta.
constexpr int kMaxEmitPerStep = 1000;
}  // namespace

void ParticleSystem::Declare(Describe<ParticleSystem>& d) {
  d.Name("ParticleSystem")
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("looping", &ParticleSystem::looping)
      .Field("duration", &ParticleSystem::duration)
      .Field("rate", &ParticleSystem::rate)
      .Field("burst", &ParticleSystem::burst)
      .Field("lifetime", &ParticleSystem::lifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("gravity", &ParticleSystem::gravity)
      .Field("spread", &ParticleSystem::spread)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("mesh", &ParticleSystem::mesh)
      .Field("material", &ParticleSystem::material)
      .Method("Play", &ParticleSystem::Play)
      .Method("Stop", &ParticleSystem::Stop)
      .Method("Clear", &ParticleSystem::Clear);
}

ParticleSystem::~ParticleSystem() {
  if (registered_ && Services::Exists())
    if (Particles* p = Services::Current().GetSystem<Particles>()) p->Remove(*this);
}

void ParticleSystem::OnEnable() {
  Particles& service = Services::Current().Service<Particles>();
  if (!seeded_) {
    seeded_ = true;
    random_ = service.NextSeed();
  }
  service.Add(*this);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  // An emitter that is switched off shows nothing; playOnAwake starts it afresh later.
  playing_ = false;
  particles_.clear();
  if (registered_ && Services::Exists())
    if (Particles* p = Services::Current().GetSystem<Particles>()) p->Remove(*this);
}

void ParticleSystem::Play() {
  if (playing_) return;
  playing_ = true;
  time_ = 0;
  pending_ = 0;
  if (burst > 0) Emit(burst);
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

float ParticleSystem::NextRandom() {
  // xorshift32: small, fast and the emitter's own.
  uint32_t x = random_ ? random_ : 0x9e3779b9u;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  random_ = x;
  return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Emit(int count) {
  const Object& o = GetObject();
  const Vec3 origin = o.Position();
  const Quat rot = o.Rotation();
  const float cone = std::clamp(spread, 0.0f, 180.0f) * kDeg2Rad;
  const int room = std::max(0, maxParticles - static_cast<int>(particles_.size()));
  count = std::min({count, room, kMaxEmitPerStep});
  for (int i = 0; i < count; ++i) {
    // A direction spread evenly over the spherical cap of the cone around +z.
    float cosTheta = 1.0f - NextRandom() * (1.0f - std::cos(cone));
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    float phi = NextRandom() * 6.2831853f;
    Vec3 dir(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
    Particle p;
    p.position = origin;
    p.velocity = rot * dir * startSpeed;
    p.size = startSize;
    p.lifetime = std::max(lifetime, 0.0f);
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  // Move and age what is in flight; drop what has lived out.
  const Vec3 g(0, -kGravity * gravity * dt, 0);
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity += g;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!playing_) return;
  const bool emitting = looping || time_ < duration;
  time_ += dt;
  if (emitting && rate > 0) {
    double span = looping ? dt : std::max(0.0, std::min<double>(dt, duration - (time_ - dt)));
    pending_ += rate * span;
    int n = static_cast<int>(std::floor(pending_));
    pending_ -= n;
    Emit(n);
  }
  // A run that is over ends once its last particle has gone.
  if (!looping && time_ >= duration && particles_.empty()) playing_ = false;
}

// ---- the service ------------------------------------------------------------------

void Particles::Add(ParticleSystem& p) {
  if (p.registered_) return;
  p.registered_ = true;
  systems_.push_back(&p);
}

void Particles::Remove(ParticleSystem& p) {
  if (!p.registered_) return;
  p.registered_ = false;
  std::erase(systems_, &p);
}

void Particles::Animate(Services&, float dt) {
  // Simulation calls no game code, so the list cannot change under the loop.
  for (ParticleSystem* p : systems_) p->Simulate(dt);
}

}  // namespace engine
