/*
 * Registers the folder's behaviours with the engine through one type list, which a new component
 * type must join.
 */
#include "customers/CustomerTypes.h"

#include "customers/FaceRelay.h"
#include "customers/HairPlacer.h"
#include "customers/People.h"
#include "customers/PeopleAnim.h"
#include "customers/Unlocks.h"

namespace salon {

void RegisterCustomerTypes() { engine::RegisterTypes<People, HairPlacer, PeopleAnim, FaceRelay, Unlocks>(); }

}  // namespace salon
