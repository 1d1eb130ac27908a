#pragma once
// A fixture that runs the game's own salon content in a real engine world,
// with the settings store in memory, and drives frames and taps.

#include <gtest/gtest.h>

#include <string>

#include "app/GameTypes.h"
#include "engine/content/ProjectFile.h"
#include "engine/input/Input.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/ui/Layout.h"
#include "engine/world/Content.h"
#include "engine/world/RegisterEngineTypes.h"
#include "engine/world/World.h"
#include "visit/CamManager.h"
#include "visit/Manager.h"
#include "visit/UI_Manager.h"

namespace salon_test {

constexpr double kDt = 1.0 / 60;

class SalonFixture : public ::testing::Test {
 protected:
  static engine::ProjectSettings Settings() {
    engine::RegisterEngineTypes();
    salon::RegisterGameTypes();
    return engine::LoadProject(SALON_CONTENT_DIR);
  }

  SalonFixture() : world(Settings()) {
    engine::Random::Seed(5);
    engine::UseContent(world, SALON_CONTENT_DIR);
  }

  // Load the salon (a new visit) and run its first frame (starts).
  void NewVisit() {
    ASSERT_TRUE(world.LoadSceneNow("Salon"));
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kDt);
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
  salon::Manager& manager() { return *world.ActiveScene().FindObjectOfType<salon::Manager>(); }
  salon::UI_Manager& ui() { return *world.ActiveScene().FindObjectOfType<salon::UI_Manager>(); }
  salon::CamManager& cam() { return *world.ActiveScene().FindObjectOfType<salon::CamManager>(); }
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
};

}  // namespace salon_test
