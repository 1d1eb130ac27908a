/*
 * Filters parallel lists of unlockable items by the level stored at the same index. The static
 * calls look up the table in the active scene and read the salon's level from the player settings,
 * then pass that level to the instance calls. Those check that the lists pair up before filtering
 * them.
 */
#include "customers/Unlocks.h"

#include <algorithm>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/world/World.h"

namespace salon {

namespace {
// A list and its levels must pair: a bad table is an error naming both fields, never a read past the end.
void CheckPairs(size_t items, size_t levels, const char* itemField, const char* levelField) {
  if (items != levels)
    throw engine::Error(std::string("Unlocks.") + itemField + " holds " + std::to_string(items) + " entries but Unlocks." +
                        levelField + " holds " + std::to_string(levels) + ": each entry needs its level");
}

// Callers run CheckPairs first, since levels is indexed by the position in items without a bounds
// check. With levels {1, 3, 2} and level 2, the first and third items come back.
template <class T>
std::vector<T> At(const std::vector<T>& items, const std::vector<int>& levels, int level) {
  std::vector<T> out;
  for (size_t i = 0; i < items.size(); ++i)
    if (levels[i] <= level) out.push_back(items[i]);
  return out;
}
}  // namespace

void Unlocks::Declare(engine::Describe<Unlocks>& d) {
  d.Name("Unlocks")
      .Field("starsForLevel", &Unlocks::starsForLevel)
      .Field("accessories", &Unlocks::accessories)
      .Field("accessoryLevels", &Unlocks::accessoryLevels)
      .Field("hairColours", &Unlocks::hairColours)
      .Field("hairColourLevels", &Unlocks::hairColourLevels);
}

// Counts the thresholds reached instead of stopping at the first one missed. With {10, 30}, 9
// stars give level 1, 10 give 2 and 30 give 3.
int Unlocks::LevelFor(int stars) const {
  int level = kFirstLevel;
  for (int from : starsForLevel)
    if (stars >= from) ++level;
  return level;
}

std::vector<engine::Handle<engine::Object>> Unlocks::AccessoriesAt(int level) const {
  CheckPairs(accessories.size(), accessoryLevels.size(), "accessories", "accessoryLevels");
  // An empty entry would reach the slingshot as nothing to shoot: say where it is instead.
  for (size_t i = 0; i < accessories.size(); ++i)
    if (!accessories[i]) throw engine::Error("Unlocks.accessories has no template at element " + std::to_string(i));
  return At(accessories, accessoryLevels, level);
}

std::vector<engine::Color> Unlocks::HairColoursAt(int level) const {
  CheckPairs(hairColours.size(), hairColourLevels.size(), "hairColours", "hairColourLevels");
  return At(hairColours, hairColourLevels, level);
}

engine::Handle<Unlocks> Unlocks::InScene() { return engine::World::Current().ActiveScene().FindObjectOfType<Unlocks>(); }

// The clamp makes a stored 0 or negative number read as the first level.
int Unlocks::Level() { return std::max(kFirstLevel, engine::PlayerPrefs::GetInt(kLevelKey)); }

std::vector<engine::Handle<engine::Object>> Unlocks::AccessoriesNow() {
  auto table = InScene();
  return table ? table->AccessoriesAt(Level()) : std::vector<engine::Handle<engine::Object>>{};
}

std::vector<engine::Color> Unlocks::HairColoursNow() {
  auto table = InScene();
  return table ? table->HairColoursAt(Level()) : std::vector<engine::Color>{};
}

}  // namespace salon
