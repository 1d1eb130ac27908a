#pragma once
// Fixtures that run a salon scene in a real engine world, with the settings
// store in memory, and drive frames and taps:
//  - SalonFixture: the game's own generated salon (content/), for tests of
//    what that content does;
//  - SmallSalonFixture: the small salon of tests/fixtures/visit (the visit's
//    controllers, a bare figure, the interface panels), for tests of the
//    components themselves.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/GameTypes.h"
#include "engine/content/ProjectFile.h"
#include "engine/input/Input.h"
#include "engine/runtime/Log.h"
#include "engine/ui/Layout.h"
#include "engine/world/Content.h"
#include "engine/world/RegisterEngineTypes.h"
#include "engine/world/World.h"
#include "tests/support/ContentTree.h"
#include "visit/CamManager.h"
#include "visit/Manager.h"
#include "visit/UI_Manager.h"

namespace salon::test {

constexpr double kDt = 1.0 / 60;

// A world on a salon content tree, and the helpers the visit tests share.
class SalonWorld {
 public:
  // The world's generator starts at seed 5, the visits these tests were written for.
  explicit SalonWorld(const std::filesystem::path& root) : world(Settings(root), 5) {
    engine::UseContent(world, root);
  }

  // Load the salon (a new visit) and run its first frame (starts).
  void NewVisit() {
    ASSERT_TRUE(world.LoadSceneNow("Salon"));
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kDt);
  }
  // Run frames while a scene load is being prepared (a first load reads its content a share a frame).
  void FramesWhileLoading() {
    ASSERT_TRUE(RunUntil([&] { return !world.LoadPending(); }, 600));
  }
  // Run frames until `done` holds, at most `limit`; return whether it held.
  template <class F>
  bool RunUntil(F done, int limit = 1200) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      world.Frame(kDt);
    }
    return done();
  }
  engine::Object& Find(const std::string& path) { return *world.ActiveScene().Find(path); }
  Manager& manager() { return *world.ActiveScene().FindObjectOfType<Manager>(); }
  UI_Manager& ui() { return *world.ActiveScene().FindObjectOfType<UI_Manager>(); }
  CamManager& cam() { return *world.ActiveScene().FindObjectOfType<CamManager>(); }
  // Tap the centre of an interface element, as a finger would.
  void Tap(const std::string& path) {
    engine::Rect r = engine::ScreenRect(Find(path));
    world.Service<engine::InputSystem>().TapAt({r.x + r.width / 2, r.y + r.height / 2});
    Frames(2);
  }
  // Run the intro until the answer buttons show.
  void ToPreview() {
    ASSERT_TRUE(RunUntil([&] { return Find("Canvas/AcceptCustomer").ActiveInHierarchy(); }));
  }

  engine::World world;

 private:
  static engine::ProjectSettings Settings(const std::filesystem::path& root) {
    engine::RegisterEngineTypes();
    RegisterGameTypes();
    return engine::LoadProject(root);
  }
};

class SalonFixture : public ::testing::Test, public SalonWorld {
 protected:
  SalonFixture() : SalonWorld(GameContentDir()) {}
};

class SmallSalonFixture : public ::testing::Test, public SalonWorld {
 protected:
  SmallSalonFixture() : SalonWorld(FixtureDir("visit")) {}
};

}  // namespace salon::test
