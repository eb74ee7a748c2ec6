#!/usr/bin/env bash
# Installs what is missing, builds the application and starts it. Without a
# display it starts under a virtual X server (Xvfb) and says so.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh
bash scripts/build.sh --target velmora

BUILD_DIR=${VELMORA_BUILD_DIR:-build}
APP="$BUILD_DIR/host/velmora"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Velmora under Xvfb (a virtual screen)."
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$APP" "$@"
fi
exec "$APP" "$@"
