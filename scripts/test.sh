#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite.
#   scripts/test.sh              the normal build in build/ (what CI runs)
#   scripts/test.sh --sanitize   an AddressSanitizer + UndefinedBehaviorSanitizer build in
#                                build-asan/; any finding fails the test that shows it
# Further arguments go to ctest (e.g. -R tst_startup).
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=0
if [ "${1:-}" = "--sanitize" ]; then
  sanitize=1
  shift
fi
scripts/install-deps.sh
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
if [ "$sanitize" = 1 ]; then
  flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  if [ ! -f build-asan/build.ninja ]; then
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" \
      -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
  fi
  cmake --build build-asan
  . scripts/env.sh
  # Leaks are not checked: the toolkit's font and GL libraries keep caches
  # until exit.  Everything else stops the test program with an error.
  export ASAN_OPTIONS="detect_leaks=0:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  cd build-asan
  ctest --output-on-failure -j "$jobs" --timeout 900 "$@"
else
  scripts/build.sh
  . scripts/env.sh
  cd build
  ctest --output-on-failure -j "$(nproc)" "$@"
fi
