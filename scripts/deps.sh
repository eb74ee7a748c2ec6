#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Velmora
# need, on a bare system too (every CMake package and imported target, the X
# server and libraries the program runs on, the fonts its texts need), and
# the comma-decimal locale the tests run under a second time. Runs apt-get and
# locale-gen only when something is missing, so repeated runs cost nothing.
set -euo pipefail

PACKAGES=(
  # Compilers and build tools (ccache: the build script uses it when present).
  build-essential cmake ninja-build pkg-config ccache
  # Qt 6 (Core Gui Widgets Network Sql Charts Svg SvgWidgets Concurrent Test
  # HttpServer) with the OpenGL targets Qt6Gui and Qt6Widgets ask for and the
  # SQLite driver. libqt6gui6 brings the xcb and offscreen platform plugins
  # and every X library they load.
  qt6-base-dev libqt6opengl6-dev libgl-dev qt6-charts-dev qt6-svg-dev
  libqt6sql6-sqlite qt6-httpserver-dev
  # Qt's own texts (file dialog buttons, edit menus) in the catalogue's language.
  qt6-translations-l10n
  # Other libraries: QCoro6, SQLite3, nlohmann_json, GTest/GMock, benchmark.
  qcoro-qt6-dev libsqlite3-dev nlohmann-json3-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # The sqlite3 shell: the reference side of the CSV export benchmark.
  sqlite3
  # A virtual screen for headless runs, fonts for Chinese texts and emoji.
  xvfb xauth fonts-noto-cjk fonts-noto-color-emoji
  # The locale the money, records and statistics tests run under again.
  locales
)
# A comma-decimal locale: money must not depend on the user's number format.
TEST_LOCALE=de_DE.UTF-8

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# locale -a writes "de_DE.utf8" for de_DE.UTF-8.
want=$(echo "$TEST_LOCALE" | sed 's/\.UTF-8$/.utf8/')
if ! locale -a 2>/dev/null | grep -qx "$want"; then
  echo "Generating the locale $TEST_LOCALE"
  if ! grep -q "^$TEST_LOCALE UTF-8" /etc/locale.gen 2>/dev/null; then
    echo "$TEST_LOCALE UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen
fi
