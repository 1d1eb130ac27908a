#pragma once
// Project settings: named layers and tags, the fixed step, the scene build
// list, the interface reference resolution and the screen size of headless runs.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine {

struct SceneEntry {
  std::string name;
  std::string file;  // content path of the scene file; empty for scenes built in code
};

struct ProjectSettings {
  float fixedStep = 0.02f;
  int maxFixedStepsPerFrame = 8;
  std::array<std::string, 32> layers{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
  std::vector<std::string> tags{"Untagged", "MainCamera", "Player"};
  std::vector<SceneEntry> buildList;
  float referenceWidth = 1080, referenceHeight = 1920;
  int screenWidth = 540, screenHeight = 960;

  // Return the layer number of a name, or -1.
  int NameToLayer(const std::string& name) const;
  // Return the mask of the named layers (unknown names add nothing).
  uint32_t Mask(std::initializer_list<std::string> names) const;
  // Return the build index of a scene name, or -1.
  int SceneIndex(const std::string& name) const;
};

}  // namespace engine
