/*
 * Reloads the active scene by its build index, or by its name when the index is negative and so
 * cannot be used.
 */
#include "visit/VisitEnd.h"

#include "engine/world/World.h"

namespace salon {

void VisitEnd::Declare(engine::Describe<VisitEnd>& d) { d.Name("VisitEnd").Method("NextCustomer", &VisitEnd::NextCustomer); }

void VisitEnd::NextCustomer() {
  engine::World& w = engine::World::Current();
  const engine::Scene& s = w.ActiveScene();
  if (s.BuildIndex() >= 0) w.LoadScene(s.BuildIndex());
  else w.LoadScene(s.Name());
}

}  // namespace salon
