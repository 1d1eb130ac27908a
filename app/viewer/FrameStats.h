#pragma once
// Frame times: the last frames kept for the overlay, all of them for a measurement.

#include <cstddef>
#include <vector>

namespace salon::app::viewer {

class FrameStats {
 public:
  // Keep the last `capacity` frame times (0: keep every one).
  explicit FrameStats(size_t capacity = 240) : capacity_(capacity) {}

  // Record one frame's time in seconds.
  void Add(double seconds);
  // Return the number of frame times kept.
  size_t Count() const { return samples_.size(); }
  // Return the last frame time (0 before any).
  double Last() const { return last_; }
  // Return the mean of the kept frame times (0 before any).
  double Average() const;
  // Return the frame time that `fraction` (0..1) of the kept frames do not exceed (nearest rank).
  double Percentile(double fraction) const;
  // Return the longest kept frame time.
  double Max() const;

 private:
  size_t capacity_;
  std::vector<double> samples_;
  size_t next_ = 0;
  double last_ = 0;
};

// Pause and single step of the running game, as the overlay sets them (its
// time scale is the world's own, engine::Time::SetTimeScale).
struct TimeControls {
  bool paused = false;
  bool stepRequested = false;  // run one frame while paused
  double stepDelta = 1.0 / 60; // the delta of a single step

  // Return the delta to run the next frame with, or a negative number to run no frame (paused).
  double NextDelta(double measured);
};

}  // namespace salon::app::viewer
