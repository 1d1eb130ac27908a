#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"

namespace {

// A run's clock reads its world; once the run has closed its stream, a later
// event (another run's listener in the same process) must not call it.
TEST(Events, ClosingTheStreamLetsGoOfItsClock) {
  auto world = std::make_shared<int>(7);
  std::ostringstream out;
  engine::Events::Open(&out, [world] { return std::pair<long long, double>{*world, 0.5}; });
  engine::Events::Emit("probe", nlohmann::json::object());
  engine::Events::Close();
  EXPECT_EQ(world.use_count(), 1) << "the closed stream still holds the run's clock";
  EXPECT_EQ(nlohmann::json::parse(out.str())["frame"], 7);
}

}  // namespace
