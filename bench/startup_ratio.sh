#!/usr/bin/env bash
# Start-up beside the least a screenshot run can do: alternating runs of
# `loamridge --screenshot` and `startup_baseline` under SDL's dummy driver, median ratio.
# usage: bash bench/startup_ratio.sh [BUILD_DIR] [RUNS]   (a Release build with benchmarks)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-21}
[ -x "$build/loamridge" ] && [ -x "$build/startup_baseline" ] || {
  echo "build $build first: cmake -S . -B $build -DCMAKE_BUILD_TYPE=Release && cmake --build $build" >&2
  exit 2
}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
now() { date +%s.%N; }
: > "$work/times"
for _ in $(seq "$runs"); do
  t0=$(now); "$build/loamridge" --user-dir "$work/user" --screenshot "$work/game.png" >/dev/null 2>&1
  t1=$(now); "$build/startup_baseline" "$work/base.png"
  t2=$(now)
  echo "$t0 $t1 $t2" >> "$work/times"
done
awk '{ g = $2 - $1; b = $3 - $2; print g, b, g / b }' "$work/times" | sort -k3 -g | awk -v n="$runs" '
  { r[NR] = $3; g[NR] = $1; b[NR] = $2 }
  END { m = int((n + 1) / 2); printf "median ratio %.2f (game %.0f ms, baseline %.0f ms, %d runs)\n", r[m], g[m] * 1000, b[m] * 1000, n }'
