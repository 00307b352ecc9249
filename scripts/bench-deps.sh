#!/usr/bin/env bash
# Installs what only the benchmarks need: vipsthumbnail, the reference the
# thumbnail benchmark measures the program's thumbnail maker against, and
# the sqlite3 shell, the anchor of the folder click, folder tree and record
# search goals; and libjpeg, with which bench_thumbnails writes its progressive pictures.
# Does nothing when they are present.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib-apt.sh"
apt_install_missing libvips-tools sqlite3 libjpeg-dev
