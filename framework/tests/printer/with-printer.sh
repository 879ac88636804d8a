#!/bin/bash
# Runs a test program in the printer test prefix: a second Wine prefix beside
# the build tree's ordinary one, made once, with the PostScript driver on the
# project's PPD and a default printer "TarvFile" on the FILE: port. The
# ordinary prefix stays without printers.
#   with-printer.sh setup.exe printer.ppd wine-run.sh test.exe [args...]
#   with-printer.sh setup.exe printer.ppd wine-run.sh --prepare build-folder
#     (only makes the prefix; prints its path)
set -e
setup=$1 ppd=$2 winerun=$3 exe=$4
shift 4
if [ "$exe" = "--prepare" ]; then
    d=$(cd "$1" && pwd)
else
    d=$(cd "$(dirname "$exe")" && pwd)
fi
while [ "$d" != "/" ] && [ ! -f "$d/CMakeCache.txt" ]; do d=$(dirname "$d"); done
export TV_WINEPREFIX="$d/wineprefix-printer"
winpath() { local p; p=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); p="Z:$p"; echo "${p//\//\\}"; }
bash "$winerun" --init
exec 7>"$TV_WINEPREFIX.printer.lock"
flock 7
if [ ! -f "$TV_WINEPREFIX/.tv-printer-ready" ]; then
    bash "$winerun" "$setup" "$(winpath "$ppd")"
    touch "$TV_WINEPREFIX/.tv-printer-ready"
fi
if [ "$exe" = "--prepare" ]; then
    bash "$winerun" --kill >/dev/null 2>&1 || true
    echo "$TV_WINEPREFIX"
    exit 0
fi
bash "$winerun" --unmanaged "$exe"
# The printed file is kept for the renderer check below.
out="$d/print-page-test.ps"
rm -f "$out"
export TV_PRINT_OUTPUT="$(winpath "$out")"
rc=0
bash "$winerun" "$exe" "$@" || rc=$?
bash "$winerun" --kill >/dev/null 2>&1 || true
flock -u 7
if [ $rc -eq 0 ] && [ -n "${TV_RENDER_CHECK:-}" ]; then
    [ -f "$out" ] || { echo "with-printer: no printed file"; exit 1; }
    bash "$TV_RENDER_CHECK" "$out" || rc=$?
fi
exit $rc
