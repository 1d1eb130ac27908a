#pragma once
// Pointer input, frame step 2: the primary pointer (mouse button 0 or a
// finger) is sampled once per frame; game code reads that sample all frame.
//
// Positions are pixels, origin at the bottom left of the screen, y up.
// Pointer events come from a queue (tests, bots, the viewer's mouse) and from
// attached sources (a scripted timeline, app/InputScript.h). Each
// frame takes the pending moves and at most one press or release; a later
// press or release waits for the next frame, so a tap always shows game code
// its press and its release in two different frames and none is lost.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/Math.h"
#include "engine/runtime/System.h"

namespace engine {

struct PointerEvent {
  enum class Kind { Press, Move, Release };
  Kind kind;
  // Where it happens; a release without one happens where the pointer is.
  std::optional<Vec2> position;
};

// Something that drives the pointer: polled at every sample.
class PointerSource {
 public:
  virtual ~PointerSource() = default;
  // Append, in order, the events due by game time `now` (seconds).
  virtual void Poll(Services& services, double now, std::vector<PointerEvent>& out) = 0;
};

// The service behind engine::Input.
class InputSystem : public System {
 public:
  // Queue a press at `p`: seen at the next frame's sample.
  void PressAt(Vec2 p);
  // Queue a move to `p`: seen at the next frame's sample.
  void MoveTo(Vec2 p);
  // Queue a release where the pointer is: seen at the next frame's sample.
  void Release();
  // Queue a press and a release at `p` (seen over the next two samples).
  void TapAt(Vec2 p);
  // Attach a source of pointer events, polled at each sample after the queue.
  void AddSource(std::unique_ptr<PointerSource> source);

  // Set how a world point becomes a screen point (the main camera); nullopt: not on screen.
  void SetWorldToScreen(std::function<std::optional<Vec2>(Vec3)> fn) { worldToScreen_ = std::move(fn); }
  // Return a world point on screen, or nullopt when nothing projects it.
  std::optional<Vec2> WorldToScreen(Vec3 p) const;

  // Return whether the pointer went down in this frame.
  bool Pressed() const { return pressed_; }
  // Return whether the pointer is down.
  bool Held() const { return held_; }
  // Return whether the pointer went up in this frame.
  bool Released() const { return released_; }
  // Return the pointer position in pixels.
  Vec2 Position() const { return position_; }

  // Take this frame's sample from the queue and the sources.
  void SampleInput(Services& services) override;

 private:
  std::deque<PointerEvent> pending_;
  std::vector<std::unique_ptr<PointerSource>> sources_;
  std::function<std::optional<Vec2>(Vec3)> worldToScreen_;
  bool pressed_ = false, held_ = false, released_ = false;
  Vec2 position_{0, 0};
};

// Game-facing queries of the current world's pointer. Only button 0 (the
// primary pointer) exists; other buttons read as never pressed.
class Input {
 public:
  // Return whether the button went down in this frame.
  static bool GetMouseButtonDown(int button);
  // Return whether the button is held.
  static bool GetMouseButton(int button);
  // Return whether the button went up in this frame.
  static bool GetMouseButtonUp(int button);
  // Return the pointer position in pixels (origin bottom left, y up), z 0.
  static Vec3 MousePosition();
};

}  // namespace engine
