#!/usr/bin/env bash
# Sets up, builds and starts the program on its default catalogue
# (build/bin/Database).  Without a display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
. scripts/env.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a build/bin/orlimbra
fi
exec build/bin/orlimbra
