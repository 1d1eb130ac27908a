/*
 * Hands RectTransform and Image to the type registry in one call.
 */
#include "engine/ui/UiTypes.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void RegisterUiTypes() { RegisterTypes<RectTransform, Image>(); }

}  // namespace engine
