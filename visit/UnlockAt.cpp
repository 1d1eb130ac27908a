/*
 * Compares the salon's level with the piece's own once, in Awake, then either hides the object or
 * swaps shared materials slot by slot.
 */
#include "visit/UnlockAt.h"

#include "customers/Unlocks.h"
#include "engine/render/Renderer.h"

namespace salon {

void UnlockAt::Declare(engine::Describe<UnlockAt>& d) {
  d.Name("UnlockAt")
      .Field("level", &UnlockAt::level)
      .Field("restyle", &UnlockAt::restyle)
      .Field("from", &UnlockAt::from)
      .Field("to", &UnlockAt::to);
}

void UnlockAt::Awake() {
  if (Unlocks::Level() < level) {
    GetObject().SetActive(false);
    return;
  }
  // A null `to` would otherwise be written into the matching slots.
  if (!from || !to) return;
  for (auto& target : restyle)
    for (engine::Renderer* r : target->GetComponentsInChildren<engine::Renderer>(true))
      for (int slot = 0; slot < r->MaterialCount(); ++slot)
        if (r->GetSharedMaterial(slot) == from) r->SetSharedMaterial(to, slot);
}

}  // namespace salon
