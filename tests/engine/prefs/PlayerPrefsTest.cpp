// The static settings store of game code: in memory per world until the
// runner opens a file, then saved at once.

#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/prefs/Prefs.h"
#include "engine/runtime/Log.h"
#include "engine/world/World.h"

using namespace engine;

namespace {

// Each world starts with an empty store: a missing key reads as 0 or as the default given by the
// caller.
TEST(PlayerPrefs, InMemoryUntilOpenedAndFreshForEachWorld) {
  {
    World world;
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_EQ(PlayerPrefs::GetInt("gender"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("gender", 5), 5);
    PlayerPrefs::SetInt("gender", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("gender"), 1);
    EXPECT_TRUE(PlayerPrefs::HasKey("gender"));
    PlayerPrefs::DeleteKey("gender");
    EXPECT_FALSE(PlayerPrefs::HasKey("gender"));
    // Set again after the delete, so that there is a value to lose when this world ends; otherwise
    // the last check would prove nothing.
    PlayerPrefs::SetInt("gender", 1);
  }
  World next;
  EXPECT_EQ(PlayerPrefs::GetInt("gender"), 0);
}

TEST(PlayerPrefs, AnOpenedFileKeepsEveryWriteAndEmitsEvents) {
  // The process id keeps test runs at the same time from sharing a file.
  auto file = std::filesystem::temp_directory_path() / ("salon-playerprefs-" + std::to_string(::getpid()) + ".json");
  std::filesystem::remove(file);
  std::vector<nlohmann::json> events;
  // The listener holds a reference to the local events vector, so it has to be removed before the
  // test returns.
  int id = Events::AddListener([&](const nlohmann::json& e) {
    if (e["kind"] == "prefs") events.push_back(e);
  });
  {
    World world;
    PlayerPrefs::Open(file);
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    PlayerPrefs::SetInt("firstPlay1", 1);
    EXPECT_EQ(Prefs(file).GetInt("firstPlay1"), 1);  // on disk at once
  }
  {
    World world;  // memory again, and a memory write is an event too
    PlayerPrefs::SetInt("gender", 2);
    PlayerPrefs::Open(file);
    EXPECT_EQ(PlayerPrefs::GetInt("firstPlay1"), 1);
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(Prefs(file).HasKey("firstPlay1"));
  }
  Events::RemoveListener(id);
  // One event for each SetInt; DeleteAll adds none of this kind.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["key"], "firstPlay1");
  EXPECT_EQ(events[1]["key"], "gender");
  EXPECT_EQ(events[1]["value"], 2);
  std::filesystem::remove(file);
}

TEST(PlayerPrefs, AFramesWritesReachTheFileAtItsEndAndTheLastOnesWhenTheWorldCloses) {
  auto file = std::filesystem::temp_directory_path() / ("salon-playerprefs-frame-" + std::to_string(::getpid()) + ".json");
  std::filesystem::remove(file);
  // Reads the whole file as it is; a missing file gives an empty string.
  auto text = [&file] {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  {
    World world;
    PlayerPrefs::Open(file);
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetInt("a", 3);
    EXPECT_FALSE(std::filesystem::exists(file));  // the game thread never waits on the disk
    world.Frame(1.0 / 60);
    // The end of the frame passes the writes on, and the flush comes before the file is read.
    PlayerPrefs::Flush();
    // Compares the exact text: only the last value of a, keys in order, two spaces of indent and a
    // closing newline.
    EXPECT_EQ(text(), "{\n  \"a\": 3,\n  \"b\": 2\n}\n");
    // No frame follows, so only the closing of the world can bring this write to the file.
    PlayerPrefs::SetInt("c", 4);
  }
  EXPECT_EQ(text(), "{\n  \"a\": 3,\n  \"b\": 2,\n  \"c\": 4\n}\n");
  std::filesystem::remove(file);
}

}  // namespace
