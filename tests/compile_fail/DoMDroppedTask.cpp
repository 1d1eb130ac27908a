// Must not compile: the function DoM would drop the unstarted task its
// callback returns. Built by the test "compile_fail.DoMRefusesADroppedTask".

#include "core/TransChange.h"

engine::Task Inner() { co_await engine::NextFrame(); }

engine::Task Outer(engine::Object& o) {
  return salon::TransChange::DoM(o, {1, 0, 0}, 0.5f, [] { return Inner(); });
}
