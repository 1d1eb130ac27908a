#pragma once
// The project settings file, content/project.json: layers, tags, the fixed
// step, the scene build list, the interface reference resolution and the
// screen size of headless runs (format in docs/content-format.md).

#include <filesystem>
#include <string>

#include "engine/runtime/LoadError.h"
#include "engine/runtime/Project.h"

namespace engine {

// The name of the project settings file at the content root.
inline constexpr const char* kProjectFile = "project.json";

// Return the settings of the content tree at `root`: defaults when it has no
// project.json or an empty one; raises LoadError for a bad file.
ProjectSettings LoadProject(const std::filesystem::path& root);
// Return the settings in the text of a project file; scene files are checked
// against `root` (they must exist inside it). `file` names it in errors.
ProjectSettings ParseProject(const std::string& text, const std::string& file, const std::filesystem::path& root);

}  // namespace engine
