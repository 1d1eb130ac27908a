#pragma once
// The settings store as game code sees it: static calls over the store of the
// current world. The runner opens the store's file (Open); until then, and in
// tests, the store lives in memory only and starts empty with each world.
//
//   int gender = engine::PlayerPrefs::GetInt("gender");
//   engine::PlayerPrefs::SetInt("firstPlay1", 1);

#include <filesystem>
#include <map>
#include <string>

namespace engine {

class PlayerPrefs {
 public:
  // Return the value of `key`, or `def` if it has none.
  static int GetInt(const std::string& key, int def = 0);
  // Set `key` (saved at the end of the frame when a file is open) and emit a "prefs" event.
  static void SetInt(const std::string& key, int value);
  // Return whether `key` has a value.
  static bool HasKey(const std::string& key);
  // Remove `key`.
  static void DeleteKey(const std::string& key);
  // Remove every key.
  static void DeleteAll();
  // Keep the current world's store in `file` from now on (reading what it holds; values set in memory before are dropped).
  static void Open(const std::filesystem::path& file);
  // Return whether the current world's store is kept in a file.
  static bool IsOpen();
  // Wait until every change is in the file (or its write failed, with an error line).
  static void Flush();
  // Return every key with its value (what a recorded run started from).
  static std::map<std::string, int> Values();
  // Give the in-memory store these values, without events (a replay starts where its recording did).
  static void SetMemoryValues(std::map<std::string, int> values);
};

}  // namespace engine
