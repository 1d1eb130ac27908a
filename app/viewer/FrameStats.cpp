/*
 * Keeps frame times in seconds, summarises them on request, and turns the pause and step flags
 * into the game's next delta.
 */
#include "app/viewer/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace salon::app::viewer {

void FrameStats::Add(double seconds) {
  last_ = seconds;
  if (capacity_ == 0 || samples_.size() < capacity_) {
    samples_.push_back(seconds);
    return;
  }
  // Once full, next_ is the oldest sample; the buffer is then out of time order, so last_ is kept
  // apart.
  samples_[next_] = seconds;
  next_ = (next_ + 1) % capacity_;
}

double FrameStats::Average() const {
  if (samples_.empty()) return 0;
  return std::accumulate(samples_.begin(), samples_.end(), 0.0) / static_cast<double>(samples_.size());
}

double FrameStats::Percentile(double fraction) const {
  if (samples_.empty()) return 0;
  std::vector<double> sorted = samples_;
  std::sort(sorted.begin(), sorted.end());
  // Ranks count from 1: 0.95 of 10 samples gives 9.5, rank 10, index 9.
  const double rank = std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(sorted.size()));
  const size_t i = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
  return sorted[std::min(i, sorted.size() - 1)];
}

double FrameStats::Max() const {
  return samples_.empty() ? 0 : *std::max_element(samples_.begin(), samples_.end());
}

double TimeControls::NextDelta(double measured) {
  if (!paused) return measured;
  if (!stepRequested) return -1;
  // Cleared so one request runs one frame.
  stepRequested = false;
  return stepDelta;
}

}  // namespace salon::app::viewer
