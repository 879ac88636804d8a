#!/bin/bash
# Installs what only the benchmarks need (the peer image library), when missing.
set -e
PKGS=(libvips-dev libcairo2-dev libpixman-1-dev)
source "$(dirname "$0")/apt-missing.sh"
install_missing "${PKGS[@]}"
