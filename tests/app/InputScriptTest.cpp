// Scripted pointer timelines: the format, its errors (naming file and line),
// and a script driving a button click through a running World.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/InputScript.h"
#include "tests/support/UiScene.h"

using namespace engine;
using namespace salon::app;
using salon::test::Middle;
using salon::test::UiScene;
namespace fs = std::filesystem;

namespace {

// The process id and the test name keep parallel processes and different tests apart, but a second
// call in the same test gets the same path and overwrites the file. The unnamed stream closes at
// the end of its statement, so the text is on disk before the path is returned.
fs::path WriteScript(const std::string& text) {
  fs::path p = fs::temp_directory_path() / ("salon-input-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
  std::ofstream(p) << text;
  return p;
}

// Gives the parser's message, or "(parsed)" when the text is accepted. No expected error reads
// "(parsed)", so a script that wrongly parses fails the comparison. Other exception types pass
// through and fail the test.
std::string ParseError(const std::string& text) {
  try {
    InputScript::Parse(text, "taps.txt");
  } catch (const InputScriptError& e) {
    return e.what();
  }
  return "(parsed)";
}

}  // namespace

TEST(InputScriptFormat, ReadsTimedStepsWithPixelsOrTargets) {
  InputScript s = InputScript::Parse(
      "# open the menu\r\n"
      "\n"
      "0.5 press 270 480\r\n"
      "  0.60   move   300.5   -2  \n"
      "0.6 release\n"
      "1 press @Canvas/Jauge LancePierre\n"
      "1.25 release @Yes\n",
      "taps.txt");
  const auto& st = s.Steps();
  ASSERT_EQ(st.size(), 5u);
  EXPECT_EQ(st[0].time, 0.5);
  EXPECT_EQ(st[0].kind, PointerEvent::Kind::Press);
  EXPECT_EQ(st[0].position, Vec2(270, 480));
  EXPECT_EQ(st[0].line, 3);
  EXPECT_EQ(st[1].kind, PointerEvent::Kind::Move);
  EXPECT_EQ(st[1].position, Vec2(300.5f, -2));
  // This release has the same time as the move before it, 0.6 against 0.60. Equal times are
  // accepted; only a step earlier than the previous one is an error.
  EXPECT_EQ(st[2].kind, PointerEvent::Kind::Release);
  // A release may leave out its position, unlike a press, which is refused without one in the
  // error cases below.
  EXPECT_FALSE(st[2].position);
  // The target runs to the end of the line, so a name may hold spaces, and the @ is not part of
  // it.
  EXPECT_EQ(st[3].target, "Canvas/Jauge LancePierre");
  EXPECT_EQ(st[4].target, "Yes");
  EXPECT_EQ(st[4].line, 7);
}

TEST(InputScriptFormat, ErrorsNameTheFileAndLine) {
  struct Case {
    std::string text, error;
  } cases[] = {
      {"0.5 press 1 2\nsoon press 1 2", "taps.txt:2: expected a time in seconds (a number, 0 or more), found \"soon\""},
      {"-1 press 1 2", "taps.txt:1: expected a time in seconds (a number, 0 or more), found \"-1\""},
      {"nan press 1 2", "taps.txt:1: expected a time in seconds (a number, 0 or more), found \"nan\""},
      {"1 press 1 2\n\n0.5 release", "taps.txt:3: time 0.5 comes before the previous step's 1"},
      {"1 tap 1 2", "taps.txt:1: unknown action \"tap\": expected press, move or release"},
      {"# only a time\n1", "taps.txt:2: expected an action after the time: press, move or release"},
      {"1 press", "taps.txt:1: press needs a position: X Y in pixels, or @name"},
      {"1 move 5", "taps.txt:1: expected a position: two numbers X Y in pixels (origin bottom left), or @name"},
      {"1 move 5 6 7", "taps.txt:1: expected a position: two numbers X Y in pixels (origin bottom left), or @name"},
      {"1 move x 6", "taps.txt:1: expected a position: two numbers X Y in pixels (origin bottom left), or @name"},
      {"1 press @  ", "taps.txt:1: expected an object name or path after @"},
      {"1 press inf 2", "taps.txt:1: expected a position: two numbers X Y in pixels (origin bottom left), or @name"},
      {"1 t\x1b[2Jap 1 2", "taps.txt:1: unknown action \"t\\x1b[2Jap\": expected press, move or release"},
      {"0.5 press 1 2\n" + std::string(5000, '#'), "taps.txt:2: the line is 5000 bytes, longer than the 4096 a line may have"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseError(c.text), c.error) << c.text;

  fs::path missing = fs::temp_directory_path() / "salon-no-such-script.txt";
  try {
    InputScript::Load(missing);
    FAIL() << "a missing script loaded";
  } catch (const InputScriptError& e) {
    // The ending is the system's own text for a file that doesn't exist.
    EXPECT_EQ(std::string(e.what()), "cannot read the input script " + missing.string() + ": No such file or directory");
  }
  fs::path bad = WriteScript("0.1 press 1 1\n0.2 jump\n");
  try {
    InputScript::Load(bad);
    FAIL() << "a bad script loaded";
  } catch (const InputScriptError& e) {
    // Load puts the file's full path where Parse has the name it was given, "taps.txt" in the
    // cases above.
    EXPECT_EQ(std::string(e.what()), bad.string() + ":2: unknown action \"jump\": expected press, move or release");
  }
  fs::remove(bad);

  // A script past the size limit is refused before it is read.
  fs::path huge = WriteScript("");
  // Growing the empty file sets its length without writing 16 MiB of text. It ends up one byte
  // over the limit, the smallest size that must be refused.
  fs::resize_file(huge, InputScript::kMaxBytes + 1);
  try {
    InputScript::Load(huge);
    FAIL() << "an oversized script loaded";
  } catch (const InputScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("more than the 16777216 an input script may have"), std::string::npos) << e.what();
  }
  fs::remove(huge);
}

TEST(InputScriptRun, AScriptFileDrivesAButtonClickThroughAWorld) {
  UiScene ui;
  Object& panel = ui.Element("Panel", {0, 0}, {600, 600});
  ui.AddButton("Yes", {0, 0}, {200, 100}, &panel);
  fs::path file = WriteScript(
      "# by path, released where it was pressed\n"
      "0.50 press @Canvas/Panel/Yes\n"
      "0.60 release\n"
      "# pressed elsewhere, slid onto the button: no click\n"
      "1.00 press 20 20\n"
      "1.10 move @Yes\n"
      "1.20 release\n"
      "# by name and by pixels\n"
      "1.50 press @Yes\n"
      "1.60 release 300 470\n");
  AttachInputScript(ui.world, InputScript::Load(file));
  // The steps are already in memory, so the file can go before the first frame runs.
  fs::remove(file);
  LogCapture log;
  // At 60 frames a second, 120 frames make 2 s, enough to pass the last step at 1.60 s.
  for (int i = 0; i < 120; ++i) ui.Frame();
  // Clicks land on the frames of the releases: 0.60 s * 60 = 36 and 1.60 s * 60 = 96. The release
  // at 1.20 s would be frame 72; it is absent because its press began off the button. The last
  // release, given in pixels, still falls on the button, so it counts.
  EXPECT_EQ(ui.probe.frames, (std::vector<long long>{36, 96}));
  EXPECT_EQ(log.ErrorCount(), 0);
}

TEST(InputScriptRun, ATargetThatIsNotThereWritesOneErrorAndTheScriptGoesOn) {
  UiScene ui;
  ui.AddButton("Yes", {0, 0}, {200, 100});
  // A plain scene object, neither an interface element nor covered by a world-to-screen hook, so
  // it is found by name but has no place on the screen.
  ui.world.ActiveScene().CreateObject("Chair");
  AttachInputScript(ui.world, InputScript::Parse("0.1 press @Nope\n"
                                                 "0.2 press @Chair\n"
                                                 "0.3 press @Yes\n"
                                                 "0.4 release @Gone\n",
                                                 "taps.txt"));
  LogCapture log;
  // 30 frames are 0.5 s, just past the last step at 0.4 s.
  for (int i = 0; i < 30; ++i) ui.Frame();
  // The exact list shows that each failing step writes one error, in script order, and that the
  // good press at 0.3 s writes none.
  EXPECT_EQ(log.Texts(LogLevel::Error),
            (std::vector<std::string>{
                "taps.txt:1: no object named or at the path \"Nope\" in the scene (input step at 0.1 s)",
                "taps.txt:2: Chair is not an interface element, and no camera puts scene objects on the screen (input step at 0.2 s)",
                "taps.txt:4: no object named or at the path \"Gone\" in the scene (input step at 0.4 s)"}));
  // The press on Yes went through and the failed release still released, where the pointer was.
  EXPECT_EQ(ui.probe.calls.size(), 1u);
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST(InputScriptRun, SceneObjectsAreAimedAtThroughTheWorldToScreenHook) {
  UiScene ui;
  Object& chair = ui.world.ActiveScene().CreateObject("Chair");
  chair.SetPosition({2, 3, 4});
  ui.Pointer().SetWorldToScreen([](Vec3 p) { return std::optional<Vec2>(Vec2(p.x * 100, p.y * 100)); });
  EXPECT_EQ(ResolveScreenTarget(ui.world, "Chair"), Vec2(200, 300));
  // An active object of the name comes before an inactive one earlier in the scene.
  Object& badge = ui.Element("Chair", {100, 0}, {10, 10});
  badge.SetActive(false);
  // The badge now shares the chair's name but is inactive, so the answer must not change.
  EXPECT_EQ(ResolveScreenTarget(ui.world, "Chair"), Vec2(200, 300));
  // With none active, the first in scene order: an interface element gives the centre of its screen rectangle.
  chair.SetActive(false);
  // The badge is placed 100 to the right of the middle in canvas units, which comes out as 50
  // pixels on this screen. The chair's old answer of (200, 300) would show that the hook was still
  // being used.
  EXPECT_EQ(ResolveScreenTarget(ui.world, "Chair"), Middle() + Vec2(50, 0));
  // The path names the badge under Canvas, while the chair was created directly in the scene. Both
  // forms must agree.
  EXPECT_EQ(ResolveScreenTarget(ui.world, "Canvas/Chair"), Middle() + Vec2(50, 0));
}
