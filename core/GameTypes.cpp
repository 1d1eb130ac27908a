#include "core/GameTypes.h"

#include "engine/reflect/Describe.h"

namespace salon {

void RegisterGameTypes() {}

}  // namespace salon
