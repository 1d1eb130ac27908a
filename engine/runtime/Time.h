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
  // Set the time scale of the running world from the next frame on (0 pauses;
  // negative counts as 0); raises the engine error when no world is running.
  static void SetTimeScale(float scale);
};

}  // namespace engine
