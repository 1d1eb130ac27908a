#pragma once
// The definition an Animator runs: states with clips, trigger parameters,
// transitions on triggers and the clips themselves, written inline in the
// animator's "controller" field:
//
//   {"defaultState": "Idle", "triggers": ["Sit"],
//    "states": [{"name": "Idle", "clip": "idle"}, {"name": "Intro", "clip": "intro", "next": "Idle"},
//               {"name": "Seated", "clip": "seated", "speed": 1}],
//    "transitions": [{"from": "Idle", "trigger": "Sit", "to": "Seated"}, {"from": "*", ...}],
//    "clips": [{"name": "idle", "length": 1, "loop": true,
//               "tracks": [{"path": "Arm", "property": "localEulerAngles",
//                           "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]}],
//               "events": [{"time": 0.5, "function": "Wave", "arg": 2}]}]}
//
// A transition "from" "*" leaves any state. A state's "next" is taken when
// its clip has played to its end. Track paths are slash paths from the
// animator's object ("" is the object itself); properties are localPosition,
// localEulerAngles, localScale (vector keys, linear between keys),
// localRotation (quaternion keys [x, y, z, w]) and active (boolean keys, each
// holding until the next); "interpolation": "step" holds every key. A clip
// {"model": {"asset": "Models/Figure"}, "clip": "walk"} is the model's clip of that
// name (its tracks as the model has them; name, loop and events as given).

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/AnimClip.h"
#include "engine/math/Math.h"
#include "engine/reflect/Arg.h"
#include "engine/reflect/FieldTraits.h"

namespace engine {

struct AnimState {
  std::string name;
  std::string clip;  // "" plays nothing
  float speed = 1;
  std::string next;  // state taken at the clip's end; "" stays
};

struct AnimTransition {
  static constexpr const char* kAnyState = "*";
  std::string from;  // a state name or "*"
  std::string trigger;
  std::string to;
};

struct AnimatorController {
  std::string defaultState;  // "" is the first state
  std::vector<std::string> triggers;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  std::vector<AnimClip> clips;

  // Return the controller described by `j`; raises the engine error naming `source` and the place.
  static AnimatorController FromJson(const nlohmann::json& j, const std::string& source = "animator controller");
  // Return the controller as JSON, in the form FromJson reads.
  nlohmann::json ToJson() const;
  // Return the first inconsistency (unknown state, clip or trigger, duplicate name) as a message, or "".
  std::string Check(std::vector<std::string>* place = nullptr) const;
};

// ---- content: every part loads from inline JSON, with places in errors ----------

template <>
struct FieldTraits<AnimProperty> : detail::PlainCopy<AnimProperty> {
  static std::string Kind() { return "animProperty"; }
  static nlohmann::json Save(const AnimProperty& v);
  static void Load(AnimProperty& v, JsonValue j, LoadContext& c);
};

template <>
struct FieldTraits<AnimEvent> : detail::PlainCopy<AnimEvent> {
  static std::string Kind() { return "animEvent"; }
  static nlohmann::json Save(const AnimEvent& v);
  static void Load(AnimEvent& v, JsonValue j, LoadContext& c);
};

template <>
struct FieldTraits<AnimTrack> : detail::PlainCopy<AnimTrack> {
  static std::string Kind() { return "animTrack"; }
  static nlohmann::json Save(const AnimTrack& v);
  static void Load(AnimTrack& v, JsonValue j, LoadContext& c);
};

template <>
struct FieldTraits<AnimClip> : detail::PlainCopy<AnimClip> {
  static std::string Kind() { return "animClip"; }
  static nlohmann::json Save(const AnimClip& v);
  static void Load(AnimClip& v, JsonValue j, LoadContext& c);
};

template <>
struct FieldTraits<AnimState> : detail::PlainCopy<AnimState> {
  static std::string Kind() { return "animState"; }
  static nlohmann::json Save(const AnimState& v);
  static void Load(AnimState& v, JsonValue j, LoadContext& c);
};

template <>
struct FieldTraits<AnimTransition> : detail::PlainCopy<AnimTransition> {
  static std::string Kind() { return "animTransition"; }
  static nlohmann::json Save(const AnimTransition& v);
  static void Load(AnimTransition& v, JsonValue j, LoadContext& c);
};

template <>
struct FieldTraits<AnimatorController> : detail::PlainCopy<AnimatorController> {
  static std::string Kind() { return "animatorController"; }
  static nlohmann::json Save(const AnimatorController& v) { return v.ToJson(); }
  static void Load(AnimatorController& v, JsonValue j, LoadContext& c);
};

}  // namespace engine
