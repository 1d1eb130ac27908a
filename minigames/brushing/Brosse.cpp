/*
 * Requests destruction of entering objects with the hair tag, effective at the frame's end.
 */
#include "minigames/brushing/Brosse.h"

#include "engine/physics/Collider.h"
#include "engine/world/World.h"

namespace salon {

void Brosse::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag(kHairTag)) engine::Destroy(other.GetObject());
}

}  // namespace salon
