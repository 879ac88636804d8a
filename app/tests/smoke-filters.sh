#!/bin/bash
# The filters' process-level run: Tarvelin.exe opens a small image made
# here; emboss and diffusion open from their menu commands, the emboss
# dialog ends with OK, the repeat command opens it again, and each dialog's
# shot is kept. Closing ends the program with code 0.
#   smoke-filters.sh Tarvelin.exe helper.exe wine-run.sh out-dir
set -u
program=$1
helper=$2
winerun=$3
out=$4
mkdir -p "$out"
rm -f "$out"/smoke-*.png "$out"/f.png "$out"/exit-code.txt

source "$(dirname "$0")/../../scripts/own-display.sh"
own_display 250 299
winpath() { local p; p=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); p="Z:$p"; echo "${p//\//\\}"; }

export WINEDEBUG=-all
bash "$winerun" --init
bash "$winerun" --unmanaged "$(basename "$program")" "$(basename "$helper")"

convert -size 48x32 gradient:red-blue "$out/f.png" || fail "no image for the run"

desktop="/desktop=tvfilters$$,1024x768"
bash "$winerun" explorer "$desktop" "$(winpath "$helper")" run "$(winpath "$out")\\exit-code.txt" "$(winpath "$program")" \
    "$(winpath "$out/f.png")" &
wine_pid=$!
main=""
for _ in $(seq 300); do
    main=$(xdotool search --name '^Tarvelin' 2>/dev/null | head -1)
    [ -n "$main" ] && break
    sleep 0.1
done
[ -n "$main" ] || fail "no main window"
sleep 1

# Sends a menu command and waits for the dialog titled $2.
open_dialog() {
    bash "$winerun" explorer "$desktop" "$(winpath "$helper")" command "$1" || fail "command $1 not sent"
    dialog=""
    for _ in $(seq 100); do
        dialog=$(xdotool search --name "^$2\$" 2>/dev/null | head -1)
        [ -n "$dialog" ] && break
        sleep 0.1
    done
    [ -n "$dialog" ] || fail "command $1 showed no dialog \"$2\""
}
wait_closed() {
    for _ in $(seq 100); do
        xdotool search --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the dialog \"$1\" stayed open"
}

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

# The tone, blur and sharpen and other filters: every command sent by its
# menu id (the dialog ones render their default records), each repeated
# with Ctrl+G; the program answers after each.
tone_blur_commands() {
    local id
    for id in 34067 34068 34087 34999 34097 34098 34099 34112 34113 34115 34243 34242 34244 34245 34246; do
        rm -f "$out/sent.txt"
        bash "$winerun" explorer "$desktop" "$(winpath "$helper")" tool "$id" "$(winpath "$out")\\sent.txt"
        # The helper writes the file once the program has handled the command.
        for _ in $(seq 300); do [ -s "$out/sent.txt" ] && break; sleep 0.1; done
        [ -s "$out/sent.txt" ] || fail "command $id not handled"
        xdotool key --window "$main" ctrl+g
        sleep 0.2
    done
    shot tone-blur
    echo "smoke-filters: tone, blur and other commands"
}
tone_blur_commands

bash "$winerun" explorer "$desktop" "$(winpath "$helper")" close
sleep 1
# The document was changed: leave it without saving.
for _ in $(seq 50); do
    box=$(xdotool search --name '^Tarvelin$' 2>/dev/null | grep -v "^$main\$" | head -1)
    [ -n "$box" ] && { xdotool key --window "$box" n; break; }
    kill -0 "$wine_pid" 2>/dev/null || break
    sleep 0.1
done
for _ in $(seq 300); do
    kill -0 "$wine_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$wine_pid" 2>/dev/null && fail "the program did not end"
wait "$wine_pid"
wine_pid=""
for _ in $(seq 100); do [ -f "$out/exit-code.txt" ] && break; sleep 0.1; done
code=$(tr -d '\r\n' < "$out/exit-code.txt" 2>/dev/null)
[ "$code" = "0" ] || fail "the program's exit code is \"$code\", not 0"
echo "smoke-filters: passed"
