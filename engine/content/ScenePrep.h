#pragma once
// Preparing a scene file's content before the scene is built: the load of a
// scene asked for in a frame reads what the file names ahead of its build, a
// share each frame, so that no frame reads a whole scene's worth of content.
//
// What is prepared, depth first in the order the files name it:
//   - the scene's document (parsed once a run, kept by the asset cache);
//   - every asset it names ({"asset": PATH} and instances' "template"), of
//     whichever kind has a file at the path; a template's own document is
//     parsed first and what it names is prepared before it is built;
//   - the folders of the scene's "preload" list: every asset file directly
//     in each, for the game code that loads them by folder on its first
//     frames.
// A share ends once it has done kFrameShare of LoadCost's work; an asset
// costing more than that is done whole, after at most that much before it. Preparing only loads into the asset
// cache what the build would load: a problem is left for the build, which
// meets it again and names it as ever.

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class AssetCache;

class ScenePrep {
 public:
  // One frame's share, in LoadCost's bytes' worth: about a tenth of a
  // millisecond of reading and building here, so that a frame with the
  // largest file of the game's content stays well within a millisecond.
  static constexpr unsigned long long kFrameShare = 64 * 1024;

  ScenePrep(AssetCache& cache, std::string sceneFile);

  // Do one frame's share; return true when nothing is left and the share
  // was not used up (the scene is then built in the same frame: a scene of
  // little content loads in the frame that asked for it).
  bool Step();

 private:
  enum class Kind { Scene, Asset, Template, Folder };
  struct Item {
    Kind kind;
    std::string path;
  };
  void Do(const Item& item);
  // Return the extensions of the asset files at a path, from one listing of its folder.
  const std::vector<std::string>* FilesAt(const std::string& path);

  AssetCache& cache_;
  std::string scene_;
  unsigned long long spent_ = 0;  // LoadCost's work of all the shares so far
  std::deque<Item> queue_;  // the front first
  std::set<std::string> seen_;  // paths already queued once (a template inside itself is not followed round)
  // Each folder met, listed once: asset path -> the extensions of its files.
  std::map<std::string, std::map<std::string, std::vector<std::string>>> folders_;
};

}  // namespace engine
