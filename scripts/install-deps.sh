#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and benchmarks need.
# Does nothing when all of them are present.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib-apt.sh"
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-image-formats-plugins libqt6network6
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-plugins-ugly gstreamer1.0-libav
  libsqlite3-dev libgraphicsmagick++1-dev libbenchmark-dev
  xvfb xauth openbox xdg-utils fonts-liberation
)
apt_install_missing "${packages[@]}"
