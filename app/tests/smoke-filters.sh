#!/bin/bash
# The filters' process-level run: Tarvelin.exe opens a small image made
# here; each filter family's checks run in turn on it (one function per
# family below, called at the end); closing leaves the changed document
# without saving and ends the program with code 0.
#   smoke-filters.sh Tarvelin.exe helper.exe wine-run.sh out-dir
set -u
program=$1
helper=$2
winerun=$3
out=$4
mkdir -p "$out"
rm -f "$out"/smoke-*.png "$out"/f.png "$out"/exit-code.txt

source "$(dirname "$0")/../../scripts/own-display.sh"
source "$(dirname "$0")/smoke-end.sh"
own_display 250 299
winpath() { local p; p=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); p="Z:$p"; echo "${p//\//\\}"; }

export WINEDEBUG=-all
bash "$winerun" --init
bash "$winerun" --unmanaged "$(basename "$program")" "$(basename "$helper")"

convert -size 48x32 gradient:red-blue "$out/f.png" || fail "no image for the run"

desktop="/desktop=tvfilters$$,1024x768"
run_group bash "$winerun" explorer "$desktop" "$(winpath "$helper")" run "$(winpath "$out")\\exit-code.txt" \
    "$(winpath "$program")" "$(winpath "$out/f.png")"
main=""
for _ in $(seq 300); do
    main=$(xdotool search --name '^Tarvelin' 2>/dev/null | head -1)
    [ -n "$main" ] && break
    sleep 0.1
done
[ -n "$main" ] || fail "no main window"
sleep 1

# Sends a menu command and waits for the dialog titled $2 to show; keys go
# to it once it is on the screen (its window exists before it is shown).
open_dialog() {
    bash "$winerun" explorer "$desktop" "$(winpath "$helper")" command "$1" || fail "command $1 not sent"
    dialog=""
    for _ in $(seq 100); do
        dialog=$(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | head -1)
        [ -n "$dialog" ] && break
        sleep 0.1
    done
    [ -n "$dialog" ] || fail "command $1 showed no dialog \"$2\""
    sleep 0.3
}
wait_closed() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the dialog \"$1\" stayed open"
}

# Emboss and diffusion: emboss ends with OK and the repeat command opens it
# again; diffusion opens and is cancelled. Each dialog's shot is kept.
artistic_checks() {
    open_dialog 34145 'ｴﾝﾎﾞｽ'
    shot emboss
    xdotool key --window "$dialog" Return
    wait_closed 'ｴﾝﾎﾞｽ'
    # The repeat command opens the filter last accepted.
    open_dialog 34049 'ｴﾝﾎﾞｽ'
    xdotool key --window "$dialog" Escape
    wait_closed 'ｴﾝﾎﾞｽ'
    open_dialog 34146 '拡散'
    shot diffusion
    xdotool key --window "$dialog" Escape
    wait_closed '拡散'
    echo "smoke-filters: emboss and diffusion"
}

artistic_checks

# The document was changed: leave it without saving.
end_program discard
echo "smoke-filters: passed"
