#pragma once
// Paths inside the content root. Every path that comes from content (scene
// files of the build list, asset references, resource folders) goes through
// here: it must be relative, made of plain names joined by "/", and once
// symlinks are resolved it must still lie inside the root.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

// A content root held open, to reach the files below it in one step each
// (resolving a path name by name costs a system call for every name of it).
class ContentDir {
 public:
  // `root` is canonical; when it cannot be opened, every lookup says "don't know".
  explicit ContentDir(const std::filesystem::path& root);
  ~ContentDir();
  ContentDir(const ContentDir&) = delete;
  ContentDir& operator=(const ContentDir&) = delete;

  // Return an open descriptor of the regular file `relative` names, reached
  // without leaving the root, or -1 when that is not so or cannot be told
  // this way: ResolveContentPath then decides (and names what is wrong).
  // `size`, when given, receives the file's size.
  int OpenFile(const std::string& relative, long long* size = nullptr) const;
  // Return whether `relative` is such a file (false: ask ResolveContentPath).
  bool IsFile(const std::string& relative) const;
  // Return whether anything is at `relative` (a plain content path), symlinks
  // followed: what std::filesystem::exists says of the root joined with it,
  // with a walk of the relative part only.
  bool Exists(const std::string& relative) const;
  // Return whether `relative` is a regular file (or with `folder`, a folder)
  // reached through no symlink at all: its real path is then the root joined
  // with `relative`, as ResolveContentPath would give it (false: ask that).
  bool IsPlain(const std::string& relative, bool folder = false) const;

  // A name read from a folder, with what is there (symlinks followed).
  struct FolderEntry {
    std::string name;
    bool regular = false;  // a regular file
    bool plain = false;    // a regular file that is no symlink
  };
  // Read the names of the folder `relative` that `wanted` takes, the folder
  // reached through no symlink (its real path is the root joined with
  // `relative`), in the folder's own order; a symlink in it that leads
  // nowhere is left out, as a directory iterator skips it. False when it
  // cannot be told this way (a symlink on the way, nothing there, a read
  // error): ResolveContentPath and a directory iterator then decide, and name
  // what is wrong.
  bool ReadFolder(const std::string& relative, bool (*wanted)(std::string_view name),
                  std::vector<FolderEntry>& out) const;

 private:
  int Open(const std::string& relative, int flags, unsigned long long resolve = 0, long long* size = nullptr) const;
  std::filesystem::path root_;
  int fd_ = -1;
};

// The most a content file (scene, template, material, mesh, project) may hold.
inline constexpr size_t kMaxContentFileBytes = size_t{64} << 20;

// Read the whole of an open file into `text` and close it. False, with `why`
// (when given) saying why, for what is not a regular file (a pipe, a device,
// a folder), a file of more than `cap` bytes (counted as they are read,
// whatever the file system says its size is) and a read error. A `size`
// above 0 (the file's, from a stat just made) is read and no more; otherwise
// the file is read to its end, or to the cap.
bool ReadWholeFile(int fd, std::string& text, long long size = -1, std::string* why = nullptr,
                   size_t cap = kMaxContentFileBytes);
// Return what a file of `mode` (a stat's st_mode) is, for messages: "a folder", "a pipe (FIFO)", ...
std::string FileKindName(unsigned mode);

}  // namespace engine
