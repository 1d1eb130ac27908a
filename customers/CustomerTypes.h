#pragma once
// Registration of the customers folder's component types, so content can name them.

namespace salon {

// Make the customer figure's components findable by name.
void RegisterCustomerTypes();

}  // namespace salon
