#!/bin/sh
# The browser build's headless runner (WebAssembly under node) against the
# native one: the same command lines must write byte-identical event logs.
# A girl's, a boy's and a Demo visit at each skill, and three visits in a row.
#   tests/web/sim-logs.sh NATIVE_SALON   (tools/test-web.sh runs it)
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
NATIVE=${1:?usage: sim-logs.sh NATIVE_SALON}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

passed=0
failed=0
# run NAME PREFS ARGS...: PREFS is "boy" for a store whose next customer is a boy, "-" for none.
run() {
  name=$1 prefs=$2
  shift 2
  for side in native wasm; do
    extra=""
    if [ "$prefs" = boy ]; then
      printf '{\n  "gender": 1\n}\n' >"$WORK/$name.$side.prefs.json"
      extra="--prefs $WORK/$name.$side.prefs.json"
    fi
    if [ $side = native ]; then
      # shellcheck disable=SC2086
      "$NATIVE" sim "$@" $extra --events "$WORK/$name.$side.jsonl" 2>"$WORK/$name.$side.err" || echo "exit $?" >>"$WORK/$name.$side.err"
    else
      # shellcheck disable=SC2086
      "$ROOT/tools/web-sim.sh" sim "$@" $extra --events "$WORK/$name.$side.jsonl" 2>"$WORK/$name.$side.err" || echo "exit $?" >>"$WORK/$name.$side.err"
    fi
  done
  # Every log must be the same bytes: the bot's noise, the camera's projection and the
  # rotations it aims through use the engine's own portable functions, not the C library's.
  # shellcheck disable=SC2086
  if cmp -s "$WORK/$name.native.err" "$WORK/$name.wasm.err" && [ -s "$WORK/$name.native.jsonl" ] &&
     grep -q '"botDone":true' "$WORK/$name.native.jsonl" &&
     how=$(python3 "$ROOT/tests/web/compare_logs.py" "$WORK/$name.native.jsonl" "$WORK/$name.wasm.jsonl"); then
    passed=$((passed + 1))
    echo "ok   $name ($(wc -l <"$WORK/$name.native.jsonl") events): $how"
  else
    failed=$((failed + 1))
    echo "FAIL $name: ${how:-}"
    cat "$WORK/$name.native.err" "$WORK/$name.wasm.err"
    diff "$WORK/$name.native.jsonl" "$WORK/$name.wasm.jsonl" | head -n 6 | cut -c1-300
  fi
}

seed=1
for skill in perfect human novice; do
  run "girl-$skill" - --autoplay --skill "$skill" --seed "$seed"
  run "boy-$skill" boy --autoplay --skill "$skill" --seed "$((seed + 1))"
  run "demo-$skill" - --autoplay --skill "$skill" --scene Demo --seed "$((seed + 2))"
  seed=$((seed + 3))
done
run "visits-3" - --autoplay --visits 3 --seed 11

echo "sim-logs: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
