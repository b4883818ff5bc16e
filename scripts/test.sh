#!/usr/bin/env bash
# Installs what is missing, builds the debug build under AddressSanitizer and UBSan,
# and runs every test without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLOAMRIDGE_SANITIZE=ON >/dev/null
# A sanitized compile can take a gigabyte: no more jobs than memory holds, unless told.
jobs=${LOAMRIDGE_JOBS:-}
[ -n "$jobs" ] || jobs=$(awk -v cores="$(nproc)" '/MemAvailable/ { j = int($2 / 1048576); if (j > cores) j = cores; if (j < 2) j = 2; print j }' /proc/meminfo)
cmake --build build/test -j "$jobs"
unset DISPLAY
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir build/test --output-on-failure -j "${LOAMRIDGE_TEST_JOBS:-$(nproc)}"
