/*
 * Draws the active scene as a clickable tree, then the placement and component fields of the
 * selected object. The tree runs first and stores a click in the selection handle, so the details
 * below follow it in the same frame. Dragged placement values are written straight back to the
 * object, while component fields are shown as text.
 */
#include "app/viewer/Inspector.h"

#include <imgui.h>

#include <nlohmann/json.hpp>

#include "engine/behaviour/Behaviour.h"
#include "engine/world/World.h"

namespace salon::app::viewer {

void Inspector::Draw() {
  engine::Scene& scene = engine::World::Current().ActiveScene();
  ImGui::Text("Scene: %s (frame %lld)", scene.Name().c_str(), engine::World::Current().FrameCount());
  ImGui::BeginChild("tree", ImVec2(0, 260), true);
  for (const auto& root : scene.Roots()) Tree(*root);
  ImGui::EndChild();
  if (engine::Object* o = selected_.Get()) Details(*o);
}

void Inspector::Tree(engine::Object& o) {
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (o.ChildCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selected_.Get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
  if (!o.ActiveInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
  // The object's address is the ImGui id, so siblings with equal names stay separate nodes.
  const bool open = ImGui::TreeNodeEx(static_cast<void*>(&o), flags, "%s", o.Name().c_str());
  if (!o.ActiveInHierarchy()) ImGui::PopStyleColor();
  // IsItemClicked asks about the item drawn last, so this has to come before the children are
  // drawn.
  if (ImGui::IsItemClicked()) selected_ = engine::Handle<engine::Object>(o);
  if (open) {
    for (int i = 0; i < o.ChildCount(); ++i) Tree(o.GetChild(i));
    ImGui::TreePop();
  }
}

void Inspector::Details(engine::Object& o) {
  ImGui::Separator();
  ImGui::Text("%s", o.Path().c_str());
  ImGui::Text("tag %s, layer %d, %s", o.Tag().c_str(), o.Layer(), o.ActiveSelf() ? "active" : "inactive");
  // These are copies: a drag edits the copy, and the setter runs just in the frames where ImGui
  // reports a change. Passing &p.x relies on x, y and z lying next to each other.
  engine::Vec3 p = o.LocalPosition(), e = o.LocalEulerAngles(), s = o.LocalScale();
  if (ImGui::DragFloat3("position", &p.x, 0.01f)) o.SetLocalPosition(p);
  if (ImGui::DragFloat3("rotation", &e.x, 0.5f)) o.SetLocalEulerAngles(e);
  if (ImGui::DragFloat3("scale", &s.x, 0.01f)) o.SetLocalScale(s);
  for (const auto& c : o.Components()) {
    const engine::TypeInfo& t = c->Type();
    std::string header = t.name;
    if (auto* b = dynamic_cast<engine::Behaviour*>(c.get()); b && !b->Enabled()) header += " (disabled)";
    // ImGui hides what follows ## but counts it in the id, so two components of one type open
    // separately.
    if (!ImGui::CollapsingHeader((header + "##" + std::to_string(reinterpret_cast<uintptr_t>(c.get()))).c_str())) continue;
    for (const auto& f : t.fields) {
      std::string value = f.ops->save(f.address(*c)).dump();
      // A value of 121 characters becomes 117 plus three dots, 120 in total.
      if (value.size() > 120) value = value.substr(0, 117) + "...";
      ImGui::TextWrapped("%s: %s", f.name.c_str(), value.c_str());
    }
  }
}

}  // namespace salon::app::viewer
