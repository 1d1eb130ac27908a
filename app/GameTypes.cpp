/*
 * Calls each game folder's registration function in turn, core first, so that one call at start-up
 * covers them all. A new folder with component types needs its include and its call here, or its
 * types stay unregistered.
 */
#include "app/GameTypes.h"

#include "core/CoreTypes.h"
#include "customers/CustomerTypes.h"
#include "minigames/axe/AxeTypes.h"
#include "minigames/brushing/BrushingTypes.h"
#include "minigames/coloring/ColoringTypes.h"
#include "minigames/shave/ShaveTypes.h"
#include "minigames/slingshot/SlingshotTypes.h"
#include "minigames/topcut/TopCutTypes.h"
#include "singlecontroller/SingleControllerTypes.h"
#include "visit/VisitTypes.h"

namespace salon {

// One line per game folder with component types.
void RegisterGameTypes() {
  RegisterCoreTypes();
  RegisterCustomerTypes();
  RegisterVisitTypes();
  RegisterShaveTypes();
  RegisterTopCutTypes();
  RegisterColoringTypes();
  RegisterSingleControllerTypes();
  RegisterBrushingTypes();
  RegisterAxeTypes();
  RegisterSlingshotTypes();
}

}  // namespace salon
