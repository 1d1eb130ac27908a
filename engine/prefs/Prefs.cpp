#include "engine/prefs/Prefs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"

// Without threads (the browser build) a background commit writes on the
// caller's thread: the file lives in memory there, so the write is quick,
// and each write is then handed to the browser's own storage.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define SALON_PREFS_WRITER_THREAD 0
#include <emscripten.h>
// The page keeps the store's folder in the browser's storage (IndexedDB) and
// copies it there after each write (app/web/page-pre.js); under node there is
// nothing to do.
EM_JS(void, salon_persist_prefs, (), {
  if (Module['salonPersist']) Module['salonPersist']();
});
#else
#define SALON_PREFS_WRITER_THREAD 1
#endif

namespace engine {

namespace fs = std::filesystem;

namespace {

#if SALON_PREFS_WRITER_THREAD
void Persist() {}
#else
void Persist() { salon_persist_prefs(); }
#endif

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// Quote a key for a log line; keys may hold newlines or bytes that are not UTF-8.
std::string Quote(const std::string& key) {
  return nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// JSON text must be UTF-8: a key that is not cannot go into the file.
bool Storable(const std::string& key) {
  try {
    (void)nlohmann::json(key).dump();
    return true;
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
}

// Read the whole file, a regular one, to at most `cap` bytes as read (what
// its size says is not taken on trust); return an empty reason on success.
std::string ReadAll(int fd, std::string& out, size_t cap) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return "cannot examine it: " + ErrnoText(errno);
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) return {};
    if (n < 0) {
      if (errno == EINTR) continue;
      return "cannot read it: " + ErrnoText(errno);
    }
    out.append(buf, static_cast<size_t>(n));
    if (out.size() > cap) return "holds more than " + std::to_string(cap) + " bytes";
  }
}

// Write all of `data`, going on after short writes and interrupts.
bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Parse the file's text into `out`; return an empty reason when it is a valid store.
// Any bad entry rejects the whole file: a half-loaded store would be saved back
// over it and lose the rest.
std::string ParseValues(const std::string& text, std::map<std::string, int>& out) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    return e.what();
  }
  if (!doc.is_object()) return "it is not a JSON object";
  for (const auto& [key, v] : doc.items()) {
    bool fits = false;
    if (v.is_number_unsigned()) {
      fits = v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
    } else if (v.is_number_integer()) {
      auto i = v.get<std::int64_t>();
      fits = i >= INT_MIN && i <= INT_MAX;
    }
    if (!fits) return "the value of " + Quote(key) + " is not an integer in int range";
    out[key] = v.get<int>();
  }
  return {};
}

// Move the unreadable file to the first free `<file>.corrupt-<N>`. A hard link
// claims the name without ever replacing an earlier aside file; rename is the
// fallback where links are not available.
bool MoveAside(const fs::path& file, fs::path& aside, std::string& why) {
  for (int n = 1; n <= 1000; ++n) {
    fs::path candidate = file;
    candidate += ".corrupt-" + std::to_string(n);
    if (::link(file.c_str(), candidate.c_str()) == 0) {
      // The bytes are safe under the new name; if the old one lingers a save replaces it.
      ::unlink(file.c_str());
      aside = candidate;
      return true;
    }
    if (errno == EEXIST) continue;
    struct stat st;
    if (::lstat(candidate.c_str(), &st) == 0) continue;
    if (::rename(file.c_str(), candidate.c_str()) == 0) {
      aside = candidate;
      return true;
    }
    why = ErrnoText(errno);
    return false;
  }
  why = "every .corrupt-N name up to 1000 is taken";
  return false;
}

// A name for the temporary file, unique across processes (pid) and stores in one process.
fs::path TempPath(const fs::path& file) {
  static std::atomic<unsigned> counter{0};
  fs::path tmp = file;
  tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  return tmp;
}

// Replace `file` with `text` so that any reader, even after a crash at any
// moment, sees either the old file or the new one complete. Return an empty
// reason on success.
std::string ReplaceFile(const fs::path& file, const std::string& text) {
  fs::path dir = file.parent_path();
  if (!dir.empty()) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot create " + dir.string() + ": " + ec.message();
  }

  fs::path tmp;
  int fd = -1;
  // A stale temporary left by a killed process with a reused pid: take the next name.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tmp = TempPath(file);
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return "cannot create " + tmp.string() + ": " + ErrnoText(errno);

  std::string why;
  if (!WriteAll(fd, text)) {
    why = "cannot write " + tmp.string() + ": " + ErrnoText(errno);
  } else if (::fsync(fd) != 0) {
    // Without the sync a crash after the rename could leave an empty target.
    why = "cannot sync " + tmp.string() + ": " + ErrnoText(errno);
  }
  if (::close(fd) != 0 && why.empty()) why = "cannot close " + tmp.string() + ": " + ErrnoText(errno);
  if (why.empty() && ::rename(tmp.c_str(), file.c_str()) != 0) {
    why = "cannot rename " + tmp.string() + " onto it: " + ErrnoText(errno);
  }
  if (!why.empty()) {
    ::unlink(tmp.c_str());
    return why;
  }

  // Make the rename itself durable. Best effort: the file is already complete
  // under one name or the other whatever happens here.
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return {};
}

// The open stores of this process, so a new store on a file first sees what
// the others have set (their writes may still be pending).
std::mutex& OpenStoresMutex() {
  static std::mutex m;
  return m;
}
std::vector<std::pair<fs::path, Prefs*>>& OpenStores() {
  static std::vector<std::pair<fs::path, Prefs*>> stores;
  return stores;
}
fs::path StoreKey(const fs::path& file) {
  std::error_code ec;
  fs::path abs = fs::absolute(file, ec);
  return (ec ? file : abs).lexically_normal();
}

}  // namespace

Prefs::Prefs(fs::path file, Saving saving) : file_(std::move(file)), saving_(saving) {
  {
    std::lock_guard lock(OpenStoresMutex());
    const fs::path key = StoreKey(file_);
    for (auto& [path, store] : OpenStores())
      if (path == key) store->Flush();
    OpenStores().emplace_back(key, this);
  }
  Load();
}

Prefs::~Prefs() {
  {
    std::lock_guard lock(OpenStoresMutex());
    auto& stores = OpenStores();
    for (size_t i = 0; i < stores.size(); ++i)
      if (stores[i].second == this) {
        stores.erase(stores.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
  }
  Flush();
  if (writer_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    writer_.join();
  }
}

int Prefs::GetInt(const std::string& key, int def) const {
  auto it = values_.find(key);
  return it == values_.end() ? def : it->second;
}

bool Prefs::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void Prefs::SetInt(const std::string& key, int value) {
  auto [it, added] = values_.try_emplace(key, value);
  bool changed = added || it->second != value;
  it->second = value;
  if (!Storable(key)) {
    Log::Error("Prefs: key " + Quote(key) + " is not valid UTF-8 and cannot be saved to " + file_.string() +
               "; it is kept for this session only");
  } else if (changed || unsaved_) {
    // Games set the same value every frame; rewriting and syncing an
    // unchanged file each time would only cost disk time.
    Save();
  }
  Events::Emit("prefs", {{"key", key}, {"value", value}});
}

void Prefs::DeleteKey(const std::string& key) {
  if (values_.erase(key) == 0 && !unsaved_) return;
  Save();
}

void Prefs::DeleteAll() {
  values_.clear();
  Save();
}

long long Prefs::Writes() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

void Prefs::Save() {
  if (memoryOnly_) {
    unsaved_ = true;
    return;
  }
  dirty_ = true;
  if (saving_ == Saving::AtOnce) Commit();
}

void Prefs::Commit() {
  Collect();
  if (!dirty_) return;
  dirty_ = false;
  std::map<std::string, int> snapshot;
  for (const auto& [key, value] : values_)
    if (Storable(key)) snapshot.emplace_hint(snapshot.end(), key, value);

  if (saving_ == Saving::AtOnce || !SALON_PREFS_WRITER_THREAD) {
    std::vector<Note> notes;
    const bool saved = Write(snapshot, notes);
    {
      std::lock_guard lock(mutex_);
      writes_ += saved;
      ++finished_;
      lastSaved_ = saved;
      for (auto& n : notes) notes_.push_back(std::move(n));
    }
    Collect();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    // A snapshot still waiting is older than this one: this one replaces it.
    pending_ = std::move(snapshot);
  }
  if (!writer_.joinable()) writer_ = std::thread([this] { Writer(); });
  wake_.notify_all();
}

void Prefs::Flush() {
  Commit();
  if (writer_.joinable()) {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return !pending_ && !writing_; });
  }
  Collect();
}

void Prefs::Collect() {
  std::vector<Note> notes;
  {
    std::lock_guard lock(mutex_);
    if (finished_ == 0) return;
    finished_ = 0;
    notes.swap(notes_);
    // A failed write leaves memory ahead of the file until a later write succeeds.
    unsaved_ = !lastSaved_;
  }
  for (const Note& n : notes) Log::Write(n.error ? LogLevel::Error : LogLevel::Debug, n.text);
}

void Prefs::Writer() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || pending_; });
    if (!pending_) return;  // stopped with nothing left to write
    std::map<std::string, int> values = std::move(*pending_);
    pending_.reset();
    writing_ = true;
    lock.unlock();
    std::vector<Note> notes;
    const bool saved = Write(values, notes);
    lock.lock();
    writing_ = false;
    writes_ += saved;
    ++finished_;
    lastSaved_ = saved;
    for (auto& n : notes) notes_.push_back(std::move(n));
    wake_.notify_all();
  }
}

void Prefs::Load() {
  RemoveStaleTemporaries();
  // Only a regular file is ever read, moved or replaced: renaming over
  // /dev/null, say, would take it away from the whole machine, and moving a
  // directory aside would hide whatever the player keeps in it.
  std::error_code ec;
  auto st = fs::status(file_, ec);
  if (!ec && fs::exists(st)) {
    std::string why;
    if (!fs::is_regular_file(st)) {
      why = fs::is_directory(st) ? "is a directory" : "is not a regular file";
    } else if ((st.permissions() & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) ==
               fs::perms::none) {
      why = "is read-only";
    } else {
      const auto size = fs::file_size(file_, ec);
      if (!ec && size > kMaxFileBytes)
        why = "is larger than " + std::to_string(kMaxFileBytes) + " bytes (" + std::to_string(size) + ") and was not read";
    }
    if (!why.empty()) {
      memoryOnly_ = true;
      // A read-only store is still the player's: read it, but never write it.
      if (why == "is read-only") {
        int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        std::string text;
        if (fd >= 0 && ReadAll(fd, text, kMaxFileBytes).empty()) {
          std::map<std::string, int> loaded;
          if (ParseValues(text, loaded).empty()) values_ = std::move(loaded);
        }
        if (fd >= 0) ::close(fd);
      }
      Log::Error("Prefs: " + file_.string() + " " + why + "; it is left as it is and the settings are kept in memory only");
      return;
    }
  }
  int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  std::string why;
  if (fd < 0) {
    // Nothing there (ENOTDIR: a parent is a file, so nothing there either).
    if (errno == ENOENT || errno == ENOTDIR) return;
    why = "cannot open it: " + ErrnoText(errno);
  } else {
    std::string text;
    why = ReadAll(fd, text, kMaxFileBytes);
    ::close(fd);
    if (why.empty()) {
      std::map<std::string, int> loaded;
      why = ParseValues(text, loaded);
      if (why.empty()) {
        values_ = std::move(loaded);
        return;
      }
    }
  }

  // Keep the bytes for whoever wants to look at them, and start empty.
  fs::path aside;
  std::string moveWhy;
  if (MoveAside(file_, aside, moveWhy)) {
    Log::Error("Prefs: " + file_.string() + " is unreadable (" + why + "); moved it to " + aside.string() +
               " and starting empty");
  } else {
    // Leave it; Save tries again before anything replaces it.
    unreadableInPlace_ = true;
    Log::Error("Prefs: " + file_.string() + " is unreadable (" + why + ") and could not be moved aside (" +
               moveWhy + "); starting empty");
  }
}

bool Prefs::Write(const std::map<std::string, int>& values, std::vector<Note>& notes) {
  try {
    if (unreadableInPlace_) {
      fs::path aside;
      std::string why;
      if (!MoveAside(file_, aside, why)) {
        notes.push_back({true, "Prefs: not saving " + file_.string() +
                                   ": the unreadable file there could not be moved aside (" + why +
                                   "); the change is kept in memory only"});
        return false;
      }
      unreadableInPlace_ = false;
      notes.push_back({false, "Prefs: moved unreadable " + file_.string() + " to " + aside.string()});
    }

    nlohmann::json doc = nlohmann::json::object();  // std::map underneath: keys come out sorted
    for (const auto& [key, value] : values) doc[key] = value;
    std::string why = ReplaceFile(file_, doc.dump(2) + "\n");
    if (why.empty()) {
      Persist();
      return true;
    }
    notes.push_back({true, "Prefs: could not save " + file_.string() + " (" + why + "); the change is kept in memory only"});
  } catch (const std::exception& e) {
    // A save must never take the caller (or the writer) down with it.
    notes.push_back({true, "Prefs: could not save " + file_.string() + " (" + e.what() + "); the change is kept in memory only"});
  }
  return false;
}

void Prefs::RemoveStaleTemporaries() {
  // Temporaries are named <file>.tmp-<pid>-<n>; one whose writer is gone is a
  // leftover (a live writer's, in another process, is left alone).
  const fs::path dir = file_.parent_path().empty() ? fs::path(".") : file_.parent_path();
  const std::string prefix = file_.filename().string() + ".tmp-";
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return;
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0 || !entry.is_regular_file(ec)) continue;
    const std::string rest = name.substr(prefix.size());
    const auto dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos) continue;
    char* end = nullptr;
    const long pid = std::strtol(rest.c_str(), &end, 10);
    if (end != rest.c_str() + dash || pid <= 0) continue;
    const bool alive = pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
    if (alive) continue;
    fs::remove(entry.path(), ec);
  }
}

fs::path DefaultPrefsPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is invalid and ignored, as the XDG base directory rules say.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "salon" / "prefs.json";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "salon" / "prefs.json";
  return fs::path(".") / "salon-prefs.json";
}

}  // namespace engine
