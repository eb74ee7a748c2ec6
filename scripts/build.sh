#!/usr/bin/env bash
# Configures and builds Velmora into build/ (incremental: only what changed
# is rebuilt). Extra arguments are passed to the build (e.g. a target).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${VELMORA_BUILD_DIR:-build}
GENERATOR=()
if command -v ninja >/dev/null 2>&1; then GENERATOR=(-G Ninja); fi

if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=ON
fi
cmake --build "$BUILD_DIR" --parallel "$(nproc)" "$@"
