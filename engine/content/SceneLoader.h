#pragma once
// Loading scene files and object-template files (the format is described in
// docs/content-format.md).
//
// Loading is two-pass into a scene that is not live: first every object and
// component is made (template instances copied), then field values are
// applied (references by path can name any object of the file), then
// Component::OnFieldsApplied runs once for each component in file order. Any
// problem raises LoadError naming the file and the JSON pointer of the place.

#include <string>

#include "engine/reflect/Json.h"

#include "engine/runtime/LoadError.h"

namespace engine {

class AssetCache;
class Object;
class Scene;

// Build the scene file at a content path into `scene` (empty, not live).
void LoadSceneFile(Scene& scene, const std::string& path, AssetCache& assets);
// Build the text of a scene file into `scene`; `file` names it in errors.
void LoadSceneText(Scene& scene, const std::string& text, const std::string& file, AssetCache& assets);
// Build the tree of a parsed template file into `scene` (not live) and return its root;
// the root is named `defaultName` when the file gives no name.
Object& BuildTemplate(Scene& scene, JsonValue doc, const std::string& file, const std::string& defaultName,
                      AssetCache& assets);

}  // namespace engine
