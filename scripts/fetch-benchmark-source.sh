#!/bin/bash
# Fetches Debian's source of the benchmark library into the cache, for the
# Windows benchmarks (built from source beside the program, as the tests'
# framework is). Prints the unpacked folder.
set -e
CACHE=${1:-$HOME/.cache/tarvelin}
DEST=$CACHE/benchmark-src
if [ -f "$DEST/CMakeLists.txt" ]; then
    echo "$DEST"
    exit 0
fi
exec 3>&1 1>&2
dpkg-query -W -f='${Status}' dpkg-dev 2>/dev/null | grep -q "install ok installed" ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends dpkg-dev
# The deb-src entry is the one the codec libraries' build adds.
apt-cache showsrc --only-source benchmark 2>/dev/null | grep -q '^Version:' || {
    echo "no deb-src entry gives the benchmark source (make mingw-deps adds one)"
    exit 1
}
WORK=$(mktemp -d "$CACHE/benchmark-fetch.XXXXXX")
(cd "$WORK" && apt-get source -q --only-source benchmark)
src=$(find "$WORK" -mindepth 1 -maxdepth 1 -type d -name 'benchmark-*' | head -n1)
[ -n "$src" ] && [ -f "$src/CMakeLists.txt" ] || { echo "no benchmark source in $WORK"; exit 1; }
rm -rf "$DEST"
mv "$src" "$DEST"
rm -rf "$WORK"
echo "$DEST" >&3
