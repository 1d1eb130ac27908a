#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"
#include "tests/support/ContentTree.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;

namespace {

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each test gets its own empty directory, removed afterwards.
class PrefsStore : public ::testing::Test {
 protected:
  fs::path File() const { return dir_ / "prefs.json"; }

  // Run `writer` in a child process, which writes the store for ever and calls `ready()` once
  // its first write is done, and kill it at a random moment after that; return its wait status.
  int KillAWriterAtRandom(std::mt19937& rng, const std::function<void(const std::function<void()>& ready)>& writer) {
    int ready[2];
    if (::pipe(ready) != 0) {
      ADD_FAILURE() << "no pipe";
      return 0;
    }
    pid_t pid = ::fork();
    if (pid < 0) {
      ADD_FAILURE() << "no child process";
      return 0;
    }
    if (pid == 0) {
      ::close(ready[0]);
      try {
        writer([&] {
          char c = 1;
          if (::write(ready[1], &c, 1) != 1) ::_exit(2);
        });
      } catch (...) {
      }
      ::_exit(1);
    }
    ::close(ready[1]);
    char c = 0;
    ssize_t got = ::read(ready[0], &c, 1);
    ::close(ready[0]);
    if (got == 1) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 10000));
    ::kill(pid, SIGKILL);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_EQ(got, 1) << "the writer died before its first write";
    return status;
  }

  salon::test::TempDir temp_;
  const fs::path& dir_ = temp_.Root();
};

}  // namespace

TEST_F(PrefsStore, AbsentKeyGivesZeroOrTheGivenDefault) {
  LogCapture log;
  Prefs p(File());
  EXPECT_EQ(p.GetInt("missing"), 0);
  EXPECT_EQ(p.GetInt("missing", 42), 42);
  EXPECT_FALSE(p.HasKey("missing"));
  EXPECT_EQ(p.File(), File());
  // A missing file is just an empty store: nothing logged, nothing created.
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_FALSE(fs::exists(File()));
}

TEST_F(PrefsStore, ValuesSurviveReopeningWhateverTheKeys) {
  // Parent directories are created; keys with slashes, dots, quotes, newlines
  // and NULs are plain data and never touch the file system.
  const fs::path file = dir_ / "a" / "b" / "prefs.json";
  const std::vector<std::pair<std::string, int>> entries = {
      {"", 1},
      {"../../escape", INT_MIN},
      {"a/b/c", INT_MAX},
      {"line\nbreak \"quoted\" \\", -1},
      {std::string("nul\0byte", 8), 0},
      {"ключ 🎀", 12345},
  };
  {
    Prefs p(file);
    for (const auto& [k, v] : entries) p.SetInt(k, v);
    p.SetInt("a/b/c", INT_MAX);  // overwrite with the same value
  }
  LogCapture log;
  Prefs again(file);
  EXPECT_EQ(log.ErrorCount(), 0);
  for (const auto& [k, v] : entries) {
    EXPECT_TRUE(again.HasKey(k)) << k;
    EXPECT_EQ(again.GetInt(k, 7), v) << k;
  }
  EXPECT_FALSE(again.HasKey("nul"));
  // Only the store itself: no temporary files, nothing named after a key.
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"a"});
  EXPECT_EQ(Names(dir_ / "a"), std::vector<std::string>{"b"});
  EXPECT_EQ(Names(dir_ / "a" / "b"), std::vector<std::string>{"prefs.json"});
}

TEST_F(PrefsStore, FileIsPrettyPrintedJsonWithSortedKeys) {
  Prefs p(File());
  p.SetInt("zebra", 1);
  p.SetInt("apple", -2);
  p.SetInt("mango", 3);
  EXPECT_EQ(ReadText(File()), "{\n  \"apple\": -2,\n  \"mango\": 3,\n  \"zebra\": 1\n}\n");
}

TEST_F(PrefsStore, DeletionsAreSavedAtOnce) {
  Prefs p(File());
  p.SetInt("a", 1);
  p.SetInt("b", 2);
  p.SetInt("c", 3);
  p.DeleteKey("b");
  p.DeleteKey("never-set");
  EXPECT_FALSE(p.HasKey("b"));
  {
    Prefs again(File());
    EXPECT_TRUE(again.HasKey("a"));
    EXPECT_FALSE(again.HasKey("b"));
    EXPECT_EQ(again.GetInt("c"), 3);
  }
  p.DeleteAll();
  EXPECT_FALSE(p.HasKey("a"));
  EXPECT_EQ(ReadText(File()), "{}\n");
  p.SetInt("d", 4);  // still usable after clearing
  EXPECT_EQ(Prefs(File()).GetInt("d"), 4);
}

TEST_F(PrefsStore, ValuesSurviveIntoAnotherProcess) {
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    {
      Prefs p(File());
      p.SetInt("level", 7);
      p.SetInt("coins", -3);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Prefs p(File());
  EXPECT_EQ(p.GetInt("level"), 7);
  EXPECT_EQ(p.GetInt("coins"), -3);
}

TEST_F(PrefsStore, AWriterKilledAtAnyMomentNeverLeavesATornFile) {
  { Prefs(File()).SetInt("count", 0); }
  std::mt19937 rng(std::random_device{}());
  int last = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The writer carries on from the saved count and writes as fast as it can.
    const int status = KillAWriterAtRandom(rng, [&](const std::function<void()>& ready) {
      Prefs p(File());
      int v = p.GetInt("count");
      p.SetInt("count", ++v);
      ready();
      while (true) p.SetInt("count", ++v);
    });
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    const std::string text = ReadText(File());
    auto doc = nlohmann::json::parse(text, nullptr, false);
    ASSERT_TRUE(doc.is_object() && doc.size() == 1 && doc["count"].is_number_integer()) << text;

    LogCapture log;
    Prefs p(File());
    EXPECT_EQ(log.ErrorCount(), 0);
    ASSERT_TRUE(fs::exists(File()));
    // The child's first write completed before we were told, so the count moved on.
    int now = p.GetInt("count", -1);
    EXPECT_GT(now, last);
    last = now;
  }
}

TEST_F(PrefsStore, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"malformed", "{\"a\": 1,"},
      {"empty", ""},
      {"not an object", "[1, 2]"},
      {"string value", R"({"a": "1"})"},
      {"fractional value", R"({"a": 1.5})"},
      {"boolean value", R"({"a": true})"},
      {"null value", R"({"a": null})"},
      {"past int range", R"({"a": 2147483648})"},
      {"below int range", R"({"a": -2147483649})"},
      {"one bad among good", R"({"good": 1, "a": [2]})"},
      {"binary", std::string("\xff\x00\x01{", 4)},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& [what, bytes] = cases[i];
    SCOPED_TRACE(what);
    const fs::path file = dir_ / std::to_string(i) / "prefs.json";
    fs::create_directories(file.parent_path());
    WriteText(file, bytes);
    fs::path aside = file;
    aside += ".corrupt-1";

    LogCapture log;
    Prefs p(file);
    ASSERT_EQ(log.ErrorCount(), 1);
    const std::string line = log.Texts(LogLevel::Error)[0];
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find(aside.string()), std::string::npos) << line;
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(ReadText(aside), bytes);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(p.HasKey("a"));
    EXPECT_FALSE(p.HasKey("good"));

    p.SetInt("a", 5);
    EXPECT_EQ(log.ErrorCount(), 1);
    Prefs again(file);
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_EQ(again.GetInt("a"), 5);
  }
}

// What the store cannot own stays exactly as it is: one error line, the
// values in memory for the session, nothing moved, replaced or written.
TEST_F(PrefsStore, WhatIsNotAWritableStoreFileIsLeftAsItIs) {
  struct Case {
    std::string what;
    std::function<void(const fs::path&)> make;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "not a regular file"},
      {"a directory", [](const fs::path& f) {
         fs::create_directory(f);
         WriteText(f / "keep.txt", "mine");
       }, "is a directory"},
      {"a read-only file", [](const fs::path& f) {
         WriteText(f, R"({"gender": 1})");
         fs::permissions(f, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       }, "is read-only"},
      {"an oversized store", [](const fs::path& f) {
         WriteText(f, "{\"a\": 1" + std::string(Prefs::kMaxFileBytes, ' ') + "}");
       }, "larger than"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const fs::path file = dir_ / std::to_string(i) / "prefs.json";
    fs::create_directories(file.parent_path());
    c.make(file);
    const auto before = Names(file.parent_path());
    const std::string bytes = fs::is_regular_file(file) ? ReadText(file) : "";

    LogCapture log;
    Prefs p(file);
    ASSERT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.says)) << log.Texts(LogLevel::Error)[0];
    EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
    EXPECT_TRUE(p.MemoryOnly());
    if (c.what == "a read-only file") {
      EXPECT_EQ(p.GetInt("gender"), 1);  // the player's values are still read
    }
    p.SetInt("gender", 0);
    p.DeleteKey("a");
    EXPECT_EQ(p.GetInt("gender"), 0);  // kept in memory
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_EQ(Names(file.parent_path()), before);
    if (fs::is_regular_file(file)) {
      EXPECT_EQ(ReadText(file), bytes);
    }
    if (c.what == "a directory") {
      EXPECT_EQ(ReadText(file / "keep.txt"), "mine");
    }
  }
}

TEST_F(PrefsStore, TemporariesOfAKilledWriteAreRemovedAtTheNextOpen) {
  // A pid that no process has: the writer is gone.
  const std::string dead = std::to_string(INT_MAX - 7);
  WriteText(dir_ / ("prefs.json.tmp-" + dead + "-0"), "{\"half");
  WriteText(dir_ / ("prefs.json.tmp-" + dead + "-3"), "");
  // A live writer's temporary (this test's parent process) and other files stay.
  const std::string live = "prefs.json.tmp-" + std::to_string(::getppid()) + "-0";
  WriteText(dir_ / live, "{}");
  WriteText(dir_ / "other.json.tmp-1-0", "x");
  WriteText(File(), R"({"gender": 1})");
  Prefs p(File());
  EXPECT_EQ(p.GetInt("gender"), 1);
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{"other.json.tmp-1-0", "prefs.json", live}));
}

TEST_F(PrefsStore, AnEarlierAsideFileIsNeverOverwritten) {
  WriteText(File(), "first");
  { Prefs p(File()); }
  WriteText(File(), "second");
  LogCapture log;
  Prefs p(File());
  EXPECT_TRUE(log.Contains(LogLevel::Error, ".corrupt-2"));
  EXPECT_EQ(ReadText(dir_ / "prefs.json.corrupt-1"), "first");
  EXPECT_EQ(ReadText(dir_ / "prefs.json.corrupt-2"), "second");
}

TEST_F(PrefsStore, AFailedWriteLogsOneErrorAndKeepsTheValueInMemory) {
  // A file where the parent directory should be: no write can succeed, even as root.
  WriteText(dir_ / "blocker", "not a directory");
  const fs::path file = dir_ / "blocker" / "prefs.json";
  LogCapture log;
  Prefs p(file);
  EXPECT_EQ(log.ErrorCount(), 0);
  EXPECT_NO_THROW(p.SetInt("volume", 8));
  ASSERT_EQ(log.ErrorCount(), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
  EXPECT_EQ(p.GetInt("volume"), 8);
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"blocker"});  // no stray temporary

  // Once the way is clear, setting even the same value saves what memory holds.
  fs::remove(dir_ / "blocker");
  p.SetInt("volume", 8);
  EXPECT_EQ(log.ErrorCount(), 1);
  EXPECT_EQ(Prefs(file).GetInt("volume"), 8);
}

TEST_F(PrefsStore, AKeyThatIsNotUtf8IsKeptForTheSessionOnly) {
  const std::string bad = "caf\xe9";  // Latin-1, not UTF-8
  LogCapture log;
  Prefs p(File());
  p.SetInt("good", 1);
  EXPECT_NO_THROW(p.SetInt(bad, 2));
  EXPECT_EQ(log.ErrorCount(), 1);
  EXPECT_EQ(p.GetInt(bad), 2);
  p.SetInt("later", 3);  // the bad key does not stop other saves
  Prefs again(File());
  EXPECT_EQ(log.ErrorCount(), 1);
  EXPECT_EQ(again.GetInt("good"), 1);
  EXPECT_EQ(again.GetInt("later"), 3);
  EXPECT_FALSE(again.HasKey(bad));
}

TEST_F(PrefsStore, EverySetIntEmitsAPrefsEvent) {
  std::vector<nlohmann::json> events;
  int id = engine::Events::AddListener([&](const nlohmann::json& e) {
    if (e.value("kind", "") == "prefs") events.push_back(e);
  });
  Prefs p(File());
  p.SetInt("volume", 4);
  p.SetInt("volume", 4);  // unchanged, still reported
  p.DeleteKey("volume");
  engine::Events::RemoveListener(id);
  ASSERT_EQ(events.size(), 2u);
  for (const auto& e : events) {
    EXPECT_EQ(e["key"], "volume");
    EXPECT_EQ(e["value"], 4);
  }
}

namespace {

// Set or unset an environment variable for one scope.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace

TEST(DefaultPrefsPath, FollowsXdgDataHomeThenHomeThenTheWorkingDirectory) {
  struct Case {
    std::optional<std::string> xdg, home;
    fs::path expected;
  };
  const Case cases[] = {
      {"/data/me", "/home/me", "/data/me/salon/prefs.json"},
      {"relative/data", "/home/me", "/home/me/.local/share/salon/prefs.json"},
      {"", "/home/me", "/home/me/.local/share/salon/prefs.json"},
      {std::nullopt, "/home/me", "/home/me/.local/share/salon/prefs.json"},
      {std::nullopt, std::nullopt, "./salon-prefs.json"},
      {std::nullopt, "", "./salon-prefs.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    EnvVar xdg("XDG_DATA_HOME", c.xdg);
    EnvVar home("HOME", c.home);
    EXPECT_EQ(engine::DefaultPrefsPath(), c.expected);
  }
}

// ---- saving in the background --------------------------------------------------

TEST_F(PrefsStore, BackgroundChangesReachTheFileAsOneWritePerCommit) {
  Prefs p(File(), Prefs::Saving::Background);
  const std::string keys[] = {"k0", "k1", "k2", "k3", "k4"};
  for (int i = 0; i < 50; ++i) p.SetInt(keys[i % 5], i);
  p.DeleteKey("k0");
  EXPECT_EQ(p.Writes(), 0);  // nothing goes to disk before the commit
  p.Commit();
  p.SetInt("k1", -1);  // after the commit: the next burst
  p.Commit();
  p.Flush();
  // The first burst may still have been waiting when the second came: they coalesce.
  EXPECT_GE(p.Writes(), 1);
  EXPECT_LE(p.Writes(), 2);
  EXPECT_EQ(ReadText(File()), "{\n  \"k1\": -1,\n  \"k2\": 47,\n  \"k3\": 48,\n  \"k4\": 49\n}\n");
  p.Commit();  // nothing changed: no write
  p.Flush();
  EXPECT_LE(p.Writes(), 2);
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"prefs.json"});
}

TEST_F(PrefsStore, WhatIsPendingIsWrittenWhenTheStoreCloses) {
  // Set, never committed, then the store closes: as at the end of a run.
  { Prefs(File(), Prefs::Saving::Background).SetInt("gender", 1); }
  EXPECT_EQ(Prefs(File()).GetInt("gender"), 1);
  // Committed and closed at once, in another process that then exits normally.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    {
      Prefs p(File(), Prefs::Saving::Background);
      p.SetInt("level", 7);
      p.Commit();
      p.SetInt("coins", 3);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  Prefs p(File());
  EXPECT_EQ(p.GetInt("level"), 7);
  EXPECT_EQ(p.GetInt("coins"), 3);
}

TEST_F(PrefsStore, ANewStoreOnTheFileReadsWhatAnOpenOneHasPending) {
  Prefs writer(File(), Prefs::Saving::Background);
  writer.SetInt("volume", 4);
  EXPECT_EQ(Prefs(File()).GetInt("volume"), 4);
  writer.SetInt("volume", 5);
  writer.Commit();
  EXPECT_EQ(Prefs(File()).GetInt("volume"), 5);
}

TEST_F(PrefsStore, ABackgroundWriteThatFailsLogsOnTheGameThreadAndIsRetried) {
  WriteText(dir_ / "blocker", "not a directory");
  const fs::path file = dir_ / "blocker" / "prefs.json";
  LogCapture log;
  Prefs p(file, Prefs::Saving::Background);
  p.SetInt("volume", 8);
  p.Flush();
  ASSERT_EQ(log.ErrorCount(), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
  EXPECT_EQ(p.GetInt("volume"), 8);
  fs::remove(dir_ / "blocker");
  p.SetInt("volume", 8);  // the same value: memory is still ahead of the file
  p.Flush();
  EXPECT_EQ(log.ErrorCount(), 1);
  EXPECT_EQ(Prefs(file).GetInt("volume"), 8);
}

TEST_F(PrefsStore, ABackgroundWriterKilledAtAnyMomentNeverLeavesATornFile) {
  { Prefs(File()).SetInt("count", 0); }
  std::mt19937 rng(std::random_device{}());
  int last = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // One commit a "frame", as fast as it can; the first one waited for.
    KillAWriterAtRandom(rng, [&](const std::function<void()>& ready) {
      Prefs p(File(), Prefs::Saving::Background);
      int v = p.GetInt("count");
      p.SetInt("count", ++v);
      p.Flush();
      ready();
      while (true) {
        p.SetInt("count", ++v);
        p.SetInt("other", v);
        p.Commit();
      }
    });
    ASSERT_FALSE(HasFailure());

    const std::string text = ReadText(File());
    auto doc = nlohmann::json::parse(text, nullptr, false);
    ASSERT_TRUE(doc.is_object() && doc["count"].is_number_integer()) << text;
    LogCapture log;
    Prefs p(File());
    EXPECT_EQ(log.ErrorCount(), 0);
    int now = p.GetInt("count", -1);
    EXPECT_GT(now, last);
    last = now;
  }
}
