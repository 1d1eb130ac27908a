#pragma once
// The persistent settings store: integers by key, kept in one JSON file that is
// rewritten on every change, so a crash never loses what was already set and
// never leaves a half-written file behind.

#include <filesystem>
#include <map>
#include <string>

namespace engine {

// Integers by string key, saved to one file (a JSON object, keys sorted).
// Keys are arbitrary UTF-8 text and never become part of a path. Use from one
// thread; two stores on the same file do not merge (the last write wins).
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
  // Remove `key` and save.
  void DeleteKey(const std::string& key);
  // Remove every key and save.
  void DeleteAll();
  // Return the file the store is kept in.
  const std::filesystem::path& File() const { return file_; }

 private:
  void Load();
  void Save();

  std::filesystem::path file_;
  std::map<std::string, int> values_;
  bool unsaved_ = false;            // memory holds changes the file lacks
  bool notAFile_ = false;  // the path is a device, pipe or socket: memory only
  bool unreadableInPlace_ = false;  // the unreadable file could not be moved aside yet
};

// Return where the game keeps its prefs: $XDG_DATA_HOME/salon/prefs.json,
// else $HOME/.local/share/salon/prefs.json, else ./salon-prefs.json.
std::filesystem::path DefaultPrefsPath();

}  // namespace engine
