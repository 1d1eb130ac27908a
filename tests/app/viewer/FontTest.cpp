/*
 * Lays out text with a real font and checks where the lines and glyph boxes land; nothing is
 * drawn. One font is loaded for the whole suite and reached through F(), which gives const access
 * because the tests share it. Layout takes a text, a rectangle and a style; the tests read the
 * resulting lines for wrapping and truncation, and merge the glyph quads into one bounding box for
 * alignment. Y grows upwards, so text that overflows ends below rect.y. The tests at the end cover
 * UTF-8 decoding, the choice of atlas size and the errors for unusable font files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/viewer/Font.h"
#include "app/viewer/Gl.h"

namespace salon::app::viewer {
namespace {

const std::filesystem::path kFontFile = std::filesystem::path(SALON_CONTENT_DIR) / "Fonts" / "DejaVuSans.ttf";

class FontTest : public ::testing::Test {
 protected:
  // The fixture takes ownership from the smart pointer here, and TearDownTestSuite deletes the
  // font after the last test.
  static void SetUpTestSuite() { font_ = Font::Load(kFontFile).release(); }
  static void TearDownTestSuite() {
    delete font_;
    font_ = nullptr;
  }
  static const Font& F() { return *font_; }

  struct Extent {
    // The limits start inverted so that the first glyph sets all four. With no glyphs they stay
    // inverted and bounds checks pass trivially, so check the lines as well.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  };
  static Extent ExtentOf(const TextLayout& l) {
    Extent e;
    for (const GlyphQuad& g : l.glyphs) {
      e.minX = std::min(e.minX, g.position.x);
      e.maxX = std::max(e.maxX, g.position.Right());
      e.minY = std::min(e.minY, g.position.y);
      e.maxY = std::max(e.maxY, g.position.Top());
    }
    return e;
  }
  static std::string Joined(const std::vector<std::string>& lines, const std::string& sep) {
    std::string s;
    for (size_t i = 0; i < lines.size(); ++i) s += (i ? sep : "") + lines[i];
    return s;
  }

  static Font* font_;
};
Font* FontTest::font_ = nullptr;

constexpr const char* kSentence = "Every customer wants something different: listen, cut, colour and style.";

TEST_F(FontTest, WrapsAtSpacesToFitTheWidthAndLosesNoText) {
  TextStyle s;
  s.size = 20;
  const Rect rect{10, 10, 200, 400};
  TextLayout l = F().Layout(kSentence, rect, s);
  ASSERT_GT(l.lines.size(), 2u);
  // Holds only if each break swallows exactly one space and no line keeps a stray one.
  EXPECT_EQ(Joined(l.lines, " "), kSentence);
  EXPECT_LE(l.width, rect.width);
  EXPECT_LE(ExtentOf(l).maxX, rect.Right() + 2);

  s.wrap = false;
  TextLayout one = F().Layout(kSentence, rect, s);
  ASSERT_EQ(one.lines.size(), 1u);
  EXPECT_GT(one.width, rect.width);
}

TEST_F(FontTest, LineFeedsStartNewLinesAndAWordTooWideBreaksInside) {
  TextStyle s;
  s.size = 20;
  // The rectangle is wide enough that only the line feeds split the text; two in a row leave an
  // empty line.
  EXPECT_EQ(F().Layout("cut\ncolour\n\nstyle", {0, 0, 500, 500}, s).lines,
            (std::vector<std::string>{"cut", "colour", "", "style"}));

  TextLayout l = F().Layout("Supercalifragilistic", {0, 0, 60, 500}, s);
  ASSERT_GT(l.lines.size(), 1u);
  // Joined with nothing between, the pieces must give the word back: no letter lost, no hyphen
  // added.
  EXPECT_EQ(Joined(l.lines, ""), "Supercalifragilistic");
  for (const std::string& line : l.lines) EXPECT_FALSE(line.empty());
}

TEST_F(FontTest, TruncateDropsLinesThatDoNotFitWhileOverflowKeepsThem) {
  TextStyle s;
  s.size = 20;
  const float line = F().LineHeight(20);
  // Room for two whole lines: a third would need 3 line heights and there are 2.2.
  const Rect rect{0, 100, 400, line * 2.2f};
  const std::string five = "one\ntwo\nthree\nfour\nfive";

  TextLayout over = F().Layout(five, rect, s);
  EXPECT_EQ(over.lines.size(), 5u);
  EXPECT_LT(ExtentOf(over).minY, rect.y);

  s.truncate = true;
  TextLayout cut = F().Layout(five, rect, s);
  EXPECT_EQ(cut.lines, (std::vector<std::string>{"one", "two"}));
  EXPECT_GE(ExtentOf(cut).minY, rect.y);
  EXPECT_LE(ExtentOf(cut).maxY, rect.Top());

  // Half a line of height holds nothing, so even the first line is dropped rather than cut
  // through.
  TextLayout none = F().Layout("one", {0, 0, 400, line * 0.5f}, s);
  EXPECT_TRUE(none.lines.empty());
  EXPECT_TRUE(none.glyphs.empty());
}

TEST_F(FontTest, AlignsInsideTheRectangle) {
  const Rect rect{50, 40, 300, 200};
  const float tol = 5;
  struct Case {
    HAlign h;
    VAlign v;
  };
  // Three layouts try each listed horizontal and vertical alignment once, not all nine pairings.
  for (Case c : {Case{HAlign::Left, VAlign::Top}, Case{HAlign::Centre, VAlign::Middle}, Case{HAlign::Right, VAlign::Bottom}}) {
    TextStyle s;
    s.size = 24;
    s.hAlign = c.h;
    s.vAlign = c.v;
    const Extent e = ExtentOf(F().Layout("Tip 12", rect, s));
    SCOPED_TRACE(static_cast<int>(c.h));
    const float slack = F().LineHeight(24) * 0.5f;
    switch (c.h) {
      case HAlign::Left: EXPECT_NEAR(e.minX, rect.x, tol); break;
      case HAlign::Centre: EXPECT_NEAR((e.minX + e.maxX) / 2, rect.x + rect.width / 2, tol); break;
      case HAlign::Right: EXPECT_NEAR(e.maxX, rect.Right(), tol); break;
    }
    // Glyph boxes sit inside the line's ascent and descent, so vertical checks allow half a line.
    switch (c.v) {
      case VAlign::Top: EXPECT_NEAR(e.maxY, rect.Top(), slack); break;
      case VAlign::Middle: EXPECT_NEAR((e.minY + e.maxY) / 2, rect.y + rect.height / 2, slack / 2); break;
      case VAlign::Bottom: EXPECT_NEAR(e.minY, rect.y, slack); break;
    }
    EXPECT_GE(e.minX, rect.x - 1);
    EXPECT_LE(e.maxX, rect.Right() + 1);
  }
}

TEST_F(FontTest, DecodesUtf8AndReplacesBadBytes) {
  EXPECT_EQ(DecodeUtf8("Café 5€"), U"Café 5€");
  // The literal is split because b is a hex digit and would otherwise be read as part of the
  // escape.
  EXPECT_EQ(DecodeUtf8("a\xff" "b"), U"a\uFFFDb");
  EXPECT_EQ(DecodeUtf8("\xc3"), U"\uFFFD");            // cut short
  // Each bad byte gets its own replacement, so two bytes give two characters.
  EXPECT_EQ(DecodeUtf8("\xc0\xaf"), U"\uFFFD\uFFFD");  // overlong
  EXPECT_EQ(EncodeUtf8(U"Café 5€"), "Café 5€");
  TextStyle s;
  // Accented letters have glyphs of their own; characters outside the atlas show as U+FFFD.
  EXPECT_EQ(F().Layout("é", {0, 0, 100, 100}, s).glyphs.size(), 1u);
  // Three bytes form one character, hence one replacement glyph and not three.
  EXPECT_EQ(F().Layout("\xe4\xbd\xa0", {0, 0, 100, 100}, s).glyphs.size(), 1u);
}

TEST_F(FontTest, LargeTextScalesUpTheLargestAtlas) {
  EXPECT_EQ(F().Atlas(400).pixelSize, Font::kMaxBakedSize);
  // Only the atlas size is capped; line height must keep growing in proportion to the text size.
  EXPECT_NEAR(F().LineHeight(256), 2 * F().LineHeight(128), 0.01);
  EXPECT_EQ(F().Atlas(23.6f).pixelSize, 24);
}

TEST(FontFile, MissingOrBadFilesAreErrorsNamingTheFile) {
  try {
    Font::Load("/nonexistent/Fonts/Nope.ttf");
    FAIL() << "no error";
  } catch (const ViewerError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/Fonts/Nope.ttf"), std::string::npos) << e.what();
  }
  try {
    // The bytes are passed in directly, so the path serves here as the name the error must report.
    Font f("Fonts/Broken.ttf", std::vector<unsigned char>{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
    FAIL() << "no error";
  } catch (const ViewerError& e) {
    EXPECT_NE(std::string(e.what()).find("Fonts/Broken.ttf"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace salon::app::viewer
