#!/usr/bin/env bash
# A checking run: builds the application and the network, records, database,
# utilities, bill, currency and shared-screen (test_ui_common: among them the
# screens closed while their request waits) suites with the address and
# undefined-behaviour sanitizers in a folder of their own (build-sanitize/
# unless VELMORA_SANITIZE_DIR says otherwise) and runs those suites. Any
# report stops the suite that made it and fails the run.
#
# Warnings are not fatal here: the sanitizers' instrumentation makes GCC warn
# where the normal build does not, and this run looks for faults, not style.
#
# Settings (environment):
#   VELMORA_SANITIZE_DIR  build folder (default build-sanitize)
#   VELMORA_JOBS          parallel compile jobs (default: the number of cores)
#   VELMORA_UNITY         ON (default) or OFF, as for scripts/build.sh
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
start=$(date +%s)

bash scripts/deps.sh

BUILD_DIR=${VELMORA_SANITIZE_DIR:-build-sanitize}
SUITES=(test_network test_bean test_database test_utils test_ui_bill test_ui_currency test_ui_common)
GENERATOR=()
if command -v ninja >/dev/null 2>&1; then GENERATOR=(-G Ninja); fi
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora-ccache}
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER="env;CCACHE_DIR=$CCACHE_DIR;CCACHE_BASEDIR=$ROOT;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G};CCACHE_COMPRESS=true;ccache")
fi

# -O1 keeps the reports' stacks readable and the build quicker; benchmarks
# are not needed.
cmake -S . -B "$BUILD_DIR" "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DVELMORA_SANITIZE=ON -DVELMORA_WERROR=OFF \
  -DVELMORA_BUILD_BENCH=OFF -DCMAKE_UNITY_BUILD="${VELMORA_UNITY:-ON}" "${LAUNCHER[@]}" >/dev/null
cmake --build "$BUILD_DIR" --parallel "${VELMORA_JOBS:-$(nproc)}" --target "${SUITES[@]}"

# Every finding ends the process with an error; leaks are reported too.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0}
export QT_QPA_PLATFORM=offscreen
labels=$(IFS='|'; echo "${SUITES[*]}")
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)" --timeout 900 -L "^($labels)\$"
echo "Sanitizer build and run took $(( $(date +%s) - start )) s."
