/*
 * Sweeps the portable math functions over a table of ranges and holds each result to the C
 * library's within a tight tolerance. Each table row pairs a portable function with its std
 * counterpart, and the parameterized test walks the row's range in equal steps. A separate test
 * takes the edge inputs a sweep does not reach: signed zeros, infinities, NaN and arguments
 * outside the domain.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/math/Portable.h"

using namespace engine;

namespace {

// Within a few units in the last place of the C library's value (or, near zero, of 1e-16).
void ExpectClose(double ours, double theirs, const std::string& what) {
  // The relative part shrinks to nothing as the expected value nears zero, so the fixed floor
  // takes over below about 0.11; at 1.0 the tolerance is about 8.9e-16.
  const double tolerance = std::max(4 * std::fabs(theirs) * std::numeric_limits<double>::epsilon(), 1e-16);
  EXPECT_NEAR(ours, theirs, tolerance) << what;
}

struct Function {
  const char* name;
  std::function<double(double)> ours, theirs;
  double from, to;  // the range swept
};

class PortableFunctions : public ::testing::TestWithParam<Function> {};

TEST_P(PortableFunctions, AgreeWithTheCLibraryAcrossTheirRange) {
  const Function& f = GetParam();
  constexpr int kSteps = 20000;
  // Both ends are included, so asin and acos are tried at exactly -1 and 1, and a range symmetric
  // about zero hits 0 at step 10000.
  for (int i = 0; i <= kSteps; ++i) {
    const double x = f.from + (f.to - f.from) * i / kSteps;
    ExpectClose(f.ours(x), f.theirs(x), std::string(f.name) + "(" + std::to_string(x) + ")");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PortableFunctions,
    ::testing::Values(Function{"cos", PortableCos, [](double x) { return std::cos(x); }, -50, 50},
                      Function{"sin", PortableSin, [](double x) { return std::sin(x); }, -50, 50},
                      Function{"tan", PortableTan, [](double x) { return std::tan(x); }, -1.5, 1.5},
                      Function{"asin", PortableAsin, [](double x) { return std::asin(x); }, -1, 1},
                      Function{"acos", PortableAcos, [](double x) { return std::acos(x); }, -1, 1},
                      Function{"atan2(x, 1)", [](double x) { return PortableAtan2(x, 1); },
                               [](double x) { return std::atan2(x, 1); }, -100, 100},
                      Function{"atan2(1, x)", [](double x) { return PortableAtan2(1, x); },
                               [](double x) { return std::atan2(1, x); }, -100, 100},
                      Function{"atan2(-1, x)", [](double x) { return PortableAtan2(-1, x); },
                               [](double x) { return std::atan2(-1, x); }, -100, 100},
                      Function{"log", PortableLog, [](double x) { return std::log(x); }, 1e-6, 1e6},
                      Function{"exp", PortableExp, [](double x) { return std::exp(x); }, -50, 50}),
    [](const auto& info) {
      // GoogleTest takes only letters, digits and underscores here, so "atan2(x, 1)" at index 5
      // becomes "atan2_x__1__5"; the index keeps names unique.
      std::string n = info.param.name;
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n + "_" + std::to_string(info.index);
    });

TEST(PortableEdges, ZerosInfinitiesAndNaNsAsTheCLibraryTakesThem) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double y, x;
  };
  // The sign of a zero x picks the result: atan2(0.0, 0.0) is 0, but atan2(0.0, -0.0) is pi.
  for (Case c : {Case{0.0, 0.0}, Case{-0.0, 0.0}, Case{0.0, -0.0}, Case{-0.0, -0.0}, Case{1, 0.0}, Case{-1, 0.0},
                 Case{0.0, -1}, Case{-0.0, -1}, Case{inf, 1}, Case{1, inf}, Case{1, -inf}, Case{inf, inf}, Case{-inf, -inf}})
    EXPECT_DOUBLE_EQ(PortableAtan2(c.y, c.x), std::atan2(c.y, c.x)) << c.y << ", " << c.x;
  EXPECT_TRUE(std::isnan(PortableAtan2(nan, 1)));
  EXPECT_TRUE(std::isnan(PortableAsin(1.5)));
  EXPECT_TRUE(std::isnan(PortableAcos(-1.5)));
  EXPECT_TRUE(std::isnan(PortableSin(inf)));
  EXPECT_TRUE(std::isnan(PortableTan(nan)));
  // -0.0 compares equal to 0.0, so only the sign bit can show that the sign was kept.
  EXPECT_TRUE(std::signbit(PortableSin(-0.0)));
}

}  // namespace
