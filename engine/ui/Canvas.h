#pragma once
// The root of an interface: its children are laid out in a rectangle that
// covers the whole screen, in canvas units scaled from the project's reference
// resolution (referenceWidth x referenceHeight) to the screen.
//
// A canvas nested inside another canvas's tree is laid out as an ordinary
// element of the outer one. A disabled canvas draws nothing and takes no taps.

#include <vector>

#include "engine/behaviour/Behaviour.h"

namespace engine {

class Canvas : public Behaviour {
 public:
  // How the scale follows the screen: 0 keeps the reference width, 1 the
  // reference height, values between blend the two (in log space).
  float matchWidthOrHeight = 0;
  // Canvases draw in ascending sorting order, equal orders in scene order.
  int sortingOrder = 0;

  Canvas();
  // Every canvas is in the list of All(): a copy would be one it never saw.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = default;
  ~Canvas() override;

  static void Declare(Describe<Canvas>& d);

  // Return every canvas that exists, in no order: those of every scene and of
  // templates, enabled or not (the interface's walks start here rather than
  // at every object of a scene).
  static const std::vector<Canvas*>& All();

  // Return the factor from canvas units to screen pixels.
  float ScaleFactor() const;
  // Return the canvas size in canvas units: the screen divided by the scale.
  Vec2 Size() const;

  // Start the interface event service of the world (taps on buttons).
  void Awake() override;
  // Clamp a loaded match into [0, 1].
  void OnFieldsApplied() override;
};

}  // namespace engine
