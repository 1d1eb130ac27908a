#pragma once
// Animation clips: tracks of keys on an object and its descendants, and
// events called by name. An animator's controller holds them (engine/anim/);
// models bring their own (ModelClips), which a controller takes by name.
//
// Tracks key localPosition, localEulerAngles and localScale (vector keys),
// localRotation (quaternion keys, the form models carry) and active (boolean
// keys, each holding until the next). Vector and rotation keys blend
// linearly (rotations along the shorter arc), or hold until the next key
// when the track steps.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/reflect/Arg.h"

namespace engine {

enum class AnimProperty { LocalPosition, LocalEulerAngles, LocalScale, Active, LocalRotation };

struct AnimKey {
  float time = 0;
  Vec3 value{0, 0, 0};      // active tracks: x is 1 (active) or 0
  Quat rotation{1, 0, 0, 0};  // localRotation tracks
};

struct AnimTrack {
  std::string path;  // from the animator's object; "" is the object itself
  AnimProperty property = AnimProperty::LocalPosition;
  std::vector<AnimKey> keys;  // in time order
  bool step = false;          // each key holds until the next
};

struct AnimEvent {
  float time = 0;
  std::string function;  // operation called by message on the animator's object
  Arg arg;
};

struct AnimClip {
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;
  // Where the tracks came from when taken from a model ("" otherwise): its
  // asset path and the clip's name in it.
  std::string model, modelClip;
};

// The animation clips of a model file, loaded with its template and shared.
class ModelClips {
 public:
  static constexpr const char* kKind = "model";

  std::vector<AnimClip> clips;

  // Return the model's asset path.
  const std::string& AssetPath() const { return assetPath_; }
  // Return the clip of that name, or nullptr.
  const AnimClip* Find(const std::string& name) const {
    for (const auto& c : clips)
      if (c.name == name) return &c;
    return nullptr;
  }

 private:
  friend class AssetCache;
  std::string assetPath_;
};

}  // namespace engine
