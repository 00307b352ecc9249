#!/usr/bin/env bash
# Configures (Ninja) and builds into build/.
#   scripts/build.sh                        every target: the program, its tools and the tests
#   scripts/build.sh --target NAME [...]    only those targets and what they need
# Other arguments go to cmake's configure step (e.g. -DORL_BUILD_BENCH=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
targets=()
config=()
while [ $# -gt 0 ]; do
  case "$1" in
    --target)
      [ $# -ge 2 ] || { echo "build.sh: --target needs a name" >&2; exit 2; }
      targets+=(--target "$2")
      shift 2
      ;;
    *)
      config+=("$1")
      shift
      ;;
  esac
done
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${config[@]}"
elif [ ${#config[@]} -gt 0 ]; then
  cmake -S . -B build "${config[@]}"
fi
cmake --build build "${targets[@]}"
