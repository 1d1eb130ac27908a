/*
 * Holds the lookups in the project settings, the time facade and the lifetime of the running
 * engine. Living engines form a chain from current_ through previous_, newest first: construction
 * puts one at the front and destruction unlinks it. Time's getters give fixed values when the
 * chain is empty, while its setter goes through Current(), which throws then.
 */
#include "engine/runtime/Services.h"

#include <string>

#include "engine/runtime/Error.h"
#include "engine/runtime/Time.h"

namespace engine {

Services* Services::current_ = nullptr;

// ---- project settings -------------------------------------------------------

int ProjectSettings::NameToLayer(const std::string& name) const {
  // Unnamed layers hold empty strings, so without this test an empty name would match the first of
  // them (layer 3 by default).
  if (name.empty()) return -1;
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i] == name) return static_cast<int>(i);
  return -1;
}

uint32_t ProjectSettings::Mask(std::initializer_list<std::string> names) const {
  uint32_t m = 0;
  for (const auto& n : names) {
    int l = NameToLayer(n);
    // A layer number is at most 31, so the shift stays within 32 bits. With the default layers,
    // "Default" (0) and "UI" (5) give 1 | 32 = 33.
    if (l >= 0) m |= 1u << l;
  }
  return m;
}

int ProjectSettings::SceneIndex(const std::string& name) const {
  for (size_t i = 0; i < buildList.size(); ++i)
    if (buildList[i].name == name) return static_cast<int>(i);
  return -1;
}

// ---- time -------------------------------------------------------------------

// Without a running engine: time stands at 0, at real speed.
float Time::DeltaTime() { return Services::Exists() ? Services::Current().DeltaTime() : 0.0f; }
float Time::TimeSinceStart() { return Services::Exists() ? static_cast<float>(Services::Current().TimeNow()) : 0.0f; }
double Time::Now() { return Services::Exists() ? Services::Current().TimeNow() : 0.0; }
float Time::FixedDeltaTime() { return Services::Exists() ? Services::Current().Settings().fixedStep : 0.02f; }
long long Time::FrameCount() { return Services::Exists() ? Services::Current().FrameCount() : 0; }
float Time::TimeScale() { return Services::Exists() ? Services::Current().TimeScale() : 1.0f; }
void Time::SetTimeScale(float scale) { Services::Current().SetTimeScale(scale); }

// ---- services ---------------------------------------------------------------

Services::Services(ProjectSettings settings, uint64_t seed)
    : settings_(std::move(settings)), previous_(current_), random_(seed) {
  current_ = this;
}

Services::~Services() {
  // Services go while this engine is still in the chain, so their destructors can still find a
  // current engine. Left to the member destructors, they would go after the unlinking below.
  ClearSystems();
  // Usually the current one ends; one that ends out of turn is taken out of the chain.
  for (Services** p = &current_; *p; p = &(*p)->previous_)
    if (*p == this) {
      *p = previous_;
      break;
    }
}

Services& Services::Current() {
  if (!current_) throw Error("no engine world is running");
  return *current_;
}

bool Services::Exists() { return current_ != nullptr; }

void Services::SetScreenSize(int width, int height) {
  // Tested before anything is stored, so a refused call leaves the earlier size in place. Zero
  // also marks "not set" for ScreenWidth() and ScreenHeight().
  if (width <= 0 || height <= 0)
    throw Error("screen size " + std::to_string(width) + "x" + std::to_string(height) + " is not positive");
  screenWidth_ = width;
  screenHeight_ = height;
}

// GetSystem pairs the two vectors by index, so they must be emptied together.
void Services::ClearSystems() {
  systems_.clear();
  systemTypes_.clear();
}

}  // namespace engine
