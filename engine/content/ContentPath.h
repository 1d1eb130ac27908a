#pragma once
// Paths inside the content root. Every path that comes from content (scene
// files of the build list, asset references, resource folders) goes through
// here: it must be relative, made of plain names joined by "/", and once
// symlinks are resolved it must still lie inside the root.

#include <filesystem>
#include <string>

namespace engine {

// Return the canonical form of a content root; raises the engine error when it is not a directory.
std::filesystem::path CanonicalRoot(const std::filesystem::path& root);

// Return the real file or folder `relative` names under the canonical `root`.
// Raises AssetPathError (naming `relative`) when the path is malformed (empty,
// absolute, with "." or ".." or empty parts), when nothing is there, or when it
// leads outside the root; `what` says what was expected ("a material", ...).
std::filesystem::path ResolveContentPath(const std::filesystem::path& root, const std::string& relative,
                                         const std::string& what, bool folder = false);

// Return whether a content path is well formed (relative, plain names joined by "/").
bool IsPlainContentPath(const std::string& relative);

}  // namespace engine
