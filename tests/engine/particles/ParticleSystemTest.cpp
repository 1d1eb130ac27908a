/*
 * Runs particle emitters inside a real world, stepped in frames of 0.05 s, and checks their
 * counts, motion and play state. The fixture's rate of 20 a second makes one particle per frame,
 * and its lifetime of 1 s spans 20 frames, so expected counts follow from the number of frames
 * run. Tests that start playback by hand set their fields first, since a burst appears as soon as
 * Play is called.
 */
#include "engine/particles/ParticleSystem.h"

#include <gtest/gtest.h>

#include "engine/particles/Particles.h"
#include "engine/runtime/Random.h"
#include "engine/world/World.h"

using namespace engine;

namespace {

class ParticleSystemTest : public ::testing::Test {
 protected:
  // The object is inactive while the component is added and set up, because activation is what
  // starts play on awake; otherwise it could start before playOnAwake is assigned.
  ParticleSystem& Emitter(bool playOnAwake = true) {
    Object& o = world.ActiveScene().CreateObject("emitter");
    o.SetActive(false);
    auto& p = o.AddComponent<ParticleSystem>();
    p.playOnAwake = playOnAwake;
    p.rate = 20;
    p.lifetime = 1;
    p.spread = 0;
    o.SetActive(true);
    return p;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(0.05);
  }
  World world;
};

TEST_F(ParticleSystemTest, PlaysOnAwakeEmitsAtItsRateAndStopsAfterTheLastParticle) {
  ParticleSystem& p = Emitter();
  EXPECT_TRUE(p.IsPlaying());
  EXPECT_FALSE(p.IsStopped());
  Frames(10);  // half a second at 20 a second
  EXPECT_EQ(p.ParticleCount(), 10);
  Frames(20);  // lifetime 1 s: births and deaths balance
  EXPECT_EQ(p.ParticleCount(), 20);
  p.Stop();
  EXPECT_FALSE(p.IsPlaying());
  EXPECT_FALSE(p.IsStopped()) << "particles in flight live on";
  // The youngest particle can live about 20 frames after Stop. Ten frames leave some alive, and
  // the 11 after that bring the total to 21, one past the lifetime.
  Frames(10);
  EXPECT_GT(p.ParticleCount(), 0);
  Frames(11);
  EXPECT_EQ(p.ParticleCount(), 0);
  EXPECT_TRUE(p.IsStopped());
  p.Play();
  EXPECT_TRUE(p.IsPlaying());
}

TEST_F(ParticleSystemTest, WithoutPlayOnAwakeItWaitsForPlay) {
  ParticleSystem& p = Emitter(false);
  Frames(5);
  EXPECT_TRUE(p.IsStopped());
  EXPECT_EQ(p.ParticleCount(), 0);
  // Play is reached by its name through the object, without a reference to the component.
  p.GetObject().SendMessage("Play");
  Frames(5);
  EXPECT_TRUE(p.IsPlaying());
  EXPECT_EQ(p.ParticleCount(), 5);
}

TEST_F(ParticleSystemTest, ParticlesFlyAlongTheEmittersForwardFallAndKeepTheirStartSize) {
  ParticleSystem& p = Emitter(false);
  p.GetObject().SetPosition({1, 2, 3});
  p.GetObject().SetEulerAngles({0, 90, 0});  // +z turns to +x
  p.startSpeed = 4;
  p.startSize = 0.3f;
  p.gravity = 1;
  p.burst = 3;
  p.rate = 0;
  p.Play();
  ASSERT_EQ(p.ParticleCount(), 3);
  // At speed 4 for 0.2 s, x goes from 1 to 1.8. A gravity of 1 cannot mean one unit per second
  // squared, which would drop a particle only about 0.02, short of the 0.1 required below.
  Frames(4);  // 0.2 s
  for (const Particle& q : p.LiveParticles()) {
    EXPECT_NEAR(q.position.x, 1 + 4 * 0.2f, 1e-4f);
    EXPECT_NEAR(q.position.z, 3, 1e-4f);
    EXPECT_LT(q.position.y, 2 - 0.1f);
    EXPECT_EQ(q.size, 0.3f);
    EXPECT_NEAR(q.age, 0.2f, 1e-5f);
  }
}

TEST_F(ParticleSystemTest, ANonLoopingRunEmitsForItsDurationOnly) {
  ParticleSystem& p = Emitter(false);
  p.looping = false;
  p.duration = 0.5f;
  p.Play();
  // Twelve frames are 0.6 s: emission ended at 0.5 s with 10 born, and none has reached its 1 s
  // lifetime.
  Frames(12);
  EXPECT_EQ(p.ParticleCount(), 10) << "half a second at 20 a second, then no more";
  EXPECT_TRUE(p.IsPlaying()) << "until the last particle has gone";
  // Now 1.6 s in, past the 1.5 s by which the last particle must die.
  Frames(20);
  EXPECT_EQ(p.ParticleCount(), 0);
  EXPECT_TRUE(p.IsStopped()) << "ended by itself once its particles had gone";
}

TEST_F(ParticleSystemTest, TheCountIsCappedAndDeactivationClearsIt) {
  ParticleSystem& p = Emitter();
  p.maxParticles = 4;
  Frames(10);
  EXPECT_EQ(p.ParticleCount(), 4);
  p.GetObject().SetActive(false);
  EXPECT_EQ(p.ParticleCount(), 0);
  EXPECT_TRUE(p.IsStopped());
  // The world's shared particle service must drop them too, not just the emitter's own count.
  EXPECT_EQ(world.Service<Particles>().Count(), 0);
  p.GetObject().SetActive(true);
  EXPECT_TRUE(p.IsPlaying()) << "play on awake again";
}

TEST_F(ParticleSystemTest, EmittingDoesNotDrawFromTheGamesRandomGenerator) {
  Random::Seed(5);
  const float expected = Random::Value();
  Random::Seed(5);
  ParticleSystem& p = Emitter();
  // A nonzero spread gives particles varied directions, so emission has a use for random numbers;
  // the fixture's spread of 0 would make this a weaker check.
  p.spread = 45;
  Frames(10);
  EXPECT_EQ(Random::Value(), expected);
}

}  // namespace
