#!/bin/bash
# Cross-builds the codec libraries for 64-bit Windows (static, mingw-w64 with
# the posix thread model) from Debian's source packages, and puts Debian's
# mingw zlib beside them:
#   build-mingw-deps.sh [cache folder]
# Prints the install prefix on stdout and nothing else; progress goes to
# stderr. The prefix is keyed by the library versions and this script, and a
# stamp written last marks it complete, so a second run returns at once.
set -euo pipefail

ZLIB_VER=1.2.13
JPEG_VER=2.1.5
PNG_VER=1.6.39
TIFF_VER=4.5.0
HOST=x86_64-w64-mingw32

CACHE=${1:-$HOME/.cache/tarvelin}
mkdir -p "$CACHE"
CACHE=$(cd "$CACHE" && pwd)
RECIPE=$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-10)
KEY="z${ZLIB_VER}-jpeg${JPEG_VER}-png${PNG_VER}-tiff${TIFF_VER}-${RECIPE}"
PREFIX="$CACHE/mingw-deps-$KEY"
STAMP="$PREFIX/.complete"

log() { echo "mingw-deps: $*" >&2; }

if [ -f "$STAMP" ]; then
    echo "$PREFIX"
    exit 0
fi

# One build at a time per cache; a waiting run finds the stamp afterwards.
exec 9>"$CACHE/mingw-deps.lock"
flock 9
if [ -f "$STAMP" ]; then
    echo "$PREFIX"
    exit 0
fi

# Everything below writes to stderr only; stdout carries the prefix alone.
exec 3>&1 1>&2

START=$(date +%s)
JOBS=$(nproc)

# Tools this script needs beyond the project's usual packages: nasm for
# libjpeg-turbo's SIMD code (the native library has it too, so both builds
# compute the same), dpkg-dev for apt-get source.
need=()
for p in nasm dpkg-dev cmake ninja-build gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
    [ "$(id -u)" = 0 ] || { log "missing packages (need root): ${need[*]}"; exit 1; }
    log "installing ${need[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${need[@]}"
fi

# Debian's source for the main suite. When no deb-src entry gives it, add one
# beside the system's sources (deb822, same mirror and key as the binary
# entry) and refresh only that list.
. /etc/os-release
SUITE=${VERSION_CODENAME:-bookworm}
SRC_LIST=/etc/apt/sources.list.d/tarvelin-src.sources

has_source() {  # package, upstream version
    apt-cache showsrc --only-source "$1" 2>/dev/null |
        grep -q "^Version: \([0-9]*:\)\?$2-"
}

main_mirror() {  # URI and key of the main suite's deb entry in debian.sources
    local f=/etc/apt/sources.list.d/debian.sources
    [ -f "$f" ] || return 1
    awk -v suite="$SUITE" '
        function flush() {
            if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " suite " ") && uri != "" && !done) {
                print uri; print key; done = 1
            }
            types = ""; suites = ""; uri = ""; key = ""
        }
        /^[ \t]*$/ { flush(); next }
        /^Types:/ { sub(/^Types:[ \t]*/, ""); types = $0 }
        /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
        /^URIs:/ { sub(/^URIs:[ \t]*/, ""); uri = $1 }
        /^Signed-By:/ { sub(/^Signed-By:[ \t]*/, ""); key = $0 }
        END { flush() }' "$f"
}

if ! has_source libjpeg-turbo "$JPEG_VER" || ! has_source libpng1.6 "$PNG_VER" ||
   ! has_source tiff "$TIFF_VER"; then
    [ "$(id -u)" = 0 ] || { log "deb-src for $SUITE is missing (need root to add it)"; exit 1; }
    uri=http://deb.debian.org/debian
    key=/usr/share/keyrings/debian-archive-keyring.gpg
    if m=$(main_mirror) && [ -n "$m" ]; then
        uri=$(sed -n 1p <<<"$m")
        k=$(sed -n 2p <<<"$m")
        [ -n "$k" ] && key=$k
    fi
    log "adding deb-src $uri $SUITE main"
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
        "$uri" "$SUITE" "$key" > "$SRC_LIST"
    apt-get update -q -o Dir::Etc::sourcelist="$SRC_LIST" \
        -o Dir::Etc::sourceparts=- -o APT::Get::List-Cleanup=0
fi

WORK="$CACHE/mingw-deps-work"
rm -rf "$WORK" "$PREFIX"
mkdir -p "$WORK/src" "$PREFIX/include" "$PREFIX/lib"

# Fetches a source package of the given upstream version, newest Debian
# revision first; a revision whose files cannot be had (the security suite's
# may be absent) gives way to the next, in the end the main suite's.
fetch() {  # package, upstream version -> prints the unpacked folder
    local pkg=$1 ver=$2 v
    local versions
    versions=$(apt-cache showsrc --only-source "$pkg" | sed -n 's/^Version: //p' |
        grep "^\([0-9]*:\)\?$ver-" | sort -u -r -V || true)
    for v in $versions; do
        rm -rf "$WORK/src/$pkg"
        mkdir -p "$WORK/src/$pkg"
        log "fetching $pkg $v"
        if (cd "$WORK/src/$pkg" && apt-get source -q --only-source "$pkg=$v" >&2); then
            local d
            d=$(find "$WORK/src/$pkg" -mindepth 1 -maxdepth 1 -type d -name "*-$ver" | head -n1)
            if [ -n "$d" ]; then
                echo "$d"
                return 0
            fi
        fi
        log "$pkg $v not available"
    done
    log "no source of $pkg $ver"
    return 1
}

JPEG_SRC=$(fetch libjpeg-turbo "$JPEG_VER")
PNG_SRC=$(fetch libpng1.6 "$PNG_VER")
TIFF_SRC=$(fetch tiff "$TIFF_VER")

# zlib: Debian's mingw package, copied so that the prefix is complete.
ZINC=/usr/$HOST/include
ZLIB_A=/usr/$HOST/lib/libz.a
grep -q "#define ZLIB_VERSION \"$ZLIB_VER\"" "$ZINC/zlib.h" ||
    { log "mingw zlib is not $ZLIB_VER"; exit 1; }
cp "$ZINC/zlib.h" "$ZINC/zconf.h" "$PREFIX/include/"
cp "$ZLIB_A" "$PREFIX/lib/libz.a"

TOOLCHAIN="$WORK/toolchain.cmake"
cat > "$TOOLCHAIN" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER $HOST-gcc-posix)
set(CMAKE_CXX_COMPILER $HOST-g++-posix)
set(CMAKE_RC_COMPILER $HOST-windres)
set(CMAKE_AR $HOST-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB $HOST-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_FIND_ROOT_PATH $PREFIX /usr/$HOST)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF

COMMON=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_C_FLAGS="-ffp-contract=off"
        -DBUILD_SHARED_LIBS=OFF
        -DZLIB_INCLUDE_DIR="$PREFIX/include" -DZLIB_LIBRARY="$PREFIX/lib/libz.a"
        -Wno-dev)

build() {  # name, source, cmake options...
    local name=$1 src=$2
    shift 2
    local t
    t=$(date +%s)
    log "building $name"
    cmake -S "$src" -B "$WORK/build-$name" "${COMMON[@]}" "$@" > "$WORK/$name.log" 2>&1 &&
        cmake --build "$WORK/build-$name" -j "$JOBS" >> "$WORK/$name.log" 2>&1 &&
        cmake --install "$WORK/build-$name" >> "$WORK/$name.log" 2>&1 ||
        { tail -n 40 "$WORK/$name.log"; log "$name failed (log: $WORK/$name.log)"; exit 1; }
    log "$name done in $(( $(date +%s) - t ))s"
}

build jpeg "$JPEG_SRC" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DWITH_JPEG7=OFF -DWITH_JPEG8=OFF \
    -DWITH_12BIT=OFF -DWITH_ARITH_ENC=ON -DWITH_ARITH_DEC=ON \
    -DCMAKE_ASM_NASM_COMPILER=nasm

build png "$PNG_SRC" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_FRAMEWORK=OFF -DSKIP_INSTALL_PROGRAMS=ON -DSKIP_INSTALL_FILES=ON

build tiff "$TIFF_SRC" \
    -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF \
    -Dcxx=OFF -Dzlib=ON -Djpeg=ON -Djpeg12=OFF -Dccitt=ON -Dpackbits=ON -Dlzw=ON \
    -Dwebp=OFF -Dzstd=OFF -Dlzma=OFF -Djbig=OFF -Dlerc=OFF -Dlibdeflate=OFF \
    -DJPEG_INCLUDE_DIR="$PREFIX/include" -DJPEG_LIBRARY="$PREFIX/lib/libjpeg.a" \
    -DCMAKE_DISABLE_FIND_PACKAGE_WebP=ON -DCMAKE_DISABLE_FIND_PACKAGE_ZSTD=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_LibLZMA=ON -DCMAKE_DISABLE_FIND_PACKAGE_JBIG=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_LERC=ON -DCMAKE_DISABLE_FIND_PACKAGE_Deflate=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_OpenGL=ON -DCMAKE_DISABLE_FIND_PACKAGE_GLUT=ON

# Only the libraries and headers are used; the sample programs and pages go.
rm -rf "$PREFIX/bin" "$PREFIX/share"

# The prefix must hold exactly the versions asked for.
check() {  # file, pattern, what
    grep -q "$2" "$PREFIX/$1" || { log "$3 in $PREFIX/$1 is not as expected"; exit 1; }
}
check include/jconfig.h "#define JPEG_LIB_VERSION  *62" "JPEG_LIB_VERSION"
check include/jconfig.h "#define LIBJPEG_TURBO_VERSION  *$JPEG_VER" "libjpeg-turbo version"
check include/png.h "#define PNG_LIBPNG_VER_STRING \"$PNG_VER\"" "libpng version"
check include/tiffvers.h "$TIFF_VER" "libtiff version"
for lib in libz.a libjpeg.a libpng16.a libtiff.a; do
    [ -f "$PREFIX/lib/$lib" ] || { log "$lib missing"; exit 1; }
done

rm -rf "$WORK"
echo "$KEY" > "$STAMP"
log "done in $(( $(date +%s) - START ))s: $PREFIX"
echo "$PREFIX" >&3
