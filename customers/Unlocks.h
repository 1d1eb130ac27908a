#pragma once
// What the salon adds as it grows: the stars from which each level begins,
// and the accessories and hair colours that join the customers' draws from a
// level on. A designer edits it as content (Templates/SalonLevels, written by
// tools/content/unlocks.py); the room's decor says its own level (UnlockAt).
//
// The level itself is kept in the settings store ("level"); a store without
// it is a salon at level 1, where nothing is unlocked and every draw is the
// one the resource folders and the palette alone give.

#include <string>
#include <vector>

#include "engine/behaviour/Behaviour.h"
#include "engine/math/Math.h"

namespace salon {

class Unlocks : public engine::Behaviour {
 public:
  // Settings store key of the salon's level.
  static constexpr const char* kLevelKey = "level";
  static constexpr int kFirstLevel = 1;

  // Total stars from which levels 2, 3, ... begin, ascending.
  std::vector<int> starsForLevel;
  // Accessory templates and the level each joins the slingshot's draw at.
  std::vector<engine::Handle<engine::Object>> accessories;
  std::vector<int> accessoryLevels;
  // Girls' hair colours and the level each joins the palette at.
  std::vector<engine::Color> hairColours;
  std::vector<int> hairColourLevels;

  static void Declare(engine::Describe<Unlocks>& d);

  // Return the level of a salon with `stars` stars in all (1 with none).
  int LevelFor(int stars) const;
  // Return the accessories unlocked at `level`, in the table's order.
  std::vector<engine::Handle<engine::Object>> AccessoriesAt(int level) const;
  // Return the hair colours unlocked at `level`, in the table's order.
  std::vector<engine::Color> HairColoursAt(int level) const;

  // Return the table of the running scene, absent when the scene has none.
  static engine::Handle<Unlocks> InScene();
  // Return the salon's level from the settings store (1 when it holds none).
  static int Level();
  // Return the accessories unlocked now: none without a table.
  static std::vector<engine::Handle<engine::Object>> AccessoriesNow();
  // Return the hair colours unlocked now: none without a table.
  static std::vector<engine::Color> HairColoursNow();
};

}  // namespace salon
