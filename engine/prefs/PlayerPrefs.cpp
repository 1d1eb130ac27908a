#include "engine/prefs/PlayerPrefs.h"

#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/prefs/Prefs.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Services.h"

namespace engine {

namespace {

// The store of one world: a Prefs file once opened, memory before. The
// frame's changes go to the file as one write at the end of the frame, off
// the game thread; the last ones are written when the world closes.
class PrefsService : public System {
 public:
  std::unique_ptr<Prefs> file;
  std::map<std::string, int> memory;

  void EndFrame(Services&) override {
    if (file) file->Commit();
  }
};

PrefsService& Store() { return Services::Current().Service<PrefsService>(); }

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int def) {
  auto& s = Store();
  if (s.file) return s.file->GetInt(key, def);
  auto it = s.memory.find(key);
  return it == s.memory.end() ? def : it->second;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  auto& s = Store();
  if (s.file) return s.file->SetInt(key, value);
  s.memory[key] = value;
  Events::Emit("prefs", {{"key", key}, {"value", value}});
}

bool PlayerPrefs::HasKey(const std::string& key) {
  auto& s = Store();
  return s.file ? s.file->HasKey(key) : s.memory.count(key) != 0;
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  auto& s = Store();
  if (s.file) s.file->DeleteKey(key);
  else s.memory.erase(key);
}

void PlayerPrefs::DeleteAll() {
  auto& s = Store();
  if (s.file) s.file->DeleteAll();
  else s.memory.clear();
}

void PlayerPrefs::Open(const std::filesystem::path& file) {
  auto& s = Store();
  s.file.reset();  // a store open before writes out first
  s.file = std::make_unique<Prefs>(file, Prefs::Saving::Background);
}

void PlayerPrefs::Flush() {
  if (auto& s = Store(); s.file) s.file->Flush();
}

bool PlayerPrefs::IsOpen() { return Store().file != nullptr; }

std::map<std::string, int> PlayerPrefs::Values() {
  auto& s = Store();
  return s.file ? s.file->Values() : s.memory;
}

void PlayerPrefs::SetMemoryValues(std::map<std::string, int> values) { Store().memory = std::move(values); }

}  // namespace engine
