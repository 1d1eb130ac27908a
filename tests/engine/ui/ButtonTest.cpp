// Taps on buttons: a press and a release on the same top-most clickable
// button click it; its bound calls run, each at its own error boundary.

#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"
#include "engine/ui/EventSystem.h"
#include "tests/support/UiScene.h"

using namespace engine;
using salon::test::ClickProbe;
using salon::test::Middle;
using salon::test::UiScene;

namespace {

// Collect the events of one kind while it lives.
struct EventLog {
  // Declared before id, so the vector exists by the time the constructor registers the listener
  // that fills it.
  std::vector<nlohmann::json> events;
  int id;
  // The listener keeps this object's address, so a log must stay where it was built; a copy would
  // not receive events, and its destructor would remove the original's listener.
  explicit EventLog(std::string kind)
      : id(Events::AddListener([this, kind](const nlohmann::json& e) {
          // An event without a kind reads as an empty string here instead of throwing, and so does
          // not match "click".
          if (e.value("kind", "") == kind) events.push_back(e);
        })) {}
  // Without this, an event sent after the log's scope ends would write into a destroyed vector.
  ~EventLog() { Events::RemoveListener(id); }
};

const Vec2 kAway{20, 20};  // a corner of the screen with nothing on it

}  // namespace

TEST(ButtonClick, OnlyAPressAndReleaseOnAnActiveEnabledButtonClicksIt) {
  // The button covers the screen's middle, 100x50 pixels around (270, 480).
  struct Case {
    const char* name;
    // Changes the scene before the tap; null leaves the button as it was added.
    std::function<void(UiScene&, Button&)> setUp;
    // Screen pixels. The button spans x 220 to 320 and y 455 to 505, so (225, 500) and (315, 460)
    // in the second case are both on it, while kAway is not.
    Vec2 down, up;
    size_t clicks;
  } cases[] = {
      {"pressed and released on it", nullptr, Middle(), Middle(), 1},
      {"released elsewhere on it", nullptr, Middle() + Vec2(-45, 20), Middle() + Vec2(45, -20), 1},
      {"pressed elsewhere", nullptr, kAway, Middle(), 0},
      {"released elsewhere", nullptr, Middle(), kAway, 0},
      {"hidden", [](UiScene&, Button& b) { b.GetObject().SetActive(false); }, Middle(), Middle(), 0},
      {"under a hidden parent",
       [](UiScene& ui, Button& b) {
         // The parent is hidden after the button moves under it, so the button's own active flag
         // stays set and only the parent's state can stop the click.
         Object& hidden = ui.Element("Hidden", {0, 0}, {0, 0});
         b.GetObject().SetParent(&hidden, false);
         hidden.SetActive(false);
       },
       Middle(), Middle(), 0},
      {"disabled", [](UiScene&, Button& b) { b.SetEnabled(false); }, Middle(), Middle(), 0},
      {"not interactable", [](UiScene&, Button& b) { b.interactable = false; }, Middle(), Middle(), 0},
      {"on a disabled canvas", [](UiScene& ui, Button&) { ui.canvas.GetComponent<Canvas>()->SetEnabled(false); }, Middle(), Middle(), 0},
  };
  for (const Case& c : cases) {
    // A new scene for each case, so neither the probe's calls nor a setUp change carries over.
    UiScene ui;
    Button& b = ui.AddButton("Yes", {0, 0}, {200, 100});
    // Calling an empty std::function throws, hence the test for null.
    if (c.setUp) c.setUp(ui, b);
    ui.Tap(c.down, c.up);
    EXPECT_EQ(ui.probe.calls.size(), c.clicks) << c.name;
  }
}

TEST(ButtonClick, ClicksInTheReleaseFrameAndGameCodeStillSeesThePress) {
  UiScene ui;
  ui.AddButton("Yes", {0, 0}, {200, 100});
  ui.Frame();
  ui.Pointer().PressAt(Middle());
  ui.Frame();
  // The probe's own update saw the press, so the interface did not hide it from game code.
  EXPECT_TRUE(ui.probe.sawPressInUpdate);
  // The press alone must not click; the call waits for the release.
  EXPECT_TRUE(ui.probe.calls.empty());
  ui.Pointer().Release();
  ui.Frame();
  ASSERT_EQ(ui.probe.frames.size(), 1u);
  // The probe noted the frame number during the call. It equals the count after the release frame,
  // so the click was not put off to a later frame.
  EXPECT_EQ(ui.probe.frames[0], ui.world.FrameCount());
}

TEST(ButtonClick, DisablingTheButtonWhileItIsHeldCancelsTheClick) {
  UiScene ui;
  Button& b = ui.AddButton("Yes", {0, 0}, {200, 100});
  ui.Pointer().PressAt(Middle());
  ui.Frame();
  // Proves the press was registered, so the missing click below comes from disabling the button
  // and not from a press that missed.
  EXPECT_EQ(ui.world.Service<EventSystem>().PressedButton().Get(), &b);
  b.SetEnabled(false);
  ui.Pointer().Release();
  ui.Frame();
  EXPECT_TRUE(ui.probe.calls.empty());
}

TEST(ButtonClick, TheTopMostOfOverlappingButtonsTakesTheClick) {
  struct Case {
    const char* name;
    // Make two overlapping buttons bound to Say("low") and Say("high"), the second drawn on top.
    std::function<std::pair<Button*, Button*>(UiScene&)> build;
  } cases[] = {
      {"later sibling",
       [](UiScene& ui) {
         Button* low = &ui.AddButton("A", {0, 0}, {200, 100});
         // The shift of 50 units is 25 pixels, so B spans x 245 to 345 and still lies under the
         // tap at 270.
         return std::pair{low, &ui.AddButton("B", {50, 0}, {200, 100})};
       }},
      {"child over its parent",
       [](UiScene& ui) {
         Button* low = &ui.AddButton("Parent", {0, 0}, {400, 200});
         return std::pair{low, &ui.AddButton("Child", {0, 0}, {100, 100}, &low->GetObject())};
       }},
      {"deeper child of a later sibling over an earlier sibling",
       [](UiScene& ui) {
         Object& first = ui.Element("First", {0, 0}, {400, 400});
         Object& second = ui.Element("Second", {0, 0}, {400, 400});
         // Deep is created before Shallow but must win, so the order of the tree decides and not
         // the order in which the buttons were made.
         Button* high = &ui.AddButton("Deep", {0, 0}, {100, 100}, &ui.Element("Inner", {0, 0}, {400, 400}, &second));
         return std::pair{&ui.AddButton("Shallow", {0, 0}, {200, 200}, &first), high};
       }},
      {"canvas with the higher sorting order, though earlier in the scene",
       [](UiScene& ui) {
         Object& underlay = ui.world.ActiveScene().CreateObject("Underlay");
         // Underlay comes after the base canvas in the scene, so scene order alone would draw it
         // on top; the order of -1 puts it beneath.
         underlay.AddComponent<Canvas>().sortingOrder = -1;
         Button* low = &ui.AddButton("OnUnderlay", {0, 0}, {200, 100}, &underlay);
         return std::pair{low, &ui.AddButton("OnBase", {0, 0}, {200, 100})};
       }},
  };
  for (const Case& c : cases) {
    UiScene ui;
    auto [low, high] = c.build(ui);
    // Replaces the call that AddButton already bound; index 0 relies on there being one.
    low->onClick[0] = {Handle<Object>(ui.probeObject), "ClickProbe", "Say", std::string("low")};
    high->onClick[0] = {Handle<Object>(ui.probeObject), "ClickProbe", "Say", std::string("high")};
    ui.Tap(Middle());
    // Comparing the whole list also shows that the lower button did not run its call as well.
    EXPECT_EQ(ui.probe.calls, std::vector<std::string>{"Say high"}) << c.name;
  }
}

TEST(ButtonClick, ImagesBlockTextsLetThroughAndAHitOnAButtonsChildPressesIt) {
  UiScene ui;
  Button& b = ui.AddButton("Yes", {0, 0}, {400, 200});
  ui.Element("Label", {0, 0}, {400, 200}, &b.GetObject()).AddComponent<Text>().text = "Yes";
  // The icon's centre is 100 units left of the middle, 50 pixels on screen, which is where the
  // second tap lands. The hit on the icon has to be passed up to its parent button.
  ui.Element("Icon", {-100, 0}, {50, 50}, &b.GetObject()).AddComponent<Image>();
  ui.Element("Caption", {0, 0}, {400, 200}).AddComponent<Text>();  // over the button, not a target
  ui.Tap(Middle());                     // through the caption and the label
  ui.Tap(Middle() + Vec2(-50, 0));      // on the icon: the button's own child
  EXPECT_EQ(ui.probe.calls.size(), 2u);

  // Added after the button as its sibling, so it is drawn over it and meets the tap first.
  Image& cover = ui.Element("Cover", {0, 0}, {400, 200}).AddComponent<Image>();
  ui.Tap(Middle());
  EXPECT_EQ(ui.probe.calls.size(), 2u) << "an image over the button blocks it";
  // The image still covers the button but no longer takes hits, so the same tap now reaches it.
  cover.raycastTarget = false;
  ui.Tap(Middle());
  EXPECT_EQ(ui.probe.calls.size(), 3u);

  // A disabled button with an image still blocks the button under it.
  Button& top = ui.AddButton("Top", {0, 0}, {400, 200});
  top.GetObject().AddComponent<Image>();
  // The button's image is still hit, and the tap stops there without falling through to the button
  // below.
  top.SetEnabled(false);
  ui.Tap(Middle());
  EXPECT_EQ(ui.probe.calls.size(), 3u);
}

TEST(ButtonClick, AFailingCallWritesOneErrorLineAndTheOthersStillRun) {
  UiScene ui;
  Button& b = ui.AddButton("Yes", {0, 0}, {200, 100});
  Object& gone = ui.world.ActiveScene().CreateObject("Gone");
  // The first three calls each fail in a different way: the operation throws, the target is
  // destroyed, the target lacks the component. The good call comes last, so it runs only if each
  // failure is contained.
  b.onClick = {{Handle<Object>(ui.probeObject), "ClickProbe", "Fail", {}},
               {Handle<Object>(gone), "ClickProbe", "Count", {}},
               {Handle<Object>(ui.canvas), "ClickProbe", "Count", {}},
               {Handle<Object>(ui.probeObject), "ClickProbe", "Add", 2}};
  Destroy(gone);
  // Run a frame after Destroy, so that the target is gone by the time of the tap. The log capture
  // starts later and holds only what the tap writes.
  ui.Frame();

  LogCapture log;
  EventLog clicks("click");
  ui.Tap(Middle());
  EXPECT_EQ(ui.probe.calls, std::vector<std::string>{"Add 2"});
  auto errors = log.Texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 3u);
  // An error line gives the cause first, then the call and the button's path in the scene.
  EXPECT_EQ(errors[0], "the probe refuses (in click call ClickProbe.Fail of Button on Canvas/Yes)");
  EXPECT_NE(errors[1].find("null or has been destroyed"), std::string::npos) << errors[1];
  EXPECT_EQ(errors[2], "Canvas has no ClickProbe component (in click call ClickProbe.Count of Button on Canvas/Yes)");
  // Four events against three errors: a call is reported whether or not it succeeds.
  ASSERT_EQ(clicks.events.size(), 4u);
  EXPECT_EQ(clicks.events[0]["object"], "Yes");
  EXPECT_EQ(clicks.events[0]["call"], "ClickProbe.Fail");
  EXPECT_EQ(clicks.events[3]["call"], "ClickProbe.Add");
}

TEST(ButtonClick, AButtonWithNoCallsStillReportsItsClick) {
  UiScene ui;
  // AddButton binds a call, so the list has to be cleared to get a button without one.
  ui.AddButton("Empty", {0, 0}, {200, 100}).onClick.clear();
  EventLog clicks("click");
  ui.Tap(Middle());
  ASSERT_EQ(clicks.events.size(), 1u);
  EXPECT_TRUE(clicks.events[0]["call"].is_null());
}

TEST(ButtonClick, ACallMayStartAServiceWhileTheInterfaceStepRuns) {
  struct LateService : System {
    int steps = 0;
    // Counts how often the world runs this system's interface step.
    void InterfaceEvents(Services&) override { ++steps; }
  };
  class Starter : public Behaviour {
   public:
    // The name declared here is what the button's call uses to find the component, not the C++
    // class name.
    static void Declare(Describe<Starter>& d) { d.Name("UiTestStarter").Method("Start", &Starter::StartService); }
    // The first request for the service creates it. That happens inside a click, while the world
    // is going through the interface steps of its systems, so the list of systems must tolerate
    // growing during that walk.
    void StartService() { World::Current().Service<LateService>(); }
  };
  UiScene ui;
  ui.probeObject.AddComponent<Starter>();
  ui.AddButton("Open", {0, 0}, {200, 100}).onClick[0] = {Handle<Object>(ui.probeObject), "UiTestStarter", "Start", {}};
  ui.Tap(Middle());
  // Stops the test if the click did not start the service, as the check below dereferences the
  // pointer.
  ASSERT_NE(ui.world.GetSystem<LateService>(), nullptr);
  ui.Frame();
  // At least one step, not an exact count, because the service may or may not be stepped in the
  // frame that starts it; the extra frame guarantees one.
  EXPECT_GE(ui.world.GetSystem<LateService>()->steps, 1);
}
