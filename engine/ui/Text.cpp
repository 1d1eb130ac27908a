/*
 * Lists the text's fields for content and turns its two enumerations into names.
 */
#include "engine/ui/Text.h"

namespace engine {

namespace detail {
// Indexed by the enumerator's value, and LoadNamedEnum casts the index back, so the order must
// match TextAnchor: MiddleCenter is 4.
const char* const kTextAnchorNames[9] = {"UpperLeft",  "UpperCenter",  "UpperRight", "MiddleLeft", "MiddleCenter",
                                          "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
const char* const kVerticalWrapModeNames[2] = {"Truncate", "Overflow"};
}  // namespace detail

const char* ToString(TextAnchor a) {
  // As unsigned, a negative value becomes a large one, so the single comparison below covers both
  // ends.
  auto i = static_cast<unsigned>(a);
  return i < 9 ? detail::kTextAnchorNames[i] : "?";
}

const char* ToString(VerticalWrapMode m) {
  auto i = static_cast<unsigned>(m);
  return i < 2 ? detail::kVerticalWrapModeNames[i] : "?";
}

void Text::Declare(Describe<Text>& d) {
  d.Name("Text")
      .Field("text", &Text::text)
      .Field("color", &Text::color)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("verticalOverflow", &Text::verticalOverflow)
      .Field("raycastTarget", &Text::raycastTarget);
}

}  // namespace engine
