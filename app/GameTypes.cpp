#include "app/GameTypes.h"

#include "core/CoreTypes.h"
#include "customers/CustomerTypes.h"
#include "singlecontroller/SingleControllerTypes.h"
#include "visit/VisitTypes.h"

namespace salon {

// One line per game folder with component types.
void RegisterGameTypes() {
  RegisterCoreTypes();
  RegisterCustomerTypes();
  RegisterVisitTypes();
  RegisterSingleControllerTypes();
}

}  // namespace salon
