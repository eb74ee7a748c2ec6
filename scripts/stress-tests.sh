#!/usr/bin/env bash
# Runs the whole test suite ROUNDS times (default 10) on a loaded machine and
# lists every CTest entry that failed at least once, with how often. Exits
# non-zero when any entry failed. A test that waits for a fixed time instead
# of for its condition shows here long before it shows in CI.
#
#   scripts/stress-tests.sh [ROUNDS]
#
# Settings (environment):
#   STRESS_LOAD     busy loops kept running beside the suite (default: twice
#                   the processors)
#   STRESS_RUNS     whole-suite runs side by side in each round (default 1);
#                   each one also loads the machine for the others
#   STRESS_JOBS     ctest -j of each run (default: the processors)
#   STRESS_FILTER   only the entries matching this ctest -R expression
#   VELMORA_BUILD_DIR  the build to test (default build)
#
# The build must be complete; nothing is built here. Every run gets its own
# CTest folder under <build>/stress (its logs stay there for a look), so runs
# side by side share no Testing/ folder; each test process keeps its own
# temporary folders.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-10}
cores=$(nproc)
load=${STRESS_LOAD:-$((2 * cores))}
runs=${STRESS_RUNS:-1}
jobs=${STRESS_JOBS:-$cores}
filter=${STRESS_FILTER:-}
build=$(cd "${VELMORA_BUILD_DIR:-build}" && pwd)
out="$build/stress"

for n in "$rounds" "$load" "$runs" "$jobs"; do
  [[ "$n" =~ ^[0-9]+$ ]] || { echo "not a number: $n" >&2; exit 2; }
done
[ "$runs" -ge 1 ] && [ "$jobs" -ge 1 ] || { echo "STRESS_RUNS and STRESS_JOBS must be at least 1" >&2; exit 2; }
[ -f "$build/CTestTestfile.cmake" ] || { echo "no build in $build (run scripts/build.sh)" >&2; exit 2; }

export QT_QPA_PLATFORM=offscreen
rm -rf "$out"
mkdir -p "$out"

# The busy loops are ours alone: stopped by their ids whatever ends the script.
busy=()
stop_load() {
  if [ ${#busy[@]} -gt 0 ]; then
    kill "${busy[@]}" 2>/dev/null || true
    wait "${busy[@]}" 2>/dev/null || true
  fi
  busy=()
}
trap stop_load EXIT
trap 'exit 130' INT TERM
for ((i = 0; i < load; i++)); do
  bash -c 'while :; do :; done' &
  busy+=("$!")
done

# Each entry keeps its own time-out (set where the entries are made).
args=(-j "$jobs" --output-on-failure)
[ -n "$filter" ] && args+=(-R "$filter")
start=$(date +%s)
echo "Stress: $rounds round(s), $runs suite run(s) side by side with ctest -j$jobs, $load busy loop(s), $cores processors."

declare -A failures=()
total_runs=0
for ((round = 1; round <= rounds; round++)); do
  pids=()
  dirs=()
  for ((run = 1; run <= runs; run++)); do
    dir="$out/round$round-run$run"
    mkdir -p "$dir"
    # A CTest folder of its own that reads the build's entries.
    printf 'subdirs("%s")\n' "$build" >"$dir/CTestTestfile.cmake"
    ctest --test-dir "$dir" "${args[@]}" >"$dir/output.log" 2>&1 &
    pids+=("$!")
    dirs+=("$dir")
  done
  for pid in "${pids[@]}"; do wait "$pid" || true; done
  for dir in "${dirs[@]}"; do
    total_runs=$((total_runs + 1))
    summary=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$dir/output.log" || echo "no summary (see $dir/output.log)")
    echo "round $round, $(basename "$dir" | sed 's/.*-//'): $summary"
    failed="$dir/Testing/Temporary/LastTestsFailed.log"
    if [ -f "$failed" ]; then
      while IFS= read -r line; do
        name=${line#*:}
        failures[$name]=$((${failures[$name]:-0} + 1))
      done <"$failed"
    elif ! grep -q '100% tests passed' "$dir/output.log"; then
      # No list of failures and no clean pass: ctest itself did not finish.
      name="(ctest did not finish)"
      failures[$name]=$((${failures[$name]:-0} + 1))
    fi
  done
done
stop_load

echo
echo "Stress done in $(($(date +%s) - start)) s: $total_runs whole-suite run(s), logs in $out."
if [ ${#failures[@]} -eq 0 ]; then
  echo "Every entry passed in every run."
  exit 0
fi
echo "Entries that failed at least once (failures of $total_runs runs):"
for name in "${!failures[@]}"; do
  printf '%6d  %s\n' "${failures[$name]}" "$name"
done | sort -k1,1nr -k2
exit 1
