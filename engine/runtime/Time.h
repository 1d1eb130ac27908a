#pragma once
// Frame timing of the running world, readable from game code.

namespace engine {

class Time {
 public:
  // Return the scaled time since last frame, in seconds.
  static float DeltaTime();
  // Return the scaled time since the world started, in seconds (the time of this frame).
  static float TimeSinceStart();
  // Return the same time as a double (for schedules).
  static double Now();
  // Return the fixed simulation step in seconds (a project setting).
  static float FixedDeltaTime();
  // Return the number of frames run so far (1 in the first frame).
  static long long FrameCount();
  // Return the time scale (1 is real speed).
  static float TimeScale();
};

}  // namespace engine
