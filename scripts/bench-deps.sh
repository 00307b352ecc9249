#!/usr/bin/env bash
# Installs what only the benchmarks need: vipsthumbnail, the reference the
# thumbnail benchmark measures the program's thumbnail maker against, and the
# sqlite3 shell, the reference of the record search benchmark.
# Does nothing when it is present.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib-apt.sh"
apt_install_missing libvips-tools sqlite3
