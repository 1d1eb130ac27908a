#include "singlecontroller/SingleControllerTypes.h"

#include "singlecontroller/fill_pourcent.h"

namespace salon {

void RegisterSingleControllerTypes() { engine::RegisterTypes<fill_pourcent>(); }

}  // namespace salon
