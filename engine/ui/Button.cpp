/*
 * Binds names from content to operations at run time: a click looks up the component type, the
 * component and the method by string, then calls the method with the stored argument. Loading
 * makes the same type and method lookups, so a wrong name fails there, while the target object and
 * its component are checked again at each click. The press animation keeps no per-frame state:
 * OnPress and OnRelease record times, and PressScale works out the scale from those and the time
 * it is given.
 */
#include "engine/ui/Button.h"

#include <algorithm>
#include <climits>

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/runtime/Log.h"
#include "engine/scene/ErrorBoundary.h"

namespace engine {

// Nothing is cached between calls, so a target destroyed or a component removed since loading
// raises an error here instead of leaving a stale pointer.
void ButtonCall::Invoke() const {
  Object* o = target.Get();
  if (!o) throw NullReferenceError("the target object of " + Name() + " is null or has been destroyed");
  const TypeInfo* type = TypeRegistry::Find(component);
  if (!type) throw Error("no component type is registered as " + component);
  Component* c = o->GetComponent(*type);
  if (!c) throw Error(o->Path() + " has no " + component + " component");
  const MethodInfo* m = type->FindMethod(operation);
  if (!m) throw Error(component + " has no operation " + operation);
  m->call(*c, argument);
}

void Button::Declare(Describe<Button>& d) {
  d.Name("Button")
      .Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick)
      .Field("pressedColor", &Button::pressedColor);
}

namespace {
// The press: in to kHeldScale over kPressIn; the release: out past 1 to kBounceScale, then back.
constexpr double kPressIn = 0.06, kBounceOut = 0.1, kBounceBack = 0.15;
constexpr float kHeldScale = 0.92f, kBounceScale = 1.06f;

// The clamp on t makes a long hold rest at the end value instead of running past it.
float Lerp(float a, float b, double t) { return a + (b - a) * static_cast<float>(std::clamp(t, 0.0, 1.0)); }
}  // namespace

Color Button::Tint(Color c) const {
  if (!held_) return c;
  return {c.r * pressedColor.r, c.g * pressedColor.g, c.b * pressedColor.b, c.a * pressedColor.a};
}

// Pressed at 10.00 and released at 10.03, the press is half done, so the bounce starts from 0.96,
// reaches 1.06 at 10.13 and is back at 1 by 10.28.
float Button::PressScale(double now) const {
  if (held_) return Lerp(1, kHeldScale, (now - pressedAt_) / kPressIn);
  // A negative time means no release has happened yet.
  if (releasedAt_ < 0) return 1;
  const double t = now - releasedAt_;
  if (t < 0 || t >= kBounceOut + kBounceBack) return 1;
  // Spring back from wherever the press had got to.
  const float from = Lerp(1, kHeldScale, (releasedAt_ - pressedAt_) / kPressIn);
  if (t < kBounceOut) return Lerp(from, kBounceScale, t / kBounceOut);
  return Lerp(kBounceScale, 1, (t - kBounceOut) / kBounceBack);
}

// releasedAt_ may keep the time of an earlier release: PressScale does not read it while held_ is
// set, and the next release overwrites it.
void Button::OnPress(double now) {
  held_ = true;
  pressedAt_ = now;
}

void Button::OnRelease(double now) {
  // Without a press before it, a release must not start a bounce.
  if (!held_) return;
  held_ = false;
  releasedAt_ = now;
}

bool Button::IsClickable() const { return interactable && IsActiveAndEnabled(); }

// Does not test IsClickable, which is left to the caller. Each event goes out before its call
// runs, so a call that fails has still been reported; an empty list still plays the cue and emits
// one event with a null call.
void Button::Click() {
  // A call may change the list (or the button): run the calls as they were at the tap.
  const std::vector<ButtonCall> calls = onClick;
  const std::string name = GetObject().Name();
  Audio::Play(kTapCue);
  if (calls.empty()) {
    Events::Emit("click", {{"object", name}, {"call", nullptr}});
    return;
  }
  for (const ButtonCall& call : calls) {
    Events::Emit("click", {{"object", name}, {"call", call.Name()}});
    RunGameCode(*this, [&] { return "click call " + call.Name(); }, [&] { call.Invoke(); });
  }
}

// ---- content ---------------------------------------------------------------

void FieldTraits<ButtonCall>::Copy(ButtonCall& d, const ButtonCall& s, const Remap& r) {
  FieldTraits<Handle<Object>>::Copy(d.target, s.target, r);
  d.component = s.component;
  d.operation = s.operation;
  d.argument = s.argument;
}

nlohmann::json FieldTraits<ButtonCall>::Save(const ButtonCall& v) {
  nlohmann::json j = {{"target", FieldTraits<Handle<Object>>::Save(v.target)}, {"component", v.component}, {"operation", v.operation}};
  std::visit(
      [&](const auto& a) {
        // With no argument the key is left out, which Load reads back as no argument.
        if constexpr (!std::is_same_v<std::decay_t<decltype(a)>, std::monostate>) j["argument"] = a;
      },
      v.argument);
  return j;
}

namespace {

// The key is pushed before the checks so that a failure is reported under it. The code relies on
// Fail not returning: the lines after it use the value unguarded.
std::string LoadName(JsonValue j, const char* key, LoadContext& c) {
  c.Push(key);
  JsonValue v = j.Find(key);
  if (!v) c.Fail(std::string("the key \"") + key + "\"");
  if (!v.IsString() || v.GetStringView().empty()) c.Fail("a non-empty string");
  std::string s = v.GetString();
  c.Pop();
  return s;
}

Arg LoadArgument(JsonValue j, LoadContext& c) {
  if (j.IsNull()) return {};
  if (j.IsBool()) return j.GetBool();
  if (j.IsString()) return j.GetString();
  // Tested before the general number case so that integers stay int; 2147483648 is refused rather
  // than wrapped.
  if (j.IsInteger()) {
    long long x = j.GetInt();
    if (x < INT_MIN || x > INT_MAX) c.Fail("a 32-bit integer");
    return static_cast<int>(x);
  }
  if (!j.IsNumber()) c.Fail("a boolean, a number, a string or null");
  return detail::LoadFloat(j, c);
}

const char* KindName(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "no argument";
    case ArgKind::Bool: return "a boolean argument";
    case ArgKind::Int: return "an integer argument";
    case ArgKind::Float: return "a number argument";
    case ArgKind::String: return "a string argument";
  }
  return "?";
}

}  // namespace

// The order matters: the operation is looked up in the type found from the component, and the
// argument is checked against that operation.
void FieldTraits<ButtonCall>::Load(ButtonCall& v, JsonValue j, LoadContext& c) {
  if (!j.IsObject()) c.Fail("a bound call: an object with \"target\", \"component\", \"operation\" and an optional \"argument\"");
  std::string_view unknown;
  // Rejecting unknown keys keeps a misspelt "argument" from passing as an absent one.
  if (FirstUnknownKey(j, [](std::string_view key) {
        return key == "target" || key == "component" || key == "operation" || key == "argument";
      }, unknown)) {
    c.Push(std::string(unknown));
    c.Fail("no such key: a bound call has \"target\", \"component\", \"operation\" and \"argument\"");
  }

  c.Push("target");
  JsonValue target = j.Find("target");
  if (!target) c.Fail("the key \"target\" (an object reference, or null)");
  v.target = Handle<Object>(c.ResolveObject(target));
  c.Pop();

  v.component = LoadName(j, "component", c);
  const TypeInfo* type = TypeRegistry::Find(v.component);
  if (!type) {
    // LoadName has already popped the key, so it is pushed again for the error.
    c.Push("component");
    c.Fail("the name of a registered component type");
  }
  v.operation = LoadName(j, "operation", c);
  const MethodInfo* m = type->FindMethod(v.operation);
  if (!m) {
    std::string known;
    for (const auto& mi : type->methods) known += (known.empty() ? "" : ", ") + mi.name;
    c.Push("operation");
    c.Fail("an operation of " + v.component + (known.empty() ? " (it declares none)" : " (one of: " + known + ")"));
  }

  // Clears what v held before, since an absent key skips the block below.
  v.argument = {};
  if (JsonValue argument = j.Find("argument")) {
    c.Push("argument");
    v.argument = LoadArgument(argument, c);
    // The operation converts numbers among themselves; anything else must match.
    bool given = !std::holds_alternative<std::monostate>(v.argument);
    bool isString = std::holds_alternative<std::string>(v.argument);
    // A string operation takes just strings, and one without an argument refuses any given value;
    // the other kinds take a boolean or a number, so 5 suits a float operation but "5" does not.
    bool fits = !given || (m->arg == ArgKind::String ? isString : m->arg != ArgKind::None && !isString);
    if (!fits) c.Fail(std::string(KindName(m->arg)) + " (what " + v.Name() + " takes)");
    c.Pop();
  }
}

}  // namespace engine
