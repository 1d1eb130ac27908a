#include "engine/content/RegisterEngineTypes.h"

#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"

namespace engine {

// Each engine folder with component types has one registration function
// (RegisterXTypes in engine/x/XTypes.h); add a new folder's here, one line each.
void RegisterEngineTypes() {
  RegisterRenderTypes();
  RegisterUiTypes();
}

}  // namespace engine
