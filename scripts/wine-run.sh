#!/bin/bash
# Runs a Windows executable under Wine's 64-bit loader with the project's
# prefix: Japanese locale (ANSI code page 932), no Mono/Gecko prompts, no
# crash dialog, Japanese font faces mapped to the IPA fonts.
#   wine-run.sh program.exe [args...]
#   wine-run.sh --init            (create the prefix only)
#   wine-run.sh --prefix program.exe   (print the program's prefix only)
# TV_WINEPREFIX selects the prefix; by default one per build tree, found
# from the executable's build folder.
set -eE
# A step of this script that fails ends the run: it says which, as the
# caller would otherwise see a status and nothing else.
trap 'echo "wine-run.sh: \"$BASH_COMMAND\" failed with status $? (line $LINENO)" >&2' ERR
WINE_LOADER=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
[ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver

# The build tree of the program run (or of the current folder for a
# command of Wine's own), when there is one.
tree=""
program=$1
[ "$1" = "--prefix" ] && program=$2
if [ "$program" != "--init" ] && [ -n "$program" ]; then
    # An option names no program: the tree is the current folder's.
    if [[ "$program" == --* ]]; then d=$(pwd); else d=$(cd "$(dirname -- "$program")" && pwd); fi
    while [ "$d" != "/" ] && [ ! -f "$d/CMakeCache.txt" ]; do d=$(dirname "$d"); done
    if [ "$d" != "/" ]; then tree=$d; fi
fi
if [ -z "$TV_WINEPREFIX" ]; then
    if [ -n "$tree" ]; then
        TV_WINEPREFIX="$tree/wineprefix"
    elif [ "$program" != "--init" ] && [ -n "$program" ]; then
        if [[ "$program" == --* ]]; then TV_WINEPREFIX="$(pwd)/wineprefix"; else TV_WINEPREFIX="$(cd "$(dirname -- "$program")" && pwd)/wineprefix"; fi
    else
        TV_WINEPREFIX="${HOME}/.cache/tarvelin/wineprefix"
    fi
fi
export WINEPREFIX="$TV_WINEPREFIX"
if [ "$1" = "--prefix" ]; then echo "$WINEPREFIX"; exit 0; fi
# Tests and tools of the tree live outside the program folder and find
# Tarvlib.dll and the runtime DLLs there by path.
if [ -n "$tree" ] && [ -d "$tree/program" ]; then
    p="Z:$tree/program"
    export WINEPATH="${p//\//\\}${WINEPATH:+;$WINEPATH}"
fi
export WINEARCH=win64
# TV_WINEDEBUG lets a caller hear chosen channels, e.g. err+seh.
export WINEDEBUG="-all${TV_WINEDEBUG:+,$TV_WINEDEBUG}"
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# An X display for Wine's windows: the caller's if it answers, otherwise an
# Xvfb shared by every run of this user. A server killed without clean-up
# leaves its socket and lock behind, so a socket alone proves nothing: only
# an answer counts, and stale files of a dead server are removed.
# Each look has a time limit of its own: a server that is starting, stopping
# or starved of processor can hold a connection without an answer.
x_answers() { timeout 10 xdpyinfo -display ":$1" >/dev/null 2>&1; }
start_xvfb() {
    local n=$1 pid
    if [ -e "/tmp/.X$n-lock" ]; then
        pid=$(tr -dc 0-9 < "/tmp/.X$n-lock" 2>/dev/null)
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then return 1; fi
        rm -f "/tmp/.X$n-lock"
    fi
    rm -f "/tmp/.X11-unix/X$n"
    (setsid Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 &)
    for _ in $(seq 100); do x_answers "$n" && return 0; sleep 0.1; done
    return 1
}
if [ -n "${TV_OWN_DISPLAY:-}" ] && [ "$DISPLAY" = "$TV_OWN_DISPLAY" ]; then
    # A run's own display: windows sent to another would never be found
    # there, so one slow to answer is waited for and one that never does
    # fails the start.
    # Up to 60 s; each look at most 10 s of its own.
    own_first="" own_ok="" own_looks=0 own_t0=${EPOCHREALTIME/./}
    while :; do
        own_looks=$((own_looks + 1))
        if own_error=$(timeout 10 xdpyinfo 2>&1 >/dev/null); then own_ok=1; break; else own_status=$?; fi
        [ "$own_status" != 124 ] || own_error="no answer within 10 s"
        own_first=${own_first:-$own_error}
        [ $((${EPOCHREALTIME/./} - own_t0)) -lt 60000000 ] || break
        sleep 0.1
    done
    own_took=$((${EPOCHREALTIME/./} - own_t0))
    own_took="$((own_took / 1000000)).$(printf %03d $((own_took / 1000 % 1000))) s"
    if [ -z "$own_ok" ]; then
        n=${DISPLAY#:}
        n=${n%%.*}
        echo "wine-run.sh: the run's own display $DISPLAY does not answer after $own_took and $own_looks looks" \
            "(socket: $([ -S "/tmp/.X11-unix/X$n" ] && echo there || echo gone)): $own_error" >&2
        exit 1
    fi
    # A display that made the start wait says how long.
    [ -z "$own_first" ] && [ "$own_looks" = 1 ] && [ "${own_took%%.*}" = 0 ] ||
        echo "wine-run.sh: the run's own display $DISPLAY answered after $own_took ($own_looks looks${own_first:+; first: $own_first})" >&2
elif [ -z "$DISPLAY" ] || ! timeout 10 xdpyinfo >/dev/null 2>&1; then
    exec 8>/tmp/.tarvelin-xvfb.lock
    flock 8
    found=""
    for n in $(seq 91 110); do
        if x_answers "$n" || start_xvfb "$n"; then found=$n; break; fi
    done
    flock -u 8
    exec 8>&-
    [ -n "$found" ] || { echo "wine-run.sh: no X display could be started" >&2; exit 1; }
    export DISPLAY=":$found"
fi

init_prefix() {
    mkdir -p "$(dirname "$WINEPREFIX")"
    local lock="$WINEPREFIX.lock"
    exec 9>"$lock"
    flock 9
    if [ ! -f "$WINEPREFIX/.tv-ready" ]; then
        "$WINE_LOADER" wineboot --init >/dev/null 2>&1 || true
        "$WINESERVER" -w || true
        local reg="$WINE_LOADER reg"
        $reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 || true
        local fonts='HKCU\Software\Wine\Fonts\Replacements'
        $reg add "$fonts" /v "ＭＳ Ｐゴシック" /d "IPAPGothic" /f >/dev/null 2>&1 || true
        $reg add "$fonts" /v "ＭＳ ゴシック" /d "IPAGothic" /f >/dev/null 2>&1 || true
        $reg add "$fonts" /v "ＭＳ 明朝" /d "IPAMincho" /f >/dev/null 2>&1 || true
        $reg add "$fonts" /v "ＭＳ Ｐ明朝" /d "IPAPMincho" /f >/dev/null 2>&1 || true
        $reg add "$fonts" /v "MS UI Gothic" /d "IPAPGothic" /f >/dev/null 2>&1 || true
        "$WINESERVER" -w || true
        touch "$WINEPREFIX/.tv-ready"
    fi
    # Wine's own fonts (Marlett for the caption buttons, Tahoma for dialogs)
    # are not found in its data folder: the prefix gets copies.
    local fonts="$WINEPREFIX/drive_c/windows/Fonts"
    if [ -d /usr/share/wine/fonts ] && [ -d "$fonts" ] && [ ! -f "$fonts/marlett.ttf" ]; then
        cp -n /usr/share/wine/fonts/*.ttf "$fonts/" 2>/dev/null || true
    fi
    flock -u 9
}

init_prefix
if [ "$1" = "--init" ]; then exit 0; fi
if [ "$1" = "--server" ]; then
    # A persistent server with Wine's services already up, detached from
    # our output: otherwise the services inherit a test runner's pipe and
    # the runner waits for them forever.
    # Status 2: one is running already, which will do.
    "$WINESERVER" -p </dev/null >/dev/null 2>&1 || [ $? -eq 2 ]
    "$WINE_LOADER" cmd /c exit </dev/null >/dev/null 2>&1 || true
    exit 0
fi
# Ends the prefix's server and waits until it has gone (it writes the
# registry to the prefix's files as it ends).
if [ "$1" = "--kill" ]; then "$WINESERVER" -k; rc=$?; "$WINESERVER" -w; exit $rc; fi
# Loads a .reg file into the prefix's registry, removes it, and exits with
# regedit's status.
import_reg() {
    local rc=0
    "$WINE_LOADER" regedit /S "Z:${1//\//\\}" </dev/null >/dev/null 2>&1 || rc=$?
    rm -f "$1"
    exit $rc
}
if [ "$1" = "--unmanaged" ]; then
    # Windows of the named programs are left to Wine rather than to a window
    # manager: on a bare X server the driver would wait up to 2 s for one at
    # every show and hide. Set before the programs start, as Wine reads it then.
    shift
    reg=$(mktemp --suffix=.reg)
    { echo "REGEDIT4"; for exe in "$@"; do
        printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\%s\\X11 Driver]\n"Managed"="N"\n' "$(basename "$exe")"
    done; } > "$reg"
    import_reg "$reg"
fi
if [ "$1" = "--native-dll" ]; then
    # The named programs load the named library from beside them rather
    # than Wine's own (a stand-in for a driver's library in the tests).
    dll=$2
    shift 2
    reg=$(mktemp --suffix=.reg)
    { echo "REGEDIT4"; for exe in "$@"; do
        printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\%s\\DllOverrides]\n"%s"="native"\n' \
            "$(basename "$exe")" "$dll"
    done; } > "$reg"
    import_reg "$reg"
fi
exec "$WINE_LOADER" "$@"
