#!/usr/bin/env bash
# Runs every benchmark program of the build and prints one table of the
# gates they check: our side, the reference, the median ratio of the pairs
# (each repetition of our side against the same repetition of the
# reference, the repetitions of all benchmarks run in a random interleaved
# order), the lowest and highest pair ratio, and the goal.
# Not part of the test run (timings are noisy), but its exit status is
# trustworthy: non-zero when any program fails, any goal is missed or a
# program reports no gate at all.
#
# Settings (environment):
#   VELMORA_BUILD_DIR         build folder (default build)
#   VELMORA_BENCH_CPUS        processors to pin the programs to (default 2-7)
#   VELMORA_BENCH_REPS        repetitions of each benchmark (default 7): the
#                             pairs of each gate
#   VELMORA_BENCH_GOAL_SCALE  multiplies every goal (default 1); a scale far
#                             below 1 makes the goals impossible, and this
#                             script must then fail
# Extra arguments go to every program (e.g. --benchmark_filter=...).
set -uo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${VELMORA_BUILD_DIR:-build}
CPUS=${VELMORA_BENCH_CPUS:-2-7}
REPS=${VELMORA_BENCH_REPS:-7}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

shopt -s nullglob
programs=("$BUILD_DIR"/bench/bench_*)
if [ ${#programs[@]} -eq 0 ]; then
  echo "no benchmark programs in $BUILD_DIR/bench (build them first)" >&2
  exit 2
fi

status=0
table=$(mktemp)
trap 'rm -f "$table"' EXIT
for program in "${programs[@]}"; do
  [ -x "$program" ] || continue
  name=$(basename "$program")
  echo "== $name" >&2
  log=$(mktemp)
  taskset -c "$CPUS" "$program" --benchmark_repetitions="$REPS" --benchmark_enable_random_interleaving=true "$@" \
    >"$log" 2>&1
  rc=$?
  cat "$log" >&2
  gates=$(grep '^GATE|' "$log" | sed "s/^GATE|/$name|/")
  rm -f "$log"
  if [ -z "$gates" ]; then
    echo "$name|(no gate reported)||||||| FAILED (exit $rc)" >>"$table"
    status=1
    continue
  fi
  echo "$gates" >>"$table"
  if [ $rc -ne 0 ]; then status=1; fi
  if echo "$gates" | grep -q '|MISSED$'; then status=1; fi
done

echo
printf '%-22s %-72s %12s %12s %-4s %6s %-11s %5s %s\n' program gate ours reference unit ratio spread goal verdict
while IFS='|' read -r program what ours reference unit ratio spread goal verdict; do
  printf '%-22s %-72s %12s %12s %-4s %6s %-11s %5s %s\n' "$program" "$what" "$ours" "$reference" "$unit" "$ratio" \
    "$spread" "$goal" "$verdict"
done <"$table"
echo
if [ $status -eq 0 ]; then echo "All goals met."; else echo "Some goals missed or programs failed."; fi
exit $status
