// Content's JSON: the parsed document reads as the general parser reads the
// same text (value types included), text the fast parser refuses still gets
// the general parser's reading or its error, and a file means the same
// whatever order its keys are written in.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/behaviour/Behaviour.h"
#include "engine/content/AssetCache.h"
#include "engine/content/FileContext.h"
#include "engine/content/SceneLoader.h"
#include "engine/reflect/Describe.h"
#include "engine/render/MeshFilter.h"
#include "engine/runtime/LoadError.h"
#include "engine/scene/Scene.h"
#include "tests/support/ContentTree.h"

using namespace engine;
using nlohmann::json;
using salon::test::ContentTree;
using salon::test::MakeContentWorld;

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
      return std::signbit(x) == std::signbit(y) && x == y;
    }
    default: return a == b;
  }
}

::testing::AssertionResult ReadsAsTheGeneralParser(const std::string& text) {
  const json general = json::parse(text);
  const json read = ReadContentJson(text, "t.json").Root().ToNlohmann();
  if (!Same(read, general))
    return ::testing::AssertionFailure() << "read " << read.dump() << ", the general parser " << general.dump();
  return ::testing::AssertionSuccess();
}

std::string ErrorOf(const std::string& text) {
  try {
    ReadContentJson(text, "Scenes/S.scene.json");
  } catch (const LoadError& e) {
    return e.what();
  }
  return "";
}

TEST(ContentJson, ReadsTextAsTheGeneralParserDoes) {
  const char* cases[] = {
      "0", "7", "-7", "18446744073709551615", "-9223372036854775808", "0.5", "-0.0", "1e3", "2.5e-3",
      "0.1000000000000000055511151231257827", "1.7976931348623157e308", "true", "null", "\"\"",
      "\"tab\\tquote\\\" \\u0041 caf\xc3\xa9\"", "[]", "{}", " \n[1, 2.0, -3, \"x\", [ ], { } ] \n",
      R"({"b": 1, "a": [true, null], "c": {"d": "e"}})", R"({"k": 1, "k": 2})",
      // Left to the general parser, read as it always read them.
      "\xef\xbb\xbf{\"a\": 1}", "123456789012345678901234567890", "-9223372036854775809",
  };
  for (const char* text : cases) EXPECT_TRUE(ReadsAsTheGeneralParser(text)) << text;

  // Every file of the game's content.
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(salon::test::GameContentDir())) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(ReadsAsTheGeneralParser(text.str())) << e.path();
    ++files;
  }
  EXPECT_GT(files, 10);
}

TEST(ContentJson, MalformedTextIsNamedAsTheGeneralParserNamesIt) {
  EXPECT_EQ(ErrorOf(R"({"objects": [}])"),
            "Scenes/S.scene.json: expected well-formed JSON (parse error at line 1, column 14: syntax error while "
            "parsing value - unexpected '}'; expected '[', '{', or a literal)");
  EXPECT_EQ(ErrorOf(std::string("{\"a\": 1}\0\0", 10)),
            "Scenes/S.scene.json: expected a text file of JSON (byte 8 is a NUL byte: the file holds binary data or "
            "zeros, not text)");
  EXPECT_EQ(ErrorOf("[1e400]"), "Scenes/S.scene.json: expected well-formed JSON (number overflow parsing '1e400')");
  // Deeper than simdjson reads (the loaders refuse far less deep trees themselves).
  EXPECT_EQ(ErrorOf(std::string(5000, '[') + std::string(5000, ']')),
            "Scenes/S.scene.json: expected well-formed JSON (at most 4096 levels of nested arrays and objects)");
}

// Records the order its fields are set in.
class KeyOrderProbe : public Behaviour {
 public:
  static void Declare(Describe<KeyOrderProbe>& d) {
    d.Name("KeyOrderProbe")
        .Property<&KeyOrderProbe::Zeta, &KeyOrderProbe::SetZeta>("zeta")
        .Property<&KeyOrderProbe::Alpha, &KeyOrderProbe::SetAlpha>("alpha");
  }
  int Zeta() const { return zeta_; }
  void SetZeta(int v) {
    zeta_ = v;
    order += "z" + std::to_string(v);
  }
  int Alpha() const { return alpha_; }
  void SetAlpha(int v) {
    alpha_ = v;
    order += "a" + std::to_string(v);
  }
  std::string order;

 private:
  int zeta_ = 0, alpha_ = 0;
};

// Keys apply and are checked in key order, the last of a repeated key only:
// the same file written by another tool means the same.
TEST(ContentJson, AFileMeansTheSameInAnyKeyOrder) {
  RegisterTypes<KeyOrderProbe>();
  ContentTree tree;
  auto world = MakeContentWorld(tree.Root());
  AssetCache& assets = world->Service<AssetCache>();
  std::string first;
  for (const char* fields :
       {R"({"zeta": 1, "alpha": 2})", R"({"alpha": 2, "zeta": 1})", R"({"zeta": 9, "alpha": 2, "zeta": 1})"}) {
    Scene scene("s");
    const std::string text =
        std::string(R"({"objects": [{"name": "P", "components": [{"type": "KeyOrderProbe", "fields": )") + fields + "}]}]}";
    LoadSceneText(scene, text, "Scenes/S.scene.json", assets);
    const auto* p = scene.Find("P")->GetComponent<KeyOrderProbe>().Get();
    EXPECT_EQ(p->Alpha(), 2) << fields;
    EXPECT_EQ(p->Zeta(), 1) << fields;
    if (first.empty()) first = p->order;
    EXPECT_EQ(p->order, first) << fields;
  }
  EXPECT_EQ(first, "a2z1");

  // A repeated key in a reference: the last one, as anywhere else.
  {
    Scene scene("s");
    LoadSceneText(scene, R"({"objects": [{"name": "P", "children": [{"name": "Q"}], "components": [
                      {"type": "MeshFilter", "fields": {"mesh": {"asset": "Nope", "asset": "Builtin/Cube"}}}]},
                    {"name": "R", "components": [{"type": "KeyOrderProbe", "enabled": true}],
                     "children": [{"name": "Kid", "position": [0, 0, 1], "position": [0, 2, 0]}]}]})",
                  "Scenes/S.scene.json", assets);
    EXPECT_NE(scene.Find("P")->GetComponent<MeshFilter>()->mesh, nullptr);
    EXPECT_EQ(scene.Find("R/Kid")->LocalPosition(), Vec3(0, 2, 0));
  }

  // Of two unknown keys, the first in key order is named, wherever it is written.
  for (const char* node : {R"({"name": "P", "zz": 1, "bb": 2})", R"({"bb": 2, "name": "P", "zz": 1})"}) {
    Scene scene("s");
    try {
      LoadSceneText(scene, std::string(R"({"objects": [)") + node + "]}", "Scenes/S.scene.json", assets);
      ADD_FAILURE() << node;
    } catch (const LoadError& e) {
      EXPECT_EQ(e.Pointer(), "/objects/0/bb") << e.what();
    }
  }
}

}  // namespace
