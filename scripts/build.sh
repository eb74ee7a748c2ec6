#!/usr/bin/env bash
# Configures and builds Velmora into build/ (incremental: only what changed
# is rebuilt). Extra arguments are passed to the build (e.g. a target).
#
# Settings (environment):
#   VELMORA_BUILD_DIR   build folder (default build)
#   VELMORA_BUILD_TYPE  Release (default) or RelWithDebInfo for the debugger
#   VELMORA_UNITY       ON (default): several sources compiled as one unit,
#                       which parses the large headers once per batch; OFF
#                       compiles each file alone (quicker edit-compile loops)
#   VELMORA_JOBS        parallel compile jobs (default: the number of cores)
#   CCACHE_DIR          the compiler cache, outside the checkout (default
#                       ~/.cache/velmora-ccache); used whenever ccache exists
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

BUILD_DIR=${VELMORA_BUILD_DIR:-build}
GENERATOR=()
if command -v ninja >/dev/null 2>&1; then GENERATOR=(-G Ninja); fi

# The compiler cache: paths below the checkout are hashed relative to it, so
# a fresh clone in another folder (as CI makes) still hits what an earlier
# build stored. The cache keeps the precompiled headers' users valid by
# hashing the header itself, not its time stamps.
LAUNCHER=()
USE_CCACHE=0
if command -v ccache >/dev/null 2>&1; then
  USE_CCACHE=1
  export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora-ccache}
  mkdir -p "$CCACHE_DIR"
  # Each build counts its own hits in its build folder: the cache's global
  # counters are shared with every other build on the machine.
  mkdir -p "$BUILD_DIR"
  STATS_LOG=$(cd "$BUILD_DIR" && pwd)/ccache-stats.log
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER="env;CCACHE_DIR=$CCACHE_DIR;CCACHE_BASEDIR=$ROOT;CCACHE_STATSLOG=$STATS_LOG;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G};CCACHE_COMPRESS=true;ccache")
fi

# Configure once; a changed setting (cache folder, unity) configures again.
cmake -S . -B "$BUILD_DIR" "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE="${VELMORA_BUILD_TYPE:-Release}" \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DVELMORA_WERROR=ON \
  -DCMAKE_UNITY_BUILD="${VELMORA_UNITY:-ON}" "${LAUNCHER[@]}" >/dev/null

if [ "$USE_CCACHE" = 1 ]; then rm -f "$STATS_LOG"; fi
start=$(date +%s)
JOBS=${VELMORA_JOBS:-$(nproc)}
cmake --build "$BUILD_DIR" --parallel "$JOBS" "$@"
echo "Build took $(( $(date +%s) - start )) s with $JOBS jobs."
if [ "$USE_CCACHE" = 1 ]; then
  if [ -f "$STATS_LOG" ]; then
    CCACHE_STATSLOG=$STATS_LOG ccache --show-log-stats -v | grep -E "Direct:|Preprocessed:|Hits:|Misses:" || true
  else
    echo "Compiler cache: nothing compiled."
  fi
fi
