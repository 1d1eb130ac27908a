#include "customers/People.h"

#include <memory>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Random.h"
#include "engine/world/World.h"

namespace salon {

namespace {

// Give every child of `hair` (each carries one mesh) the material `m`, shared.
void Recolour(engine::Object& hair, const std::shared_ptr<engine::Material>& m) {
  for (int i = 0; i < hair.ChildCount(); ++i) {
    engine::Object& piece = hair.GetChild(i);
    auto renderer = piece.GetComponent<engine::Renderer>();
    if (!renderer) throw engine::Error("the hair piece " + piece.Path() + " has no renderer to colour");
    renderer->SetMaterial(m);
  }
}

// Return whether every current colour in [0, m - 1) leaves a wanted colour to
// draw; without one the redraw below would never end.
bool EveryDrawLeavesAWantedColour(const std::vector<std::shared_ptr<engine::Material>>& mats) {
  const int m = static_cast<int>(mats.size());
  if (m < 2) return false;
  for (int b = 0; b < m - 1; ++b) {
    bool found = false;
    for (int f = 0; f < m && !found; ++f) found = f != b && !People::IsPlainColour(mats[static_cast<size_t>(f)]->Name());
    if (!found) return false;
  }
  return true;
}

}  // namespace

void People::Declare(engine::Describe<People>& d) {
  d.Name("People")
      .Field("hairDirectory", &People::hairDirectory)
      .Field("hairPreview", &People::hairPreview)
      .Field("goodCut", &People::goodCut);
}

bool People::IsPlainColour(const std::string& materialName) { return materialName == "noir" || materialName == "brun"; }

void People::Awake() {
  if (!hairDirectory) throw engine::Error("People on " + GetObject().Path() + ": hairDirectory is not set");
  auto hairs = engine::Resources::LoadAll<engine::Object>(kHairs);
  auto mats = engine::Resources::LoadAll<engine::Material>(kMaterialsHairs);
  // Refuse folders the draws cannot work with before the head is touched.
  const int half = static_cast<int>(hairs.size()) / 2;
  if (half < 2)
    throw engine::Error(std::string("the resource folder ") + kHairs + " needs at least two side/top pairs (it holds " +
                        std::to_string(hairs.size()) + " templates)");
  if (!EveryDrawLeavesAWantedColour(mats))
    throw engine::Error(std::string("the resource folder ") + kMaterialsHairs +
                        " needs, besides any current colour, a material not named noir or brun");

  // Side k and top k + half form cut k + 1 (with an odd count the last template is never used).
  const int a = engine::Random::Range(0, half);
  engine::Object& cote = engine::Instantiate(*hairs[static_cast<size_t>(a)], *hairDirectory);
  cote.SetName(kHairCote);
  engine::Object& top = engine::Instantiate(*hairs[static_cast<size_t>(a + half)], *hairDirectory);
  top.SetName(kHairTop);

  // The last material is never the current colour.
  const int m = static_cast<int>(mats.size());
  const int b = engine::Random::Range(0, m - 1);
  Recolour(cote, mats[static_cast<size_t>(b)]);
  Recolour(top, mats[static_cast<size_t>(b)]);

  int d = engine::Random::Range(0, half);
  while (d == a) d = engine::Random::Range(0, half);
  hairPreview[0] = {};
  hairPreview[1] = hairs[static_cast<size_t>(d + half)];
  goodCut = d + 1;

  int f = engine::Random::Range(0, m);
  while (f == b || IsPlainColour(mats[static_cast<size_t>(f)]->Name())) f = engine::Random::Range(0, m);
  // The template itself takes the colour: every later instance of it shows it.
  Recolour(*hairPreview[1], mats[static_cast<size_t>(f)]);
}

}  // namespace salon
