/*
 * Builds a random customer record entirely within its constructor. Each kind sets its gender and
 * texture folders, calls Init for the looks both share, then draws its own hair and three stage
 * choices. An empty asset list raises engine::Error out of the constructor, so no half-drawn
 * record reaches the caller. GetGame later turns the stored choices into names.
 */
#include "customers/Customer.h"

#include "customers/Unlocks.h"
#include "engine/content/Resources.h"
#include "engine/runtime/Random.h"

namespace salon {

namespace {

// Choose one asset of a list: an integer i in [0, n), element i.
template <class T>
T ChooseOne(const std::vector<T>& list, const std::string& folder) {
  // An empty list leaves no valid index to draw, so it stops here and names the folder.
  if (list.empty()) throw engine::Error("the resource folder " + folder + " holds no asset of the kind asked for");
  return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

engine::Color DrawColour() {
  float r = engine::Random::Range(0.0f, 1.0f);
  float g = engine::Random::Range(0.0f, 1.0f);
  float b = engine::Random::Range(0.0f, 1.0f);
  return {r, g, b, 1};
}

// Draw an enumeration value in [0, count).
template <class E>
E DrawEnum(int count) {
  // The count must match the enumerators, which run from 0 without gaps: a larger one would let
  // GetGame index past the end of its name table.
  return static_cast<E>(engine::Random::Range(0, count));
}

}  // namespace

const char* GenderName(Customer::Gender g) { return g == Customer::Gender::girl ? "girl" : "boy"; }

void Customer::Init() {
  hairColor_ = DrawColour();
  previewHairColor_ = DrawColour();
  hairMat_ = engine::Resources::Load<engine::Material>(kHairMaterial);
  headText_ = ChooseOne(engine::Resources::LoadAll<engine::Texture>(pathHead), pathHead);
  bodyText_ = ChooseOne(engine::Resources::LoadAll<engine::Texture>(pathBody), pathBody);
  // The salon's unlocked accessories join the folder's after its own, so with none unlocked the draw is the folder's.
  auto accessories = engine::Resources::LoadAll<engine::Object>(kAccessories);
  for (auto& extra : Unlocks::AccessoriesNow()) accessories.push_back(extra);
  accessory_ = ChooseOne(accessories, kAccessories);
  brushHair_ = ChooseOne(engine::Resources::LoadAll<engine::Object>(kBrush), kBrush);
}

Boy::Boy() {
  pathBody = "MaleTextureBody";
  gender_ = Gender::boy;
  pathHead = "MaleTextureHead";
  // The folder is checked before anything is drawn: side models first, top
  // models second, top k belonging to side k, so an odd count pairs nothing.
  auto hair = engine::Resources::LoadAll<engine::Object>(kHairBoy);
  if (hair.size() % 2 != 0)
    throw engine::Error("the resource folder HairBoy holds " + std::to_string(hair.size()) +
                        " templates: its sides and tops must pair, so it needs an even number");
  const int half = static_cast<int>(hair.size()) / 2;
  // With a single pair, b could never differ from a and the redraw loop below would not end.
  if (half < 2) throw engine::Error("the resource folder HairBoy needs at least two side/top pairs");
  Init();
  // With 6 templates half is 3: sides are 0 to 2 and tops 3 to 5, so a = 1 takes side 1 and top 4.
  int a = engine::Random::Range(0, half);
  hairSide_ = hair[static_cast<size_t>(a)];
  hairTop_ = hair[static_cast<size_t>(a + half)];
  int b = engine::Random::Range(0, half);
  while (b == a) b = engine::Random::Range(0, half);
  previewHairTop_ = hair[static_cast<size_t>(b + half)];
  // Cuts are numbered from 1, so b = 2 stores 3; a Girl never sets this and keeps 0.
  goodCut_ = b + 1;
  game1_ = DrawEnum<MiniGame1>(3);
  game2_ = DrawEnum<MiniGame2>(1);
  game3_ = DrawEnum<MiniGame3>(2);
}

// The enumerator's value is the index into its table, so names and enumerators must stay in the
// same order.
std::string Boy::GetGame(int index) const {
  static const char* g1[] = {"bowl", "shaveTot", "shaveTopDown"};
  static const char* g2[] = {"choose"};
  static const char* g3[] = {"color", "symbol"};
  if (index == 1) return g1[static_cast<int>(game1_)];
  if (index == 2) return g2[static_cast<int>(game2_)];
  return g3[static_cast<int>(game3_)];
}

Girl::Girl() {
  pathBody = "FemaleTextureBody";
  pathHead = "FemaleTextureHead";
  gender_ = Gender::girl;
  Init();
  game1 = DrawEnum<MiniGame1>(2);
  game2 = DrawEnum<MiniGame2>(3);
  game3 = DrawEnum<MiniGame3>(2);
  // Current and wanted hair come from separate folders and are drawn independently, with no
  // side/top pairing; hairSide_ stays an empty handle.
  hairTop_ = ChooseOne(engine::Resources::LoadAll<engine::Object>(kHairGirl), kHairGirl);
  previewHairTop_ = ChooseOne(engine::Resources::LoadAll<engine::Object>(kHairGirlFinished), kHairGirlFinished);
}

std::string Girl::GetGame(int index) const {
  static const char* g1[] = {"clean", "brush"};
  static const char* g2[] = {"turnSaw", "axe", "shaveFront"};
  static const char* g3[] = {"color", "accessory"};
  if (index == 1) return g1[static_cast<int>(game1)];
  if (index == 2) return g2[static_cast<int>(game2)];
  return g3[static_cast<int>(game3)];
}

}  // namespace salon
