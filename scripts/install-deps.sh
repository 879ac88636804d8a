#!/bin/bash
# Installs the Debian packages the build needs, when they are missing.
set -e
PKGS=(
  build-essential cmake ninja-build ccache pkg-config clang
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev libz-mingw-w64-dev
  wine64 xvfb xauth x11-utils fonts-ipafont-gothic fonts-ipafont-mincho locales
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libtiff-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  dpkg-dev imagemagick nasm xdotool xclip fonts-wine ghostscript
)
source "$(dirname "$0")/apt-missing.sh"
install_missing "${PKGS[@]}"
# Japanese locale for Wine's code page 932.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  sed -i 's/^# *ja_JP.UTF-8 UTF-8/ja_JP.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi
