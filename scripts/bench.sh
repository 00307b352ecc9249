#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of the test run).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bench-deps.sh
scripts/install-deps.sh
scripts/build.sh -DORL_BUILD_BENCH=ON
. scripts/env.sh
for b in build/bench/bench_*; do
  [ -x "$b" ] && QT_QPA_PLATFORM=offscreen "$b" "$@"
done
