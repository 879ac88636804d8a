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

# The run's document tool (fixture documents and the sums of their pixels).
qvf_tool() { bash "$winerun" "$(dirname "$helper")/tarvelin_qvf_tool.exe" "$@" 2>/dev/null | tr -d '\r'; }
# Opens a document by a second start and waits for its window (the
# helper lists the document windows' titles).
open_document() {
    local name
    name=$(basename "$1")
    timeout 60 bash "$winerun" explorer "$desktop" "$(winpath "$program")" "$(winpath "$1")"
    for _ in $(seq 50); do
        rm -f "$out/titles.txt"
        bash "$winerun" explorer "$desktop" "$(winpath "$helper")" titles "$(winpath "$out")\\titles.txt"
        for _ in $(seq 40); do [ -f "$out/titles.txt" ] && break; sleep 0.05; done
        grep -qF "$name (" "$out/titles.txt" 2>/dev/null && return 0
        sleep 0.2
    done
    fail "$1 did not open"
}
# Keys to the main window: a click on its caption gives it the keyboard.
main_keys() {
    xdotool mousemove --window "$main" 120 8 click 1
    sleep 0.3
    xdotool key "$@"
}
# Ctrl+S, then the document's pixel sum once the file has changed from $2
# (or after a while when it has not).
saved_sum() {
    local doc=$1 before=$2 now=""
    main_keys ctrl+s
    for _ in $(seq 30); do
        now=$(qvf_tool sum "$(winpath "$doc")")
        [ -n "$now" ] && [ "$now" != "$before" ] && break
        sleep 0.2
    done
    echo "$now"
}

# The open dialog's rectangle on the screen: "left top width height"
# (xdotool's geometry counts the position twice without a window manager).
dialog_box() {
    xwininfo -id "$dialog" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}'
}
# A point of the open dialog given in its template's units ($1 x $2 the
# dialog's size), as "x y" inside its window: a 3-pixel frame, a 24-pixel
# caption.
dialog_point() {
    local x y w h
    read -r x y w h <<<"$(dialog_box)"
    awk -v w="$w" -v h="$h" -v cw="$1" -v ch="$2" -v x="$3" -v y="$4" 'BEGIN {
        printf "%d %d\n", 3 + x * (w - 6) / cw, 24 + y * (h - 27) / ch }'
}
# The screen without the dialog (its rectangle blacked out) in a file.
shot_outside_dialog() {
    local x y w h
    read -r x y w h <<<"$(dialog_box)"
    shot "$1"
    convert "$out/smoke-$1.png" -fill black -draw "rectangle $x,$y $((x + w)),$((y + h))" \
        "$out/smoke-$1.png" || fail "no shot $1"
}
# The emboss dialog (170 x 92 units, its dial's centre at 40,51, the
# direction to the right at first): with the preview on, a drag of the dial
# from the top to the left changes the document on the screen.
preview_follows_dial() {
    local x y x2 y2
    read -r x y <<<"$(dialog_point 170 92 115 67)"
    xdotool mousemove --window "$dialog" "$x" "$y" click 1
    sleep 1.5
    shot_outside_dialog emboss-preview
    read -r x y <<<"$(dialog_point 170 92 40 30)"
    read -r x2 y2 <<<"$(dialog_point 170 92 18 51)"
    xdotool mousemove --window "$dialog" "$x" "$y" mousedown 1
    sleep 0.2
    xdotool mousemove --window "$dialog" "$(( (x + x2) / 2 ))" "$(( (y + y2) / 2 ))"
    sleep 0.2
    xdotool mousemove --window "$dialog" "$x2" "$y2"
    sleep 0.2
    xdotool mouseup 1
    local differing=0
    for _ in $(seq 20); do
        sleep 0.3
        shot_outside_dialog emboss-dragged
        differing=$(compare -metric AE "$out/smoke-emboss-preview.png" "$out/smoke-emboss-dragged.png" null: 2>&1)
        [ "$differing" != "0" ] && break
    done
    [ "$differing" != "0" ] || fail "the preview did not follow the emboss dial"
    shot emboss-dial
}

# Emboss and diffusion: emboss ends with OK and the repeat command opens it
# again; diffusion opens and is cancelled. Each dialog's shot is kept.
# On a fixture document: emboss with OK changes the saved pixels, one
# Ctrl+Z gives the original back; a cancelled diffusion leaves the saved
# file byte for byte as it was.
artistic_checks() {
    local doc="$out/art.qvf" original embossed bytes
    rm -f "$doc"
    qvf_tool make "$(winpath "$doc")" 96 64 >/dev/null
    [ -f "$doc" ] || fail "no fixture document"
    original=$(qvf_tool sum "$(winpath "$doc")")
    open_document "$doc"
    open_dialog 34145 'ｴﾝﾎﾞｽ'
    preview_follows_dial
    xdotool key --window "$dialog" Return
    wait_closed 'ｴﾝﾎﾞｽ'
    embossed=$(saved_sum "$doc" "$original")
    [ -n "$embossed" ] && [ "$embossed" != "$original" ] || fail "emboss with OK saved no change: \"$embossed\""
    main_keys ctrl+z
    sleep 0.3
    [ "$(saved_sum "$doc" "$embossed")" = "$original" ] || fail "Ctrl+Z after emboss did not give the original pixels"
    bytes=$(md5sum < "$doc")
    open_dialog 34146 '拡散'
    xdotool key --window "$dialog" Escape
    wait_closed '拡散'
    main_keys ctrl+s
    sleep 1
    [ "$(md5sum < "$doc")" = "$bytes" ] || fail "a cancelled diffusion changed the saved file"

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
    # After a Cancel the repeat command still opens the filter last accepted.
    open_dialog 34049 'ｴﾝﾎﾞｽ'
    xdotool key --window "$dialog" Escape
    wait_closed 'ｴﾝﾎﾞｽ'
    echo "smoke-filters: emboss and diffusion"
}

artistic_checks

# The document was changed: leave it without saving.
end_program discard
echo "smoke-filters: passed"
