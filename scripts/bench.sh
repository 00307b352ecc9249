#!/usr/bin/env bash
# Builds and runs every benchmark program (not part of the test run).
# Arguments go to each program (e.g. --benchmark_filter=Folder); without
# them, the thumbnail page is measured on one processor as well (at the end).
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
# The thumbnail page's first paint and the window's longest hold while its
# thumbnails are made, with the whole program on one processor (the window
# and the picture workers share it).  Run when no arguments name others.
if [ $# -eq 0 ]; then
  echo "== bench_thumbpage on one processor"
  QT_QPA_PLATFORM=offscreen taskset -c 0 build/bench/bench_thumbpage --benchmark_filter=FirstDrawFromCamera || status=1
fi
exit "$status"
