#!/usr/bin/env bash
# Compiles each source file changed since BASE on its own, as a build without
# unity units would. A unity build hides a file that forgot an include or
# leans on a neighbour's helper; this catches it without building the whole
# tree twice.
#
#   scripts/compile-alone.sh [BASE]
#
# BASE defaults to the commit named in .ci/alone-base (the last landing: each
# stop moves it forward when it lands), else HEAD~1. The objects go to
# build-alone/ (unoptimised: only whether a file compiles is asked here) and
# through the compiler cache like every other build.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

BASE=${1:-}
if [ -z "$BASE" ] && [ -f .ci/alone-base ]; then BASE=$(tr -d '[:space:]' < .ci/alone-base); fi
if [ -z "$BASE" ] || ! git rev-parse -q --verify "$BASE^{commit}" >/dev/null; then BASE=HEAD~1; fi

mapfile -t changed < <(git diff --name-only --diff-filter=AMR "$BASE" -- \
  'app/*.cpp' 'tests/*.cpp' 'host/*.cpp' 'bench/*.cpp')
if [ ${#changed[@]} -eq 0 ]; then
  echo "compile-alone: no source changed since $BASE"
  exit 0
fi

ALONE_DIR=${VELMORA_ALONE_DIR:-build-alone}
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora-ccache}
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER="env;CCACHE_DIR=$CCACHE_DIR;CCACHE_BASEDIR=$ROOT;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G};CCACHE_COMPRESS=true;ccache")
fi
GENERATOR=()
if command -v ninja >/dev/null 2>&1; then GENERATOR=(-G Ninja); fi
cmake -S . -B "$ALONE_DIR" "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O0" -DVELMORA_WERROR=ON -DCMAKE_UNITY_BUILD=OFF \
  "${LAUNCHER[@]}" >/dev/null

# The object of each file, found among the build's targets by its path.
mapfile -t all_targets < <(cd "$ALONE_DIR" && ninja -t targets all 2>/dev/null | cut -d: -f1)
objects=()
for f in "${changed[@]}"; do
  sub=${f#*/}
  obj=$(printf '%s\n' "${all_targets[@]}" | grep -F -- "/$sub.o" | grep -F -- "${f%%/*}/" | head -n 1 || true)
  if [ -n "$obj" ]; then objects+=("$obj"); fi
done
echo "compile-alone: ${#objects[@]} of ${#changed[@]} changed sources since $(git rev-parse --short "$BASE")"
if [ ${#objects[@]} -eq 0 ]; then exit 0; fi

# Only the compiler runs: the build graph would first link the libraries a
# test links, which says nothing about whether one file compiles. Each
# command is the build's own (flags, precompiled header, cache); the
# precompiled headers they use are made first.
cd "$ALONE_DIR"
own_command() { ninja -t commands "$1" | tail -n 1; }
declare -A headers=()
: > alone-commands.txt
for obj in "${objects[@]}"; do
  cmd=$(own_command "$obj")
  pch=$(grep -o -- '-include [^ ]*cmake_pch.hxx' <<<"$cmd" | head -n 1 | cut -d' ' -f2 || true)
  if [ -n "$pch" ]; then headers["${pch#"$PWD/"}.gch"]=1; fi
  echo "$cmd" >> alone-commands.txt
done
for gch in "${!headers[@]}"; do own_command "$gch"; done > alone-headers.txt
JOBS=${VELMORA_JOBS:-$(nproc)}
run_all() { tr '\n' '\0' < "$1" | xargs -0 -r -P "$JOBS" -I{} sh -c '{}'; }
run_all alone-headers.txt
run_all alone-commands.txt
echo "compile-alone: every changed source compiles on its own"
