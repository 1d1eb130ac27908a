#pragma once
// The girl's mini-games report to the visit controller through these calls.
// While the controller's stage operations are not part of the build, a call
// raises the engine error (one error line where the engine called the game),
// so a missing stage sequence is never silent.

#include <utility>

#include "engine/behaviour/Behaviour.h"
#include "engine/runtime/Error.h"
#include "visit/Manager.h"

namespace salon::visit_calls {

template <class M = Manager>
void EndGame1(engine::Behaviour& game, float success) {
  if constexpr (requires(M& m) { m.EndGame1(game, success); }) M::Instance()->EndGame1(game, success);
  else throw engine::Error("Manager.EndGame1 is not built");
}

template <class M = Manager>
void EndGame2(engine::Behaviour& game, float success) {
  if constexpr (requires(M& m) { m.EndGame2(game, success); }) M::Instance()->EndGame2(game, success);
  else throw engine::Error("Manager.EndGame2 is not built");
}

template <class M = Manager>
void EndGame3(engine::Behaviour& game, float success) {
  if constexpr (requires(M& m) { m.EndGame3(game, success); }) M::Instance()->EndGame3(game, success);
  else throw engine::Error("Manager.EndGame3 is not built");
}

template <class M = Manager>
void canSendInfoLancePierre() {
  if constexpr (requires(M& m) { m.canSendInfoLancePierre(); }) M::Instance()->canSendInfoLancePierre();
  else throw engine::Error("Manager.canSendInfoLancePierre is not built");
}

}  // namespace salon::visit_calls
