#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Screen.h"
#include "engine/runtime/Services.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {
// Never destroyed: canvases held by statics may outlive any static list.
std::vector<Canvas*>& Existing() {
  static auto* all = new std::vector<Canvas*>;
  return *all;
}
}  // namespace

Canvas::Canvas() { Existing().push_back(this); }

Canvas::~Canvas() {
  auto& all = Existing();
  auto it = std::find(all.begin(), all.end(), this);
  *it = all.back();
  all.pop_back();
}

const std::vector<Canvas*>& Canvas::All() { return Existing(); }

void Canvas::Declare(Describe<Canvas>& d) {
  d.Name("Canvas").Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight).Field("sortingOrder", &Canvas::sortingOrder);
}

float Canvas::ScaleFactor() const {
  const ProjectSettings& s = Services::Current().Settings();
  if (!(s.referenceWidth > 0) || !(s.referenceHeight > 0)) return 1;
  // Blending in log space makes a screen twice as wide and half as tall come
  // out at scale 1 with a match of 0.5, whatever the reference.
  float lw = std::log2(static_cast<float>(Screen::Width()) / s.referenceWidth);
  float lh = std::log2(static_cast<float>(Screen::Height()) / s.referenceHeight);
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(lw + (lh - lw) * m);
}

Vec2 Canvas::Size() const {
  float k = ScaleFactor();
  return {static_cast<float>(Screen::Width()) / k, static_cast<float>(Screen::Height()) / k};
}

void Canvas::Awake() { Services::Current().Service<EventSystem>(); }

void Canvas::OnFieldsApplied() {
  matchWidthOrHeight = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
}

}  // namespace engine
