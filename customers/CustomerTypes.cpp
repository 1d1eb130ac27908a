/*
 * Passes People, HairPlacer, PeopleAnim and FaceRelay to the engine's type registration in one
 * call.
 */
#include "customers/CustomerTypes.h"

#include "customers/FaceRelay.h"
#include "customers/HairPlacer.h"
#include "customers/People.h"
#include "customers/PeopleAnim.h"

namespace salon {

void RegisterCustomerTypes() { engine::RegisterTypes<People, HairPlacer, PeopleAnim, FaceRelay>(); }

}  // namespace salon
