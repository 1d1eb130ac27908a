#pragma once
// Copying object trees: the shared first step of instantiation and of
// template instances in content files.

#include <functional>

#include "engine/scene/Object.h"

namespace engine {

class Scene;

// Copy `src` and its subtree under `parent` in `scene`: names, tags, layers,
// placement, active flags and components (of the same types, with the
// enabled flag, fields left at their defaults). Every copied object and
// component is recorded in `remap`; `onComponent` sees each pair as it is made.
Object& CopyStructure(Scene& scene, const Object& src, Object* parent, Remap& remap,
                      const std::function<void(const Component& src, Component& copy)>& onComponent);

}  // namespace engine
