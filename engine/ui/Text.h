#pragma once
// An interface text: content, colour, font size (canvas units), alignment in
// its rectangle and what happens to lines below the rectangle (truncated or
// drawn past it). Texts let taps through unless raycastTarget is set.

#include <string>

#include "engine/behaviour/Behaviour.h"

namespace engine {

// Where the text sits in its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// What happens to lines that do not fit the rectangle's height.
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Behaviour {
 public:
  std::string text;
  Color color = Color::Black();
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool raycastTarget = false;

  static void Declare(Describe<Text>& d);
};

// Return the name of an alignment ("MiddleCenter").
const char* ToString(TextAnchor a);
// Return the name of a wrap mode ("Truncate", "Overflow").
const char* ToString(VerticalWrapMode m);

namespace detail {
// Load an enumeration written by name; the names list the values in order.
template <class E, size_t N>
void LoadNamedEnum(E& v, JsonValue j, LoadContext& c, const char* const (&names)[N]) {
  std::string expected = "one of";
  for (size_t i = 0; i < N; ++i) expected += std::string(i ? ", \"" : " \"") + names[i] + "\"";
  if (!j.IsString()) c.Fail(expected);
  for (size_t i = 0; i < N; ++i)
    if (j.GetStringView() == names[i]) {
      v = static_cast<E>(i);
      return;
    }
  c.Fail(expected);
}
extern const char* const kTextAnchorNames[9];
extern const char* const kVerticalWrapModeNames[2];
}  // namespace detail

// Content names alignments and wrap modes by their names.
template <>
struct FieldTraits<TextAnchor> : detail::PlainCopy<TextAnchor> {
  static std::string Kind() { return "textAnchor"; }
  static nlohmann::json Save(const TextAnchor& v) { return ToString(v); }
  static void Load(TextAnchor& v, JsonValue j, LoadContext& c) { detail::LoadNamedEnum(v, j, c, detail::kTextAnchorNames); }
};

template <>
struct FieldTraits<VerticalWrapMode> : detail::PlainCopy<VerticalWrapMode> {
  static std::string Kind() { return "verticalWrapMode"; }
  static nlohmann::json Save(const VerticalWrapMode& v) { return ToString(v); }
  static void Load(VerticalWrapMode& v, JsonValue j, LoadContext& c) {
    detail::LoadNamedEnum(v, j, c, detail::kVerticalWrapModeNames);
  }
};

}  // namespace engine
