#!/usr/bin/env bash
# Installs what is missing, builds an optimised game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DLOAMRIDGE_BUILD_TESTS=OFF -DLOAMRIDGE_BUILD_BENCH=OFF >/dev/null
cmake --build build/release --target loamridge
exec ./build/release/loamridge --data "$PWD" "$@"
