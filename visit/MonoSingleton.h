#pragma once
// The single-instance base of the salon's three controllers. The instance
// registers itself when it is first activated; the last one activated wins.

#include <string>

#include "engine/behaviour/Behaviour.h"
#include "engine/runtime/Log.h"

namespace salon {

template <class T>
class MonoSingleton : public engine::Behaviour {
 public:
  // Return the registered instance; absent (with an error line) when there is none.
  static engine::Handle<T> Instance() {
    if (!_instance) {
      engine::Log::Error(engine::TypeOf<T>().name + " is NULL");
      // Using the absent instance names what is missing.
      return engine::Handle<T>::Missed("no " + engine::TypeOf<T>().name + " is registered in the scene");
    }
    return _instance;
  }
  // Return whether an instance is registered (no error line either way).
  static bool Registered() { return static_cast<bool>(_instance); }

  void Awake() override { _instance = engine::Handle<T>(static_cast<T*>(this)); }

 private:
  static inline engine::Handle<T> _instance;
};

}  // namespace salon
