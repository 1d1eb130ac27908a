// The fast JSON reader: whatever it accepts it reads exactly as the general
// parser does (value types included); what it refuses is left to the general
// parser, which gives the error.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/content/JsonReader.h"

using engine::ReadJsonFast;
using nlohmann::json;

namespace {

// Equal values of equal types all the way down (json's == takes 1 and 1.0 as equal).
bool Same(const json& a, const json& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case json::value_t::object: {
      if (a.size() != b.size()) return false;
      for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i.key() != j.key() || !Same(*i, *j)) return false;
      return true;
    }
    case json::value_t::array: {
      if (a.size() != b.size()) return false;
      for (size_t i = 0; i < a.size(); ++i)
        if (!Same(a[i], b[i])) return false;
      return true;
    }
    case json::value_t::number_float: {
      const double x = a.get<double>(), y = b.get<double>();
      return std::signbit(x) == std::signbit(y) && (x == y || (std::isnan(x) && std::isnan(y)));
    }
    default: return a == b;
  }
}

// What the fast reader must agree with: accepted text reads as the general parser reads it.
::testing::AssertionResult Agrees(const std::string& text) {
  json fast;
  if (!ReadJsonFast(text, fast)) return ::testing::AssertionSuccess();
  json general;
  try {
    general = json::parse(text);
  } catch (const json::exception& e) {
    return ::testing::AssertionFailure() << "accepted what the general parser refuses (" << e.what() << "): " << text;
  }
  if (!Same(fast, general))
    return ::testing::AssertionFailure() << "read " << fast.dump() << ", the general parser " << general.dump();
  return ::testing::AssertionSuccess();
}

TEST(JsonReader, ReadsWellFormedTextAsTheGeneralParserDoes) {
  const char* cases[] = {
      "0", "-0", "7", "-7", "18446744073709551615", "18446744073709551616", "-9223372036854775808",
      "-9223372036854775809", "0.5", "-0.0", "1e3", "1E+3", "2.5e-3", "123456789012345678901234567890",
      "0.1000000000000000055511151231257827", "1.7976931348623157e308", "true", "false", "null", "\"\"",
      "\"plain\"", "\"tab\\tquote\\\" slash\\/ back\\\\ nl\\n\\r\\b\\f\"", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\"",
      "[]", "{}", " \n\t\r[1, 2.0, -3, \"x\", [ ], { } ] \n", R"({"b": 1, "a": [true, null], "c": {"d": "e"}})",
      R"({"k": 1, "k": 2})", R"({"z": 1, "a": 2, "m": 3})", R"({"a": {"a": {"a": [[[[0]]]]}}})",
      // Decimals about the short ones' limits: 15 and 16 digits, 22 and 23 after the point.
      "0.1", "-0.1", "0.3", "2.675", "-0.0503", "123456789012345.6", "12345678901234.5", "999999999999999.9",
      "0.9999999999999999", "0.000000000000000000001", "0.0000000000000000000001", "1.0000000000000000000001",
      "9007199254740993.0", "0.000000000000001234567",
  };
  for (const char* text : cases) {
    json fast;
    EXPECT_TRUE(ReadJsonFast(text, fast)) << text;
    EXPECT_TRUE(Agrees(text));
  }
  json repeated;
  ASSERT_TRUE(ReadJsonFast(R"({"k": 1, "k": 2})", repeated));
  EXPECT_EQ(repeated["k"], 2);  // the last of repeated keys
}

// Decimals as content writes them (a few digits after the point, either
// sign), many of them: each reads as the general parser reads it, bit for bit.
TEST(JsonReader, ReadsDecimalsToTheSameBitsAsTheGeneralParser) {
  unsigned long long seed = 12345;
  auto next = [&] { return seed = seed * 6364136223846793005ULL + 1442695040888963407ULL; };
  std::string text = "[";
  for (int i = 0; i < 20000; ++i) {
    const unsigned long long r = next() >> 11;
    const int digits = 1 + static_cast<int>(r % 17), point = static_cast<int>((r >> 5) % (digits + 1));
    std::string n = (r >> 10) % 2 ? "-" : "";
    std::string d = std::to_string(next() >> 4).substr(0, static_cast<size_t>(digits));
    if (point == 0) d = "0." + d;
    else d.insert(static_cast<size_t>(point), ".");
    if (d.back() == '.') d += "0";
    text += (i ? "," : "") + n + d;
  }
  text += "]";
  EXPECT_TRUE(Agrees(text));
  json fast;
  EXPECT_TRUE(ReadJsonFast(text, fast));
}

TEST(JsonReader, LeavesWhatItIsNotSureOfToTheGeneralParser) {
  const char* cases[] = {
      "", " ", "[", "]", "{", "[1,]", "[,1]", "{\"a\" 1}", "{\"a\": 1,}", "{a: 1}", "01", "-", "1.", ".5", "1e",
      "1e+", "+1", "1 2", "tru", "nul", "truex", "\"open", "\"ctl\x01\"", "\"\\x\"", "\"\\u0041\"", "\"\xff\"",
      "\"\xc0\xaf\"", "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"", "\xef\xbb\xbf{}", "1e400", "-1e400", "4.9e-330",
      "[1] x", "{} {}",
  };
  for (const char* text : cases) {
    json fast;
    EXPECT_FALSE(ReadJsonFast(text, fast)) << text;
  }
  // Nesting deeper than the reader's own stack takes.
  std::string deep(300, '[');
  deep += std::string(300, ']');
  json fast;
  EXPECT_FALSE(ReadJsonFast(deep, fast));
  EXPECT_TRUE(Agrees(deep));
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(JsonReader, ReadsEveryContentFileAsTheGeneralParserDoes) {
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(SALON_CONTENT_DIR)) {
    if (e.path().extension() != ".json") continue;
    const std::string text = ReadFile(e.path());
    json fast;
    EXPECT_TRUE(ReadJsonFast(text, fast)) << e.path();
    EXPECT_TRUE(Agrees(text)) << e.path();
    ++files;
  }
  EXPECT_GT(files, 50);
}

// Bytes of a content file changed at random: whatever the reader still
// accepts, the general parser reads the same way.
TEST(JsonReader, AgreesOnDamagedText) {
  const std::string original = ReadFile(std::filesystem::path(SALON_CONTENT_DIR) / "Templates/HairPiece.template.json");
  ASSERT_FALSE(original.empty());
  const std::string alphabet = "{}[]\",:.-+eE0123456789 \n\\/tfnulr\x01\xc3\xa9\xff";
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    std::string text = original;
    const int changes = 1 + static_cast<int>(rng() % 3);
    for (int c = 0; c < changes; ++c) {
      const size_t at = rng() % text.size();
      switch (rng() % 3) {
        case 0: text[at] = alphabet[rng() % alphabet.size()]; break;
        case 1: text.erase(at, 1); break;
        default: text.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
      }
    }
    ASSERT_TRUE(Agrees(text));
  }
}

}  // namespace
