/*
 * Animation is a System, not a component, so only Animator is registered.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/Animator.h"

namespace engine {

void RegisterAnimTypes() { RegisterTypes<Animator>(); }

}  // namespace engine
