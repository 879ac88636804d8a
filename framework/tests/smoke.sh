#!/bin/bash
# The framework's smoke run: the checker and the demo program run in a Wine
# virtual desktop on an X display of our own; xdotool finds the main window
# by its title and presses Ctrl+N. Screenshots land in the build folder when
# the run fails.
#   smoke.sh checker.exe wine-run.sh out-dir
#   smoke.sh checker.exe wine-run.sh out-dir print setup.exe printer.ppd with-printer.sh
# The second form runs the printing pass in the printer test prefix: the
# checker drives the preview and a print to a file itself, and the preview's
# screenshot is kept as smoke-preview.png.
set -u
checker=$1
winerun=$2
out=$3
mode=${4:-plain}
mkdir -p "$out"
rm -f "$out"/smoke-*.png "$out/smoke.xml" "$out"/step-* "$out/smoke.qvf"

source "$(dirname "$0")/../../scripts/own-display.sh"
own_display 150 199

export WINEDEBUG=-all
filter='Smoke.*'
if [ "$mode" = print ]; then
    TV_WINEPREFIX=$(bash "$7" "$5" "$6" "$winerun" --prepare "$(dirname "$checker")" | tail -1)
    export TV_WINEPREFIX
    filter='SmokePrint.*'
fi
xml="$(cd "$out" && pwd)/smoke.xml"
winpath() { local p; p=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); p="Z:$p"; echo "${p//\//\\}"; }
# Values of an earlier run must not pass for this one's.
bash "$winerun" reg delete 'HKCU\Software\Brimlow' /f >/dev/null 2>&1
export TV_SMOKE_DIR="$(winpath "$out")"
bash "$winerun" explorer "/desktop=tvsmoke$$,1024x768" "$(winpath "$checker")" --gtest_color=no \
    "--gtest_filter=$filter" "--gtest_output=xml:Z:${xml//\//\\}" &
wine_pid=$!

# Steps: the checker leaves step-NAME when it has seen the state; then the
# keys for it go in. At least 10 s of patience each (Wine may be slow).
await() {
    for _ in $(seq 600); do
        [ -e "$out/step-$1" ] && return 0
        kill -0 "$wine_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -e "$out/step-$1" ] || fail "no step \"$1\" from the checker"
}
# Keys go to Wine's active window through the virtual desktop.
keys() { sleep 0.3; xdotool "$@"; }

finish() {
    for _ in $(seq 900); do
        kill -0 "$wine_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$wine_pid" 2>/dev/null; then
        fail "the checker did not finish"
    fi
    wait "$wine_pid"
    wine_pid=""
    [ -f "$xml" ] || fail "no result from the checker"
    grep -q 'failures="0"' "$xml" && grep -q 'errors="0"' "$xml" || { cat "$xml"; fail "the checker failed"; }
}

if [ "$mode" = print ]; then
    await preview
    shot preview
    touch "$out/step-shot"
    finish
    bash "$winerun" --kill >/dev/null 2>&1
    echo "smoke: printing passed"
    exit 0
fi

await main
main=$(win_search --name '^Tarvelin$' | head -1)
[ -n "$main" ] || fail "the main window \"Tarvelin\" is not on the X side"
# No window manager: click the caption to give the window the keyboard.
xdotool mousemove --window "$main" 120 8 click 1
keys key ctrl+n
await child
keys key ctrl+d
await dialog
keys type 999
keys key Return
await range
keys key Return
await refocus
keys type 45
keys key Return
await question
keys key Return
await savename
# The name field holds the title: replace it with the full path.
keys key End shift+Home
keys type "$(winpath "$out")\\smoke.qvf"
keys key Return

finish

# The program's registry values: the saved file heads its recent-file list.
mru=$(bash "$winerun" reg query 'HKCU\Software\Brimlow\Tarvelin\Recent File List' /v File1 2>/dev/null | tr -d '\r' |
      sed -n 's/^ *File1 *REG_SZ *//p')
want="$(winpath "$out")\\smoke.qvf"
[ "${mru,,}" = "${want,,}" ] || fail "recent file 1 is \"$mru\", not \"$want\""
echo "smoke: passed"
