#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Velmora need.
# Runs apt-get only when something is missing, so repeated runs cost nothing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6opengl6-dev libgl-dev qt6-charts-dev qt6-svg-dev
  qcoro-qt6-dev libqt6sql6-sqlite qt6-httpserver-dev libsqlite3-dev
  nlohmann-json3-dev googletest libgtest-dev libbenchmark-dev
  xvfb xauth fonts-noto-cjk
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
