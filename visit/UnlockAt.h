#pragma once
// A piece of the salon's decor that comes with a level: its object shows
// only once the salon has reached `level` (it hides itself as the scene
// loads, before anything is drawn, so a locked piece never appears). Given
// `restyle`, an unlocked piece also gives every renderer under those objects
// that wears `from` the material `to` instead: a new colour for the chairs.

#include <memory>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/behaviour/Behaviour.h"

namespace salon {

class UnlockAt : public engine::Behaviour {
 public:
  int level = 2;
  std::vector<engine::Handle<engine::Object>> restyle;
  std::shared_ptr<engine::Material> from;
  std::shared_ptr<engine::Material> to;

  static void Declare(engine::Describe<UnlockAt>& d);
  // Hide the piece while locked; restyle once unlocked.
  void Awake() override;
};

}  // namespace salon
