// Instantiation: copy an object tree with its components and field values.
// References into the copied tree are remapped to the copy; others are kept.

#include "engine/scene/Clone.h"

#include "engine/behaviour/Behaviour.h"
#include "engine/scene/Scene.h"

namespace engine {

Object& CopyStructure(Scene& scene, const Object& src, Object* parent, Remap& remap,
                      const std::function<void(const Component& src, Component& copy)>& onComponent) {
  Object& dst = scene.CreateObject(src.Name(), parent);
  remap.map[&src] = &dst;
  dst.SetTag(src.Tag());
  dst.SetLayer(src.Layer());
  dst.SetLocalPosition(src.LocalPosition());
  dst.SetLocalRotation(src.LocalRotation());
  dst.SetLocalScale(src.LocalScale());
  dst.SetActive(src.ActiveSelf());
  for (const auto& c : src.Components()) {
    Component& copy = dst.AddComponent(c->Type());
    // The copy starts with the original's enabled flag (set while nothing is active: no callbacks).
    if (auto* b = dynamic_cast<const Behaviour*>(c.get())) static_cast<Behaviour&>(copy).SetEnabled(b->Enabled());
    remap.map[c.get()] = &copy;
    onComponent(*c, copy);
  }
  for (int i = 0; i < src.ChildCount(); ++i) CopyStructure(scene, src.GetChild(i), &dst, remap, onComponent);
  return dst;
}

Object& Scene::Instantiate(const Object& original, Object* parent) {
  // Build the copy under an inactive holder so no callback sees half-copied fields.
  Object& holder = CreateObject("(instantiating)", nullptr);
  holder.SetActive(false);
  Remap remap;
  std::vector<std::pair<const Component*, Component*>> comps;
  Object& root = CopyStructure(*this, original, &holder, remap,
                               [&](const Component& src, Component& copy) { comps.emplace_back(&src, &copy); });
  root.SetName(original.Name() + "(Clone)");

  for (auto& [src, dst] : comps) {
    for (const auto& f : src->Type().fields)
      f.ops->copy(f.address(*dst), f.address(const_cast<Component&>(*src)), remap);
  }
  for (auto& [src, dst] : comps) dst->OnFieldsApplied();

  if (parent) {
    root.SetParent(parent, false);
  } else {
    Vec3 p = original.Position();
    Quat r = original.Rotation();
    root.SetParent(nullptr, false);
    root.SetPosition(p);
    root.SetRotation(r);
  }
  // The holder is gone at once; it never ran a callback.
  roots_.Take(holder).reset();
  return root;
}

}  // namespace engine
