/*
 * Recomputes the rotation from the two current positions at each update, carrying nothing over.
 */
#include "core/LookAt.h"

#include <glm/geometric.hpp>

#include "engine/math/Math.h"

namespace salon {

void LookAt::Declare(engine::Describe<LookAt>& d) { d.Name("LookAt").Field("target", &LookAt::target); }

void LookAt::Update() {
  if (!target) return;
  const engine::Vec3 to = target->Position() - GetObject().Position();
  // Closer than about 1e-5 units there is no usable direction, so the rotation stays.
  if (glm::dot(to, to) < 1e-10f) return;
  GetObject().SetRotation(engine::math::LookRotation(to));
}

}  // namespace salon
