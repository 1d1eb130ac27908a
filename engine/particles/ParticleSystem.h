#pragma once
// ParticleSystem: an emitter of small meshes. While playing it emits `rate`
// particles a second (plus `burst` at once when it starts) at its object's
// world position, each heading within `spread` degrees of the object's +z at
// `startSpeed`, falling under `gravity` (a multiple of 9.81 down) and living
// `lifetime` seconds. Particles live in world space and have the constant
// size `startSize`. Simulated at step 8 of the frame by the Particles service.
//
// Stop ends the emission; the particles in flight live out their lifetime.
// IsStopped becomes true once none is left. A system that is not looping
// stops emitting after `duration` seconds.

#include <cstdint>
#include <string>
#include <vector>

#include <memory>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/behaviour/Behaviour.h"

namespace engine {

struct Particle {
  Vec3 position{0, 0, 0};  // world space
  Vec3 velocity{0, 0, 0};
  float size = 1;
  float age = 0;       // seconds since emission
  float lifetime = 1;  // seconds it lives
};

class ParticleSystem : public Behaviour {
 public:
  bool playOnAwake = true;  // play whenever the behaviour is enabled on an active object
  bool looping = true;
  float duration = 5;    // seconds of emission when not looping
  float rate = 10;       // particles a second
  int burst = 0;         // particles emitted at once when play starts
  float lifetime = 1.5f;
  float startSpeed = 2;
  float startSize = 0.1f;
  float gravity = 0;     // multiple of 9.81 units/s^2 downwards
  float spread = 25;     // half-angle of the emission cone, degrees
  int maxParticles = 500;
  Color startColor = Color::White();
  // Resource paths of what particles are drawn with, until asset references exist.
  std::shared_ptr<Mesh> mesh;          // drawn for each particle
  std::shared_ptr<Material> material;  // the particles' material

  static void Declare(Describe<ParticleSystem>& d);

  // Start emitting (nothing when already playing).
  void Play();
  // Stop emitting; particles in flight live on.
  void Stop();
  // Remove every particle at once.
  void Clear();
  // Return whether the system is emitting (or, when not looping, still has its run to finish).
  bool IsPlaying() const { return playing_; }
  // Return whether it is not playing and no particle is left.
  bool IsStopped() const { return !playing_ && particles_.empty(); }
  // Return the number of live particles.
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  // Return the live particles, for the renderer.
  const std::vector<Particle>& LiveParticles() const { return particles_; }

  // Move the particles on by dt seconds and emit new ones (step 8).
  void Simulate(float dt);

  void OnEnable() override;
  void OnDisable() override;
  ~ParticleSystem() override;

 private:
  friend class Particles;
  void Emit(int count);
  float NextRandom();  // in [0, 1)

  std::vector<Particle> particles_;
  bool playing_ = false;
  double time_ = 0;        // since play started
  double pending_ = 0;     // fractional particles owed by the rate
  uint32_t random_ = 0;    // the emitter's own generator: particles never shift the game's random draws
  bool seeded_ = false;
  bool registered_ = false;
};

}  // namespace engine
