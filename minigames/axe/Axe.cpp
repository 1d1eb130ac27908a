/*
 * Stay events do nothing until CutAxe::Update sets detectTrigger; clearing it after the hand-over
 * gives one cut per tap.
 */
#include "minigames/axe/Axe.h"

#include "engine/physics/Collider.h"
#include "minigames/axe/CutAxe.h"

namespace salon {

void Axe::OnTriggerStay(engine::Collider& other) {
  if (!detectTrigger) return;
  size = other.WorldBounds().size;
  pos = other.GetObject().Position();
  cutAxeRef->CutWithAxe(size, pos, engine::Handle<engine::Object>(other.GetObject()));
  detectTrigger = false;
}

}  // namespace salon
