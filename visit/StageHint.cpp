/*
 * Resolves the named component once in Start, then polls it each frame to switch child 0 on or
 * off.
 */
#include "visit/StageHint.h"

#include "engine/reflect/TypeInfo.h"
#include "engine/runtime/Error.h"

namespace salon {

void StageHint::Declare(engine::Describe<StageHint>& d) {
  d.Name("StageHint")
      .Field("stage", &StageHint::stage)
      .Field("component", &StageHint::component)
      .Field("with", &StageHint::with)
      .Field("unless", &StageHint::unless);
}

void StageHint::Start() {
  if (const engine::TypeInfo* type = engine::TypeRegistry::Find(component))
    if (auto* b = dynamic_cast<engine::Behaviour*>(stage->GetComponent(*type))) target_ = engine::Handle<engine::Behaviour>(b);
  // An unknown type name, an absent component and one that is not a Behaviour all leave target_
  // empty and stop here.
  if (!target_) throw engine::Error(stage->Name() + ": no behaviour " + component + " for the stage hint");
  Update();
}

void StageHint::Update() {
  if (!target_ || GetObject().ChildCount() == 0) return;
  bool show = target_->Enabled();
  for (const auto& o : with) show = show && o && o->ActiveInHierarchy();
  // An absent entry here does not hide the hint, while an absent entry in `with` does.
  for (const auto& o : unless) show = show && !(o && o->ActiveInHierarchy());
  engine::Object& hint = GetObject().GetChild(0);
  if (hint.ActiveSelf() != show) hint.SetActive(show);
}

}  // namespace salon
