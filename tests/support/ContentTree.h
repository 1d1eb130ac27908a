#pragma once
// Folders for tests: a test's own temporary folder, a content tree written
// into one, and where the committed content lives.
//
//   salon::test::ContentTree tree;
//   tree.Write("project.json", R"({"scenes": []})");
//   auto world = tree.MakeWorld();

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/content/ProjectFile.h"
#include "engine/world/Content.h"
#include "engine/world/RegisterEngineTypes.h"
#include "engine/world/World.h"

namespace salon::test {

// Return the game's own content root.
inline std::filesystem::path GameContentDir() { return SALON_CONTENT_DIR; }
// Return a committed fixture tree under tests/fixtures/.
inline std::filesystem::path FixtureDir(const std::string& name) {
  return std::filesystem::path(SALON_FIXTURES_DIR) / name;
}

// An empty folder of the running test's own (named after the test and the
// process), made afresh and removed with the object.
class TempDir {
 public:
  explicit TempDir(const std::string& suffix = "") {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "-" + info->name() : "no-test";
    name += suffix;
    for (char& c : name)
      if (c == '/') c = '_';
    root_ = std::filesystem::temp_directory_path() / ("salon-" + std::to_string(::getpid()) + "-" + name);
    Clear();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Return the folder.
  const std::filesystem::path& Root() const { return root_; }
  // Return a path inside the folder.
  std::filesystem::path operator/(const std::string& relative) const { return root_ / relative; }
  // Empty the folder.
  void Clear() const {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  // Write a file (folders are made as needed).
  void Write(const std::string& relative, const std::string& text) const {
    auto p = root_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  // Return a file's text ("" when it is not there).
  std::string Read(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path root_;
};

// A world running from a content tree, as the runner sets it up.
inline std::unique_ptr<engine::World> MakeContentWorld(const std::filesystem::path& root) {
  engine::RegisterEngineTypes();
  auto world = std::make_unique<engine::World>(engine::LoadProject(root));
  engine::UseContent(*world, root);
  return world;
}

// A content tree written by the test into its own temporary folder.
class ContentTree : public TempDir {
 public:
  using TempDir::TempDir;
  // Write a 1x1 white PNG texture.
  void Png(const std::string& relative) const {
    static const unsigned char kPng[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
        0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xFF, 0xFF, 0x3F, 0x00, 0x05, 0xFE, 0x02, 0xFE, 0xA7,
        0x35, 0x81, 0x84, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    Write(relative, std::string(reinterpret_cast<const char*>(kPng), sizeof kPng));
  }
  // Write an object template with only a name.
  void Template(const std::string& relative, const std::string& name) const {
    Write(relative + ".template.json", "{\"name\": \"" + name + "\"}");
  }
  // Return a world running from this tree.
  std::unique_ptr<engine::World> MakeWorld() const { return MakeContentWorld(Root()); }
};

// A fixture whose test writes a content tree and runs a world from it,
// possibly several times over.
class ContentTreeTest : public ::testing::Test {
 protected:
  // Drop the world and empty the tree.
  void Reset() {
    world.reset();
    tree.Clear();
  }
  // Start a world on the tree as written so far.
  void OpenWorld() { world = tree.MakeWorld(); }
  void TearDown() override { world.reset(); }

  ContentTree tree;
  std::unique_ptr<engine::World> world;
};

}  // namespace salon::test
