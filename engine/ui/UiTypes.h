#pragma once
// Registration of the interface's component types, so content can name them.

namespace engine {

// Make RectTransform, Canvas, Image, Text, Slider and Button findable by name.
void RegisterUiTypes();

}  // namespace engine
