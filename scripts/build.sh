#!/usr/bin/env bash
# Configures and builds Velmora into build/ (incremental: only what changed
# is rebuilt). Extra arguments are passed to the build (e.g. a target).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${VELMORA_BUILD_DIR:-build}
GENERATOR=()
if command -v ninja >/dev/null 2>&1; then GENERATOR=(-G Ninja); fi

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  # Optimised without debug information: debug information more than doubles
  # the compile time of the larger files. VELMORA_BUILD_TYPE=RelWithDebInfo
  # gives a build for the debugger.
  cmake -S . -B "$BUILD_DIR" "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE="${VELMORA_BUILD_TYPE:-Release}" \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DVELMORA_WERROR=ON
fi
cmake --build "$BUILD_DIR" --parallel "$(nproc)" "$@"
