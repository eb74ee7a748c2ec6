#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (headless).
# In CI (CI=true), or with VELMORA_COMPILE_ALONE=1, the sources changed since
# the last landing are also compiled one by one (see compile-alone.sh).
# The money, records and statistics suites are listed twice: once more under
# a comma-decimal locale (label comma_locale).
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)

bash scripts/deps.sh
bash scripts/build.sh
if [ "${CI:-}" = true ] || [ "${VELMORA_COMPILE_ALONE:-0}" = 1 ]; then
  bash scripts/compile-alone.sh
fi

BUILD_DIR=${VELMORA_BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
echo "Set-up, build and tests took $(( $(date +%s) - start )) s."
