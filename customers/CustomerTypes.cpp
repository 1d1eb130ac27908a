#include "customers/CustomerTypes.h"

#include "customers/PeopleAnim.h"

namespace salon {

void RegisterCustomerTypes() { engine::RegisterTypes<PeopleAnim>(); }

}  // namespace salon
