#pragma once
// Ends a visit: the next customer comes with a new load of the salon scene.
// Called by the customer's decline animation once they have left, and by the
// end menu's button.

#include "engine/behaviour/Behaviour.h"

namespace salon {

class VisitEnd : public engine::Behaviour {
 public:
  static void Declare(engine::Describe<VisitEnd>& d);
  // Load the current scene again.
  void NextCustomer();
};

}  // namespace salon
