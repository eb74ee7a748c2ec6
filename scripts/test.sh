#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (headless).
# The money, records and statistics suites are listed twice: once more under
# a comma-decimal locale (label comma_locale).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
bash scripts/build.sh

BUILD_DIR=${VELMORA_BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
