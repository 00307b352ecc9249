#!/usr/bin/env bash
# Builds and runs every benchmark program (not part of the test run).
# Arguments go to each program (e.g. --benchmark_filter=Folder).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bench-deps.sh
scripts/install-deps.sh
scripts/build.sh -DORL_BUILD_BENCH=ON
. scripts/env.sh
status=0
for b in build/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  QT_QPA_PLATFORM=offscreen "$b" "$@" || status=1
done
exit "$status"
