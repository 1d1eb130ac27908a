#pragma once
// The persistent settings store: integers by key, kept in one JSON file that is
// rewritten on every change, so a crash never loses what was already set and
// never leaves a half-written file behind.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace engine {

// Integers by string key, saved to one file (a JSON object, keys sorted).
// Keys are arbitrary UTF-8 text and never become part of a path. Use from one
// thread; two stores on the same file do not merge (the last write wins).
//
// The store never moves or replaces what it cannot own: anything in its place
// that is not a regular file (a directory, a device, a pipe), a read-only file
// and a file over kMaxFileBytes are left as they are, with one error line,
// and the values live in memory for the session. Only an unreadable regular
// file is moved aside (to `<file>.corrupt-N`). Temporary files left by a
// killed write are removed when the store opens.
class Prefs {
 public:
  // Open the store kept in `file`, reading it if present.
  explicit Prefs(std::filesystem::path file);

  // Return the value of `key`, or `def` if it has none.
  int GetInt(const std::string& key, int def = 0) const;
  // Set `key` to `value`, save at once and emit a "prefs" event.
  void SetInt(const std::string& key, int value);
  // Return whether `key` has a value.
  bool HasKey(const std::string& key) const;
  // Return every key with its value.
  const std::map<std::string, int>& Values() const { return values_; }
  // Remove `key` and save.
  void DeleteKey(const std::string& key);
  // Remove every key and save.
  void DeleteAll();
  // The largest store file that is read.
  static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

  // Return whether the values are kept in memory only (the file is left untouched).
  bool MemoryOnly() const { return memoryOnly_; }
  // Return the file the store is kept in.
  const std::filesystem::path& File() const { return file_; }

 private:
  void Load();
  void Save();
  // Remove temporary files of writes that were killed before their rename.
  void RemoveStaleTemporaries();

  std::filesystem::path file_;
  std::map<std::string, int> values_;
  bool unsaved_ = false;            // memory holds changes the file lacks
  bool memoryOnly_ = false;         // the file is not ours to replace: memory only
  bool unreadableInPlace_ = false;  // the unreadable file could not be moved aside yet
};

// Return where the game keeps its prefs: $XDG_DATA_HOME/salon/prefs.json,
// else $HOME/.local/share/salon/prefs.json, else ./salon-prefs.json.
std::filesystem::path DefaultPrefsPath();

}  // namespace engine
