#pragma once
// The developer overlay (Dear ImGui), shown and hidden with F1: frame time,
// pause, single step and time scale; more panels (the scene inspector) are
// added by whoever owns the data they show. The windows start in one column
// down the left edge, each below the one before, so none covers another;
// they can be moved afterwards.

#include <functional>
#include <string>
#include <vector>

#include "app/viewer/FrameStats.h"
#include "app/viewer/Rect.h"

union SDL_Event;

namespace salon::app::viewer {

class Window;

class Overlay {
 public:
  // Set up ImGui on the window's GL context; raises ViewerError when it cannot.
  explicit Overlay(Window& window);
  ~Overlay();
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;

  // Return whether the overlay is shown.
  bool Visible() const { return visible_; }
  // Show or hide the overlay.
  void SetVisible(bool on) { visible_ = on; }
  // Pass an event to the overlay; return true when the game should not see it (F1, or ImGui wants it).
  bool HandleEvent(const SDL_Event& e);
  // Offer the running world's time scale (on by default; off for a recorded game, which runs at real speed).
  void SetTimeScaleShown(bool on) { timeScaleShown_ = on; }
  // Add a window drawn inside the overlay each frame with ImGui calls.
  void AddPanel(std::string title, std::function<void()> draw);
  // Draw the overlay over the bound framebuffer (nothing when hidden).
  void Draw(const FrameStats& stats, TimeControls& time);

  // Return where the last Draw put each window (the frame window, then the panels), in pixels from the top left.
  const std::vector<Rect>& WindowRects() const { return windowRects_; }

  // The key that shows and hides the overlay (an SDL_Keycode).
  static const int kToggleKey;
  // Frames ImGui needs to size its windows and show them (draw this many before a screenshot).
  static constexpr int kSettleFrames = 3;

 private:
  struct Panel {
    std::string title;
    std::function<void()> draw;
  };
  Window& window_;
  bool visible_ = false;
  bool timeScaleShown_ = true;
  int shownFrames_ = 0;  // frames drawn; the panels are laid out in a column until they have settled
  std::vector<Panel> panels_;
  std::vector<Rect> windowRects_;
};

}  // namespace salon::app::viewer
