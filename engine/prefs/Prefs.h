#pragma once
// The persistent settings store: integers by key, kept in one JSON file that is
// replaced whole after changes, so a crash never leaves a half-written file
// behind.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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
//
// Saving AtOnce, each change is on disk when its call returns. Saving in the
// Background, changes are handed over at Commit (the game commits once a
// frame) and a private writer thread of the store replaces the file, so the
// caller never waits on the disk; commits made while a write runs coalesce
// into one next write. Closing the store writes what is pending and waits.
// Where there are no threads (the browser build) a Background commit writes
// at once instead, on the caller's thread.
// Opening a store on a file first writes out what other open stores of this
// process hold for that file, so the new one reads the latest values.
class Prefs {
 public:
  enum class Saving {
    AtOnce,      // every change is written before its call returns
    Background,  // changes are written off the caller's thread at each Commit
  };

  // Open the store kept in `file`, reading it if present.
  explicit Prefs(std::filesystem::path file, Saving saving = Saving::AtOnce);
  // Write what is pending and wait for it.
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Return the value of `key`, or `def` if it has none.
  int GetInt(const std::string& key, int def = 0) const;
  // Set `key` to `value`, save it and emit a "prefs" event.
  void SetInt(const std::string& key, int value);
  // Return whether `key` has a value.
  bool HasKey(const std::string& key) const;
  // Return every key with its value.
  const std::map<std::string, int>& Values() const { return values_; }
  // Remove `key` and save.
  void DeleteKey(const std::string& key);
  // Remove every key and save.
  void DeleteAll();
  // Hand the changes made since the last commit to the writer (one replace of
  // the file); log the outcome of writes that finished since. Never waits.
  void Commit();
  // Commit, then wait until every change is on disk or its write has failed.
  void Flush();
  // Return how many times the file has been replaced.
  long long Writes() const;
  // The largest store file that is read.
  static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

  // Return whether the values are kept in memory only (the file is left untouched).
  bool MemoryOnly() const { return memoryOnly_; }
  // Return the file the store is kept in.
  const std::filesystem::path& File() const { return file_; }

 private:
  // A log line of the writer, written on the store's own thread.
  struct Note {
    bool error;
    std::string text;
  };

  void Load();
  // Note a change: written now (AtOnce) or at the next commit.
  void Save();
  // Write one snapshot of the values to the file (either thread); return whether it was saved.
  bool Write(const std::map<std::string, int>& values, std::vector<Note>& notes);
  // The writer thread's loop.
  void Writer();
  // Log the notes of finished writes and take in their outcome.
  void Collect();
  // Remove temporary files of writes that were killed before their rename.
  void RemoveStaleTemporaries();

  std::filesystem::path file_;
  Saving saving_;
  std::map<std::string, int> values_;
  bool dirty_ = false;              // changed since the last commit
  bool unsaved_ = false;            // memory holds changes the file lacks
  bool memoryOnly_ = false;         // the file is not ours to replace: memory only
  bool unreadableInPlace_ = false;  // the unreadable file could not be moved aside yet (the writer's)

  // Shared with the writer thread, under mutex_.
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // work for the writer, or a write finished
  std::optional<std::map<std::string, int>> pending_;  // the next snapshot to write
  bool writing_ = false;
  bool stop_ = false;
  bool lastSaved_ = true;
  long long writes_ = 0;
  int finished_ = 0;  // writes finished since the last Collect
  std::vector<Note> notes_;
  std::thread writer_;  // started at the first background commit
};

// Return where the game keeps its prefs: $XDG_DATA_HOME/salon/prefs.json,
// else $HOME/.local/share/salon/prefs.json, else ./salon-prefs.json.
std::filesystem::path DefaultPrefsPath();

}  // namespace engine
