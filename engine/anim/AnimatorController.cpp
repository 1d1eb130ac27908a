/*
 * Converts animator controllers to and from JSON and checks that their names fit together. Loading
 * a controller fills its lists part by part, then runs Check over the links between states, clips,
 * triggers and transitions. The load context carries the path of the member being read: code
 * pushes a key on the way in and pops it on the way out, and a failure reports the path as it
 * stands. Loading relies on Fail not returning, which is why failing branches push without popping
 * and nothing guards the lines after them.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/runtime/Error.h"

namespace engine {

using nlohmann::json;

namespace {

// Fail unless `j` is an object whose members are all among `known`.
void ExpectObject(JsonValue j, std::initializer_list<const char*> known, LoadContext& c, const std::string& what) {
  // Comes first, since the member checks below make sense just for an object.
  if (!j.IsObject()) c.Fail(what);
  std::string_view key;
  auto isKnown = [&](std::string_view k) {
    return std::any_of(known.begin(), known.end(), [&](const char* n) { return k == n; });
  };
  if (!FirstUnknownKey(j, isKnown, key)) return;
  std::string list;
  for (const char* k : known) list += std::string(list.empty() ? "" : ", ") + "\"" + k + "\"";
  // Puts the unexpected member itself on the path, so the error points at it and not at the object
  // around it.
  c.Push(std::string(key));
  c.Fail("one of the members " + list + " (not \"" + std::string(key) + "\")");
}

// Load member `key` into `v`; a missing member keeps the default unless required.
template <class V>
void Member(JsonValue j, const char* key, V& v, LoadContext& c, bool required = false) {
  JsonValue it = j.Find(key);
  // A missing required member is reported at the object's own path, because the key has not been
  // pushed yet. An optional one leaves v as the caller had it.
  if (!it) {
    if (required) c.Fail(std::string("an object with the member \"") + key + "\"");
    return;
  }
  c.Push(key);
  FieldTraits<V>::Load(v, it, c);
  c.Pop();
}

// Called after Member has popped the key, so the key is pushed again for the error. A NaN fails as
// well, since it does not compare as 0 or more.
void NonNegative(float v, const char* key, LoadContext& c) {
  if (v >= 0) return;
  c.Push(key);
  c.Fail("a number of 0 or more");
}

// Save writes these names and Load compares against them, so both directions share one spelling. A
// new property also has to join the list and the message in Load.
const char* PropertyName(AnimProperty p) {
  switch (p) {
    case AnimProperty::LocalPosition: return "localPosition";
    case AnimProperty::LocalEulerAngles: return "localEulerAngles";
    case AnimProperty::LocalScale: return "localScale";
    case AnimProperty::Active: return "active";
    case AnimProperty::LocalRotation: return "localRotation";
  }
  return "";
}

// Read plain JSON outside any content file: errors name the source and the JSON pointer.
class StandaloneContext final : public LoadContext {
 public:
  explicit StandaloneContext(std::string source) : source_(std::move(source)) {}
  // The qualified call binds to this class's own Fail, which is marked noreturn, so the function
  // needs no return value.
  Object* ResolveObject(JsonValue) override { StandaloneContext::Fail("no object reference here"); }
  [[noreturn]] void Fail(const std::string& expected) override {
    // The path {"states", "0", "name"} becomes /states/0/name; an empty path is shown as /.
    std::string pointer;
    for (const auto& k : path_) pointer += "/" + k;
    throw Error(source_ + ": " + (pointer.empty() ? "/" : pointer) + ": expected " + expected);
  }
  void Push(const std::string& key) override { path_.push_back(key); }
  void Pop() override {
    if (!path_.empty()) path_.pop_back();
  }

 private:
  std::string source_;
  std::vector<std::string> path_;
};

}  // namespace

// ---- parts ---------------------------------------------------------------------

json FieldTraits<AnimProperty>::Save(const AnimProperty& v) { return PropertyName(v); }

void FieldTraits<AnimProperty>::Load(AnimProperty& v, JsonValue j, LoadContext& c) {
  for (AnimProperty p : {AnimProperty::LocalPosition, AnimProperty::LocalEulerAngles, AnimProperty::LocalScale,
                         AnimProperty::Active, AnimProperty::LocalRotation})
    if (j.IsString() && j.GetStringView() == PropertyName(p)) {
      v = p;
      return;
    }
  c.Fail("one of \"localPosition\", \"localEulerAngles\", \"localScale\", \"localRotation\", \"active\"");
}

json FieldTraits<AnimEvent>::Save(const AnimEvent& v) {
  json j = {{"time", v.time}, {"function", v.function}};
  std::visit(
      [&](const auto& a) {
        // An event without an argument holds monostate and gets no "arg" member, which Load reads
        // back as no argument.
        if constexpr (!std::is_same_v<std::decay_t<decltype(a)>, std::monostate>) j["arg"] = a;
      },
      v.arg);
  return j;
}

void FieldTraits<AnimEvent>::Load(AnimEvent& v, JsonValue j, LoadContext& c) {
  ExpectObject(j, {"time", "function", "arg"}, c, "an event: an object with \"time\" and \"function\"");
  Member(j, "time", v.time, c, true);
  NonNegative(v.time, "time", c);
  Member(j, "function", v.function, c, true);
  // Member accepts an empty string as present, so the empty name is refused separately.
  if (v.function.empty()) {
    c.Push("function");
    c.Fail("the name of an operation");
  }
  // Cleared first, so that loading into a used event doesn't keep its former argument when "arg"
  // is missing or null.
  v.arg = {};
  JsonValue it = j.Find("arg");
  if (!it || it.IsNull()) return;
  c.Push("arg");
  // Integers are tested before numbers in general, so a whole number arrives as an int and not as
  // a float.
  if (it.IsBool()) v.arg = it.GetBool();
  else if (it.IsInteger()) {
    long long x = it.GetInt();
    // Checked while still 64 bits wide: 3000000000 would not survive the cast to int below.
    if (x < INT_MIN || x > INT_MAX) c.Fail("a 32-bit integer");
    v.arg = static_cast<int>(x);
  } else if (it.IsNumber()) v.arg = detail::LoadFloat(it, c);
  else if (it.IsString()) v.arg = it.GetString();
  else c.Fail("a bool, a number or a string");
  c.Pop();
}

// The form of a key's value follows the property: a bool for active, four numbers x, y, z, w for a
// quaternion, and a vector for the others. Load picks its reader the same way.
json FieldTraits<AnimTrack>::Save(const AnimTrack& v) {
  json keys = json::array();
  for (const auto& k : v.keys) {
    json value = v.property == AnimProperty::Active          ? json(k.value.x != 0)
                 : v.property == AnimProperty::LocalRotation ? json{k.rotation.x, k.rotation.y, k.rotation.z, k.rotation.w}
                                                             : FieldTraits<Vec3>::Save(k.value);
    keys.push_back({{"time", k.time}, {"value", value}});
  }
  json j = {{"path", v.path}, {"property", PropertyName(v.property)}, {"keys", keys}};
  // Linear is what Load assumes when the member is missing, so just stepping is written out.
  if (v.step) j["interpolation"] = "step";
  return j;
}

void FieldTraits<AnimTrack>::Load(AnimTrack& v, JsonValue j, LoadContext& c) {
  ExpectObject(j, {"path", "property", "keys", "interpolation"}, c, "a track: an object with \"property\" and \"keys\"");
  Member(j, "path", v.path, c);
  // Has to be read before the keys, whose values are parsed according to it.
  Member(j, "property", v.property, c, true);
  v.step = false;
  if (JsonValue in = j.Find("interpolation")) {
    c.Push("interpolation");
    if (!in.IsString() || (in.GetStringView() != "linear" && in.GetStringView() != "step")) c.Fail("\"linear\" or \"step\"");
    v.step = in.GetStringView() == "step";
    c.Pop();
  }
  JsonValue it = j.Find("keys");
  if (!it) c.Fail("an object with the member \"keys\"");
  c.Push("keys");
  if (!it.IsArray()) c.Fail("an array of keys");
  // Keys are appended below, so those of a reused track must go first.
  v.keys.clear();
  size_t i = 0;
  for (JsonValue k : it.Items()) {
    c.Push(std::to_string(i++));
    ExpectObject(k, {"time", "value"}, c, "a key: an object with \"time\" and \"value\"");
    AnimKey key;
    Member(k, "time", key.time, c, true);
    NonNegative(key.time, "time", c);
    JsonValue value = k.Find("value");
    if (!value) c.Fail("an object with the member \"value\"");
    c.Push("value");
    if (v.property == AnimProperty::Active) {
      bool b = false;
      FieldTraits<bool>::Load(b, value, c);
      // The flag travels in x as 1 or 0, which lets active tracks share the key type; the animator
      // reads any x other than 0 as active.
      key.value = Vec3(b ? 1.0f : 0.0f, 0, 0);
    } else if (v.property == AnimProperty::LocalRotation) {
      bool numbers = value.IsArray() && value.Size() == 4;
      for (JsonValue x : value.Items()) numbers = numbers && x.IsNumber();
      if (!numbers) c.Fail("a quaternion [x, y, z, w]");
      float q[4];
      size_t n = 0;
      for (JsonValue x : value.Items()) q[n++] = detail::LoadFloat(x, c);
      // The quaternion's constructor takes w first, while the JSON has it last.
      Quat r(q[3], q[0], q[1], q[2]);
      const float len = glm::length(r);
      // Written as a negated comparison so that a NaN length fails too. Very short quaternions are
      // refused because the division below would blow up their rounding errors.
      if (!(len > 1e-6f) || !std::isfinite(len)) c.Fail("a quaternion [x, y, z, w] of non-zero length");
      // Stored at unit length, as a rotation needs: [0, 0, 0, 2] becomes [0, 0, 0, 1].
      key.rotation = r / len;
    } else {
      FieldTraits<Vec3>::Load(key.value, value, c);
    }
    // One pop for "value" and one for the key's index.
    c.Pop();
    c.Pop();
    v.keys.push_back(key);
  }
  c.Pop();
  // Sampling searches the keys by time and needs them ascending. The stable sort keeps keys of
  // equal time in their listed order, so a jump written as two keys at one time keeps its
  // direction.
  std::stable_sort(v.keys.begin(), v.keys.end(), [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
}

json FieldTraits<AnimClip>::Save(const AnimClip& v) {
  // A clip taken from a model is saved as a reference. Its length and tracks are left out because
  // Load fetches them from the model again.
  if (!v.model.empty())
    return {{"name", v.name},
            {"model", {{"asset", v.model}}},
            {"clip", v.modelClip},
            {"loop", v.loop},
            {"events", FieldTraits<std::vector<AnimEvent>>::Save(v.events)}};
  return {{"name", v.name},
          {"length", v.length},
          {"loop", v.loop},
          {"tracks", FieldTraits<std::vector<AnimTrack>>::Save(v.tracks)},
          {"events", FieldTraits<std::vector<AnimEvent>>::Save(v.events)}};
}

void FieldTraits<AnimClip>::Load(AnimClip& v, JsonValue j, LoadContext& c) {
  // The presence of "model" alone picks the form; a clip then may not bring its own length or
  // tracks, and ExpectObject refuses them.
  if (j.IsObject() && j.Contains("model")) {
    // A model's clip: its tracks and length as the model has them.
    ExpectObject(j, {"name", "model", "clip", "loop", "events"}, c,
                 "a model's clip: an object with \"model\" and \"clip\"");
    std::string name;
    Member(j, "clip", name, c, true);
    JsonValue ref = j.Find("model");
    c.Push("model");
    // The reference must have "asset" as its single member; anything else becomes an absent value
    // and fails on the next line.
    JsonValue asset = ref.IsObject() && ref.KeyCount() == 1 ? ref.Find("asset") : JsonValue();
    if (!asset || !asset.IsString()) c.Fail("a model reference: {\"asset\": \"Models/Name\"}");
    const std::string model = asset.GetString();
    // The cast is unchecked and relies on LoadAsset returning the type it was asked for.
    auto clips = std::static_pointer_cast<ModelClips>(c.LoadAsset(typeid(ModelClips), model));
    if (!clips) c.Fail("a model reference: {\"asset\": \"Models/Name\"}");
    c.Pop();
    const AnimClip* found = clips->Find(name);
    if (!found) {
      std::string names;
      for (const auto& k : clips->clips) names += (names.empty() ? "" : ", ") + ("\"" + k.name + "\"");
      c.Push("clip");
      c.Fail("the name of a clip of " + model + " (it has " + (names.empty() ? std::string("none") : names) + ")");
    }
    // Copies the model's clip whole, which also overwrites model and modelClip, so those are set
    // afterwards. Name, loop and events are then replaced where the JSON gives them and otherwise
    // stay as the model has them.
    v = *found;
    v.model = model;
    v.modelClip = name;
    Member(j, "name", v.name, c);
    Member(j, "loop", v.loop, c);
    Member(j, "events", v.events, c);
  } else {
    ExpectObject(j, {"name", "length", "loop", "tracks", "events"}, c, "a clip: an object with \"name\" and \"length\"");
    // Save chooses its form by whether model is empty, so a reused clip must not keep an old
    // reference.
    v.model.clear();
    v.modelClip.clear();
    Member(j, "name", v.name, c, true);
    Member(j, "length", v.length, c, true);
    NonNegative(v.length, "length", c);
    Member(j, "loop", v.loop, c);
    Member(j, "tracks", v.tracks, c);
    Member(j, "events", v.events, c);
  }
  // Runs for both forms, so events added to a model's clip are held to the model's length. In a
  // clip of 1.5 s an event at 1.5 passes and one at 1.6 fails.
  for (size_t i = 0; i < v.events.size(); ++i)
    if (v.events[i].time > v.length) {
      c.Push("events");
      c.Push(std::to_string(i));
      c.Push("time");
      c.Fail("a time within the clip's length (" + std::to_string(v.length) + " s)");
    }
}

json FieldTraits<AnimState>::Save(const AnimState& v) {
  json j = {{"name", v.name}, {"clip", v.clip}, {"speed", v.speed}};
  if (!v.next.empty()) j["next"] = v.next;
  return j;
}

void FieldTraits<AnimState>::Load(AnimState& v, JsonValue j, LoadContext& c) {
  ExpectObject(j, {"name", "clip", "speed", "next"}, c, "a state: an object with \"name\"");
  Member(j, "name", v.name, c, true);
  Member(j, "clip", v.clip, c);
  Member(j, "speed", v.speed, c);
  // A speed of 0 is allowed; the state's clock then stands still.
  NonNegative(v.speed, "speed", c);
  Member(j, "next", v.next, c);
}

json FieldTraits<AnimTransition>::Save(const AnimTransition& v) {
  return {{"from", v.from}, {"trigger", v.trigger}, {"to", v.to}};
}

void FieldTraits<AnimTransition>::Load(AnimTransition& v, JsonValue j, LoadContext& c) {
  ExpectObject(j, {"from", "trigger", "to"}, c, "a transition: an object with \"from\", \"trigger\" and \"to\"");
  Member(j, "from", v.from, c, true);
  Member(j, "trigger", v.trigger, c, true);
  Member(j, "to", v.to, c, true);
}

void FieldTraits<AnimatorController>::Load(AnimatorController& v, JsonValue j, LoadContext& c) {
  ExpectObject(j, {"defaultState", "triggers", "states", "transitions", "clips"}, c,
               "an animator controller: an object with \"states\"");
  // Starts from defaults, so members missing from the JSON don't keep values from an earlier load.
  v = AnimatorController{};
  Member(j, "defaultState", v.defaultState, c);
  Member(j, "triggers", v.triggers, c);
  Member(j, "states", v.states, c);
  Member(j, "transitions", v.transitions, c);
  Member(j, "clips", v.clips, c);
  std::vector<std::string> place;
  std::string problem = v.Check(&place);
  if (problem.empty()) return;
  // Check knows nothing of the context, so the place it found is pushed here. A bad target in the
  // third transition adds transitions, 2 and to to the path.
  for (const auto& k : place) c.Push(k);
  c.Fail(problem);
}

// ---- the whole ---------------------------------------------------------------------

AnimatorController AnimatorController::FromJson(const json& j, const std::string& source) {
  StandaloneContext c(source);
  AnimatorController v;
  const JsonDocument doc = JsonDocument::From(j);
  FieldTraits<AnimatorController>::Load(v, doc.Root(), c);
  return v;
}

json AnimatorController::ToJson() const {
  json j = {{"triggers", triggers},
            {"states", FieldTraits<std::vector<AnimState>>::Save(states)},
            {"transitions", FieldTraits<std::vector<AnimTransition>>::Save(transitions)},
            {"clips", FieldTraits<std::vector<AnimClip>>::Save(clips)}};
  // Left out when empty; the animator then starts in the first state.
  if (!defaultState.empty()) j["defaultState"] = defaultState;
  return j;
}

// Returns the first problem as a phrase that reads on after "expected", or an empty string when
// there is none. A caller that wants the position passes place, which is left untouched when
// nothing is wrong.
std::string AnimatorController::Check(std::vector<std::string>* place) const {
  auto at = [&](std::initializer_list<std::string> keys, std::string message) {
    if (place) place->assign(keys.begin(), keys.end());
    return message;
  };
  auto hasState = [&](const std::string& n) {
    return std::any_of(states.begin(), states.end(), [&](const AnimState& s) { return s.name == n; });
  };
  auto hasClip = [&](const std::string& n) {
    return std::any_of(clips.begin(), clips.end(), [&](const AnimClip& s) { return s.name == n; });
  };
  auto hasTrigger = [&](const std::string& n) { return std::find(triggers.begin(), triggers.end(), n) != triggers.end(); };

  // One set serves the three lists and is cleared between them, so a clip and a state may share a
  // name but two clips may not. The second of two equal names is the one reported.
  std::set<std::string> seen;
  for (size_t i = 0; i < triggers.size(); ++i)
    if (triggers[i].empty() || !seen.insert(triggers[i]).second)
      return at({"triggers", std::to_string(i)}, "a trigger name, not empty and not used before");
  seen.clear();
  for (size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name.empty() || !seen.insert(clips[i].name).second)
      return at({"clips", std::to_string(i), "name"}, "a clip name, not empty and not used before");
  seen.clear();
  for (size_t i = 0; i < states.size(); ++i) {
    const AnimState& s = states[i];
    const std::string idx = std::to_string(i);
    // The name "*" is reserved, because a transition's from uses it for any state.
    if (s.name.empty() || s.name == AnimTransition::kAnyState || !seen.insert(s.name).second)
      return at({"states", idx, "name"}, "a state name, not empty, not \"*\" and not used before");
    // An empty clip is allowed: such a state poses nothing.
    if (!s.clip.empty() && !hasClip(s.clip))
      return at({"states", idx, "clip"}, "the name of a clip of this controller (there is no clip \"" + s.clip + "\")");
  }
  // A separate pass after all state names have proved unique, so a next that matches names exactly
  // one state. It may name a later state or the state itself.
  for (size_t i = 0; i < states.size(); ++i)
    if (!states[i].next.empty() && !hasState(states[i].next))
      return at({"states", std::to_string(i), "next"},
                "the name of a state of this controller (there is no state \"" + states[i].next + "\")");
  if (!defaultState.empty() && !hasState(defaultState))
    return at({"defaultState"}, "the name of a state of this controller (there is no state \"" + defaultState + "\")");
  for (size_t i = 0; i < transitions.size(); ++i) {
    const AnimTransition& t = transitions[i];
    const std::string idx = std::to_string(i);
    if (t.from != AnimTransition::kAnyState && !hasState(t.from))
      return at({"transitions", idx, "from"}, "\"*\" or the name of a state (there is no state \"" + t.from + "\")");
    if (!hasTrigger(t.trigger))
      return at({"transitions", idx, "trigger"},
                "a trigger listed in \"triggers\" (there is no trigger \"" + t.trigger + "\")");
    if (!hasState(t.to))
      return at({"transitions", idx, "to"}, "the name of a state (there is no state \"" + t.to + "\")");
  }
  return "";
}

}  // namespace engine
