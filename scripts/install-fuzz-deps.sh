#!/bin/bash
# Installs what only the fuzzing campaign needs, when missing: clang and its
# runtime libraries (libFuzzer and the sanitizers), which clang itself only
# recommends.
set -e
PKGS=(clang libclang-rt-dev)
source "$(dirname "$0")/apt-missing.sh"
install_missing "${PKGS[@]}"
