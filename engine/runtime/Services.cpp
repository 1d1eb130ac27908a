/*
 * Keeps one pointer to the current Services and answers the static Time queries through it.
 * Constructing a Services makes it current and remembers the one before, and destroying it brings
 * that one back, so lifetimes are expected to nest. With no engine running, the Time calls fall
 * back to fixed values, while Services::Current throws.
 */
#include "engine/runtime/Services.h"

#include "engine/runtime/Error.h"
#include "engine/runtime/Time.h"

namespace engine {

namespace {
Services* gServices = nullptr;
}

// ---- project settings -------------------------------------------------------

int ProjectSettings::NameToLayer(const std::string& name) const {
  if (name.empty()) return -1;
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i] == name) return static_cast<int>(i);
  return -1;
}

uint32_t ProjectSettings::Mask(std::initializer_list<std::string> names) const {
  uint32_t m = 0;
  for (const auto& n : names) {
    int l = NameToLayer(n);
    // Unknown names add no bit. A name at index 3 adds 1u << 3 = 8.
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

float Time::DeltaTime() { return gServices ? gServices->DeltaTime() : 0.0f; }
float Time::TimeSinceStart() { return gServices ? static_cast<float>(gServices->TimeNow()) : 0.0f; }
double Time::Now() { return gServices ? gServices->TimeNow() : 0.0; }
float Time::FixedDeltaTime() { return gServices ? gServices->Settings().fixedStep : 0.02f; }
long long Time::FrameCount() { return gServices ? gServices->FrameCount() : 0; }
float Time::TimeScale() { return gServices ? gServices->TimeScale() : 1.0f; }

// ---- services ---------------------------------------------------------------

Services::Services(ProjectSettings settings) : settings_(std::move(settings)), previous_(gServices) {
  gServices = this;
}

Services::~Services() {
  // Services go first, while the pointer is still in place, so their destructors can still reach
  // Services::Current().
  ClearSystems();
  if (gServices == this) gServices = previous_;
}

Services& Services::Current() {
  if (!gServices) throw Error("no engine world is running");
  return *gServices;
}

bool Services::Exists() { return gServices != nullptr; }

void Services::ClearSystems() {
  systems_.clear();
  systemTypes_.clear();
}

}  // namespace engine
