// Widget values keep their ranges, whether set by code or loaded from
// content; bound calls and text settings load by name with clear errors.

#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>

#include "engine/ui/Slider.h"
#include "tests/support/UiScene.h"

using namespace engine;
using nlohmann::json;
using salon::test::ClickProbe;
using salon::test::UiScene;

namespace {

// Stands in for the content loader: objects by path, errors with a JSON pointer.
class FakeLoad : public LoadContext {
 public:
  // Maps the string that content uses as a reference to the object it stands for. Tests fill it
  // before loading, and the pointers are not owned, so the objects must outlive the loads.
  std::map<std::string, Object*> objects;
  // A null reference is valid and yields no object. A value that is not a string, or a name not in
  // the map, goes to Fail, which throws, so the lookup at the end always finds its key.
  Object* ResolveObject(JsonValue ref) override {
    if (ref.IsNull()) return nullptr;
    if (!ref.IsString() || !objects.count(ref.GetString())) Fail("a reference to an object of this file");
    return objects.at(ref.GetString());
  }
  // Joins the current place into the message: with onClick, 0 and target pushed, it starts
  // "scene.json/onClick/0/target: expected ". It has to throw, since callers go on as if the bad
  // value cannot get past it.
  [[noreturn]] void Fail(const std::string& expected) override {
    std::string place;
    for (const auto& p : place_) place += "/" + p;
    throw Error("scene.json" + place + ": expected " + expected);
  }
  // Each Push needs its own Pop once the value is read. Popping with no place pushed is undefined.
  void Push(const std::string& key) override { place_.push_back(key); }
  void Pop() override { place_.pop_back(); }
  // Start a new value: a failed load leaves its places behind.
  void Reset() { place_.clear(); }

 private:
  // Keys and indices from the field down to the value being read, outermost first.
  std::vector<std::string> place_;
};

// Load one field as content would, then run the after-load hook.
void LoadField(Component& c, const std::string& field, const json& value, FakeLoad& ctx) {
  const FieldInfo* f = c.Type().FindField(field);
  // A fatal assertion returns from this helper only; the calling test carries on with the field
  // unloaded.
  ASSERT_NE(f, nullptr) << field;
  ctx.Reset();
  ctx.Push(field);
  const JsonDocument doc = JsonDocument::From(value);
  // The loader gets the field's address and not the component, so a limit that depends on other
  // fields, such as a slider's range, can only be applied by the hook below. If loading throws,
  // both the Pop and the hook are skipped.
  f->ops->load(f->address(c), doc.Root(), ctx);
  ctx.Pop();
  c.OnFieldsApplied();
}

}  // namespace

TEST(ImageWidget, FillAmountStaysWithinZeroAndOneFromCodeAndFromContent) {
  UiScene ui;
  Image& image = ui.Element("Bar", {0, 0}, {100, 10}).AddComponent<Image>();
  FakeLoad ctx;
  // Exact comparison works here because every kept value (0, 0.25 and 1) has an exact float form.
  for (auto [given, kept] : std::vector<std::pair<float, float>>{{-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {7, 1}}) {
    image.SetFillAmount(given);
    EXPECT_EQ(image.FillAmount(), kept) << "set " << given;
    LoadField(image, "fillAmount", given, ctx);
    EXPECT_EQ(image.FillAmount(), kept) << "loaded " << given;
  }
}

TEST(SliderWidget, ValueStaysWithinItsRange) {
  UiScene ui;
  Slider& s = ui.Element("Gauge", {0, 0}, {400, 40}).AddComponent<Slider>();
  // The last cases cover odd ranges: with both ends at 2, 5 becomes 2; with the ends given as 5
  // and 1, the smaller still acts as the lower limit, so 0 becomes 1 and 9 becomes 5.
  struct Case {
    float min, max, value, kept;
  } cases[] = {{0, 1, 0.5f, 0.5f}, {0, 1, -2, 0}, {0, 1, 3, 1}, {-10, 10, 11, 10}, {2, 2, 5, 2}, {5, 1, 0, 1}, {5, 1, 9, 5}};
  for (const Case& c : cases) {
    // One slider serves every case, so between these calls it holds one end of the new range and
    // one of the old. Only the value after SetValue is checked.
    s.SetMinValue(c.min);
    s.SetMaxValue(c.max);
    s.SetValue(c.value);
    EXPECT_EQ(s.Value(), c.kept) << "[" << c.min << ", " << c.max << "] given " << c.value;
  }

  // Narrowing the range pulls the value in; content is held to the same range.
  s.SetMinValue(0);
  s.SetMaxValue(1);
  s.SetValue(0.9f);
  s.SetMaxValue(0.5f);
  EXPECT_EQ(s.Value(), 0.5f);
  FakeLoad ctx;
  // The maximum is still 0.5 here, so the loaded 4 comes back as 0.5.
  LoadField(s, "value", 4.0, ctx);
  EXPECT_EQ(s.Value(), 0.5f);
}

TEST(SliderWidget, FillAndHandleFollowTheValue) {
  UiScene ui;
  Object& gauge = ui.Element("Gauge", {0, 0}, {400, 40});
  Slider& s = gauge.AddComponent<Slider>();
  // The fill has no size of its own, so its width comes from its anchors alone. The knob is 20
  // wide and keeps that width, because both its anchors sit at the same point.
  auto fill = ui.Element("Fill", {0, 0}, {0, 0}, &gauge).GetComponent<RectTransform>();
  auto knob = ui.Element("Knob", {0, 0}, {20, 40}, &gauge).GetComponent<RectTransform>();
  s.fillRect = fill;
  s.handleRect = knob;
  s.SetMinValue(10);
  s.SetMaxValue(20);
  // (12.5 - 10) / (20 - 10) = 0.25, so the fill spans a quarter of the 400 wide gauge, which is
  // 100.
  s.SetValue(12.5f);
  EXPECT_FLOAT_EQ(s.NormalizedValue(), 0.25f);
  EXPECT_FLOAT_EQ(fill->anchorMin.x, 0);
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.25f);
  EXPECT_FLOAT_EQ(fill->rect().width, 100);
  EXPECT_FLOAT_EQ(knob->anchorMin.x, 0.25f);
  EXPECT_FLOAT_EQ(knob->anchorMax.x, 0.25f);
}

TEST(TextWidget, AlignmentAndWrapModeLoadByName) {
  UiScene ui;
  Text& t = ui.Element("Label", {0, 0}, {100, 40}).AddComponent<Text>();
  FakeLoad ctx;
  LoadField(t, "alignment", "LowerRight", ctx);
  LoadField(t, "verticalOverflow", "Overflow", ctx);
  EXPECT_EQ(t.alignment, TextAnchor::LowerRight);
  EXPECT_EQ(t.verticalOverflow, VerticalWrapMode::Overflow);
  // Saving gives back the name that content uses, not the enum's number.
  EXPECT_EQ(t.Type().FindField("alignment")->ops->save(&t.alignment), "LowerRight");

  try {
    LoadField(t, "verticalOverflow", "Wrap", ctx);
    FAIL() << "an unknown wrap mode loaded";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "scene.json/verticalOverflow: expected one of \"Truncate\", \"Overflow\"");
  }
}

TEST(ButtonCalls, LoadWithTheirTargetOperationAndArgument) {
  UiScene ui;
  Button& b = ui.Element("Yes", {0, 0}, {100, 100}).AddComponent<Button>();
  FakeLoad ctx;
  // The "Probe" targets below resolve through this entry.
  ctx.objects["Probe"] = &ui.probeObject;
  LoadField(b, "onClick",
            json::array({{{"target", "Probe"}, {"component", "ClickProbe"}, {"operation", "Add"}, {"argument", 3}},
                         {{"target", "Probe"}, {"component", "ClickProbe"}, {"operation", "Say"}, {"argument", "hi"}},
                         {{"target", "Probe"}, {"component", "ClickProbe"}, {"operation", "Count"}}}),
            ctx);
  // Fatal on purpose: the indexing below would run past the end of a shorter list.
  ASSERT_EQ(b.onClick.size(), 3u);
  EXPECT_EQ(b.onClick[0].target.Get(), &ui.probeObject);
  EXPECT_EQ(b.onClick[0].argument, Arg(3));
  EXPECT_EQ(b.onClick[1].argument, Arg(std::string("hi")));
  // A call with no "argument" key holds the empty Arg, which is distinct from zero or an empty
  // string.
  EXPECT_EQ(b.onClick[2].argument, Arg());
  // The calls run in list order and have finished when Click returns.
  b.Click();
  EXPECT_EQ(ui.probe.calls, (std::vector<std::string>{"Add 3", "Say hi", "Count"}));
  // Save is handed only the list, without the load context, so the target's name has to come from
  // the object itself and not from the map key.
  EXPECT_EQ(b.Type().FindField("onClick")->ops->save(&b.onClick)[0],
            (json{{"target", "Probe"}, {"component", "ClickProbe"}, {"operation", "Add"}, {"argument", 3}}));
}

TEST(ButtonCalls, BadBindingsAreLoadErrorsNamingThePlace) {
  UiScene ui;
  Button& b = ui.Element("Yes", {0, 0}, {100, 100}).AddComponent<Button>();
  FakeLoad ctx;
  ctx.objects["Probe"] = &ui.probeObject;
  // Starts from a valid call and overwrites or adds the given keys, so each case has a single
  // flaw. It cannot remove a key, which is why the case with no target spells out its whole array.
  auto call = [](json extra) {
    json j = {{"target", "Probe"}, {"component", "ClickProbe"}, {"operation", "Count"}};
    j.update(extra);
    return json::array({j});
  };
  // The 0 in each path is the call's index in the list. A missing key is reported at the place
  // where it would have been.
  struct Case {
    json value;
    std::string message;
  } cases[] = {
      {call({{"component", "Nope"}}), "/onClick/0/component: expected the name of a registered component type"},
      {call({{"operation", "Jump"}}), "/onClick/0/operation: expected an operation of ClickProbe (one of: Count, Say, Add, Fail)"},
      {call({{"operation", "Add"}, {"argument", "three"}}), "/onClick/0/argument: expected an integer argument (what ClickProbe.Add takes)"},
      {call({{"operation", "Say"}, {"argument", 3}}), "/onClick/0/argument: expected a string argument (what ClickProbe.Say takes)"},
      {call({{"argument", true}}), "/onClick/0/argument: expected no argument (what ClickProbe.Count takes)"},
      {call({{"argument", json::array()}}), "/onClick/0/argument: expected a boolean, a number, a string or null"},
      {call({{"targt", "Probe"}}), "/onClick/0/targt: expected no such key"},
      {json::array({{{"component", "ClickProbe"}, {"operation", "Count"}}}), "/onClick/0/target: expected the key \"target\""},
      {call({{"target", "Ghost"}}), "/onClick/0/target: expected a reference to an object of this file"},
      {json::array({"ClickProbe.Count"}), "/onClick/0: expected a bound call"},
  };
  for (const Case& c : cases) {
    try {
      LoadField(b, "onClick", c.value, ctx);
      // Not fatal, unlike FAIL, so the remaining cases still run after one loads by mistake.
      ADD_FAILURE() << "loaded " << c.value.dump();
    } catch (const Error& e) {
      // Looks for the text anywhere in the message, so wording around it does not fail the case.
      EXPECT_NE(std::string(e.what()).find("scene.json" + c.message), std::string::npos) << e.what();
    }
  }
}

TEST(ButtonCalls, ACopiedButtonCallsIntoItsOwnCopy) {
  UiScene ui;
  Object& panel = ui.Element("Panel", {0, 0}, {300, 300});
  ClickProbe& own = panel.AddComponent<ClickProbe>();
  Button& b = ui.Element("Ok", {0, 0}, {100, 100}, &panel).AddComponent<Button>();
  // The first call targets the panel, which is inside the tree to be copied; the second targets an
  // object outside it. Copying must redirect the first to the new panel and leave the second as it
  // is.
  b.onClick = {{Handle<Object>(panel), "ClickProbe", "Count", {}}, {Handle<Object>(ui.probeObject), "ClickProbe", "Count", {}}};

  Object& copy = Instantiate(panel, ui.canvas);
  Button& copied = *copy.GetChild(0).GetComponent<Button>();
  EXPECT_EQ(copied.onClick[0].target.Get(), &copy);
  EXPECT_EQ(copied.onClick[1].target.Get(), &ui.probeObject);
  copied.Click();
  // One click gives one call on the copy's probe and one on the shared probe. The original panel's
  // probe stays empty, which shows that the copy holds no link back to it.
  EXPECT_TRUE(own.calls.empty());
  EXPECT_EQ(copy.GetComponent<ClickProbe>()->calls.size(), 1u);
  EXPECT_EQ(ui.probe.calls.size(), 1u);
}
