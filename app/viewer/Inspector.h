#pragma once
// The scene inspector panel of the developer overlay: the object tree, the
// selected object's placement and its components' fields, read from each
// type's one declaration.

#include "engine/runtime/Handle.h"
#include "engine/scene/Object.h"

namespace salon::app::viewer {

class Inspector {
 public:
  // Draw the panel's contents with ImGui (call inside an overlay panel).
  void Draw();

 private:
  void Tree(engine::Object& o);
  void Details(engine::Object& o);
  engine::Handle<engine::Object> selected_;
};

}  // namespace salon::app::viewer
