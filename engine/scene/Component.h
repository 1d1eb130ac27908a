#pragma once
// Components: what objects are made of. A component belongs to one object for
// its whole life; its type is described once (see engine/reflect/Describe.h).

#include "engine/reflect/Describe.h"
#include "engine/runtime/Handle.h"
#include "engine/runtime/Pool.h"

namespace engine {

class Object;

class Component : public Tracked {
 public:
  ~Component() override = default;

  // Return the object the component is on.
  Object& GetObject() const { return *object_; }
  // Return the component's type information.
  const TypeInfo& Type() const { return *type_; }
  // Return whether destruction has been asked for.
  bool DestroyPending() const { return destroyPending_; }

  // Return the first T on the same object, or absent.
  template <class T>
  Handle<T> GetComponent() const;

  // Called once after content or a clone has set the fields (dependent set-up).
  virtual void OnFieldsApplied() {}

  // Components come from the pool: those of one type made in a row lie in a row.
  static void* operator new(std::size_t size) { return pool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { pool::Free(p, size); }

 private:
  friend class Object;
  friend class Scene;
  Object* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool destroyPending_ = false;
};

}  // namespace engine
