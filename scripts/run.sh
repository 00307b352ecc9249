#!/usr/bin/env bash
# Sets up, builds and starts the program on its default catalogue
# (build/bin/Database).  Without a display it runs under Xvfb.
# Builds only what it runs: the program and the catalogue maker that lays
# out its folder (scripts/test.sh builds the tests).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh --target orlimbra --target mkcatalogue
. scripts/env.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a build/bin/orlimbra
fi
exec build/bin/orlimbra
