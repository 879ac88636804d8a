#!/bin/bash
# The program's process-level run: Tarvelin.exe in a Wine virtual desktop
# on an X display of our own. Bad files and names given by second starts and
# the Open dialog each show one message and leave the program working. A
# second start hands two files over and ends
# without a window; the first opens both, and so again with a maximised
# document window; closing the main window ends the program with code 0 and
# leaves the "Status" values in the registry. Screenshots land
# in the output folder when the run fails.
#   smoke.sh Tarvelin.exe helper.exe wine-run.sh out-dir [qvf-pixels.exe]
set -u
program=$1
helper=$2
winerun=$3
out=$4
pixels=${5:-}
mkdir -p "$out"
rm -f "$out"/smoke-*.png "$out"/*.png.in "$out"/a*.png "$out"/b*.png "$out"/c*.png "$out"/d*.png "$out"/c.qvf "$out"/c.ppm \
    "$out"/exit-code.txt "$out"/maximized.txt

source "$(dirname "$0")/../../scripts/own-display.sh"
source "$(dirname "$0")/smoke-brush.sh"
source "$(dirname "$0")/smoke-book.sh"
own_display 200 249
winpath() { local p; p=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); p="Z:$p"; echo "${p//\//\\}"; }

export WINEDEBUG=-all
bash "$winerun" --init
bash "$winerun" --unmanaged "$(basename "$program")" "$(basename "$helper")"
bash "$winerun" reg delete 'HKCU\Software\Brimlow' /f >/dev/null 2>&1

# Two small images made here.
convert -size 40x30 xc:red "$out/a.png" || fail "no image for the run"
convert -size 30x20 xc:blue "$out/b.png" || fail "no image for the run"
convert -size 20x10 xc:lime "$out/d.png" || fail "no image for the run"

# The desktop's explorer answers its own code: the helper starts the
# program and records the program's.
desktop="/desktop=tvapp$$,1024x768"
bash "$winerun" explorer "$desktop" "$(winpath "$helper")" run "$(winpath "$out")\\exit-code.txt" "$(winpath "$program")" &
wine_pid=$!
main=""
for _ in $(seq 300); do
    main=$(xdotool search --name '^Tarvelin$' 2>/dev/null | head -1)
    [ -n "$main" ] && break
    sleep 0.1
done
[ -n "$main" ] || fail "no main window titled \"Tarvelin\""

# The first open dialog of a fresh start lists the program folder, which
# holds the program's files alone (the build's check); its shot is kept.
xdotool mousemove --window "$main" 120 8 click 1
sleep 0.3
xdotool key ctrl+o
open_dialog=""
for _ in $(seq 100); do
    open_dialog=$(xdotool search --name '^開く$' 2>/dev/null | head -1)
    [ -n "$open_dialog" ] && break
    sleep 0.1
done
[ -n "$open_dialog" ] || fail "Ctrl+O showed no open dialog"
sleep 1
shot first-open-dialog
xdotool key Escape
for _ in $(seq 100); do
    xdotool search --name '^開く$' >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --name '^開く$' >/dev/null 2>&1 && fail "Escape did not close the open dialog"

# Programs of the run share its desktop: windows and DDE are per desktop.
titles() {
    rm -f "$out/titles.txt" "$out/titles.txt.part"
    bash "$winerun" explorer "$desktop" "$(winpath "$helper")" titles "$(winpath "$out")\\titles.txt"
    # The desktop's explorer may return before the helper has written.
    for _ in $(seq 40); do [ -f "$out/titles.txt" ] && break; sleep 0.05; done
    sleep 0.2
    [ -f "$out/titles.txt" ] && tr -d '\r' < "$out/titles.txt" | sort
}
titles=$(titles)
[ -z "$titles" ] || fail "documents without arguments: $titles"

# Bad files and names, a box left open past the hand-over's time-out; the
# documents they opened are closed again.
source "$(dirname "$0")/smoke-bad-input.sh"
close_all_documents() {
    local t
    for _ in $(seq 10); do
        t=$(titles)
        [ -z "$t" ] && return 0
        xdotool mousemove --window "$main" 120 8 click 1
        sleep 0.2
        xdotool key ctrl+w
        sleep 0.5
        [ -n "$(boxes_of "$(state)")" ] && xdotool key n && sleep 0.3
    done
    fail "documents left open: $(titles)"
}
if [ "${TV_SMOKE_BAD_INPUT:-on}" != off ]; then
    bad_input_checks
    box_past_timeout_check
    name_checks
    close_all_documents
    idle_figure
    close_all_documents
fi

# The second start: one argument with '-', one with '/'.
timeout 60 bash "$winerun" explorer "$desktop" "$(winpath "$program")" "-$(winpath "$out/a.png")" "/$(winpath "$out/b.png")"
rc=$?
[ $rc -ne 124 ] || fail "the second start did not end"
[ $(xdotool search --name '^Tarvelin$' 2>/dev/null | wc -l) -eq 1 ] || fail "the second start made a window"
# Titles carry the layer (named after the file) and the zoom.
want=$'a.png (a,1:1)\nb.png (b,1:1)'
for _ in $(seq 100); do
    titles=$(titles)
    [ "$titles" = "$want" ] && break
    sleep 0.1
done
[ "$titles" = "$want" ] || fail "open documents: \"$titles\", not both files"

# Zooming in with the keys changes the active document's zoom text.
xdotool mousemove --window "$main" 120 8 click 1
sleep 0.3
xdotool key ctrl+KP_Add
for _ in $(seq 100); do
    titles=$(titles)
    grep -q '2:1)' <<<"$titles" && break
    sleep 0.1
done
grep -q '2:1)' <<<"$titles" || fail "no zoom 2:1 after Ctrl++: \"$titles\""
xdotool key ctrl+KP_Subtract
for _ in $(seq 100); do
    titles=$(titles)
    [ "$titles" = "$want" ] && break
    sleep 0.1
done
[ "$titles" = "$want" ] || fail "Ctrl+- did not go back to 1:1: \"$titles\""

# Painting with the brush, undo and redo, each saved and read back.
brush_checks

# The book in the command panel with a document of three layers.
book_checks

# A PNG made here is opened from the command line, saved as .qvf through
# the library's save dialog driven by keys, reopened, and its pixels
# compared with the PNG's.
save_as_by_keys() {
    xdotool mousemove --window "$main" 120 8 click 1
    sleep 0.3
    xdotool key alt+f
    sleep 0.3
    xdotool key a
    sleep 2
    # The name box holds the document's name: replace it.
    xdotool key alt+n
    sleep 0.2
    xdotool key End
    for _ in $(seq 12); do xdotool key BackSpace; done
    xdotool type --delay 30 "$1"
    sleep 0.2
    xdotool key Return
}
png_qvf_round_trip() {
    rm -f "$out/c.qvf" "$out/c.ppm"
    convert -size 48x36 gradient:red-blue -depth 8 -type TrueColor "PNG24:$out/c.png" || fail "no image for the run"
    timeout 60 bash "$winerun" explorer "$desktop" "$(winpath "$program")" "$(winpath "$out/c.png")"
    for _ in $(seq 100); do
        titles=$(titles)
        grep -qF 'c.png (c,' <<<"$titles" && break
        sleep 0.1
    done
    grep -qF 'c.png (c,' <<<"$titles" || fail "c.png did not open: \"$titles\""
    save_as_by_keys "c.qvf"
    for _ in $(seq 100); do [ -s "$out/c.qvf" ] && break; sleep 0.1; done
    [ -s "$out/c.qvf" ] || fail "no c.qvf from the save dialog"
    # Closed, then reopened from the file.
    xdotool key ctrl+w
    for _ in $(seq 100); do
        titles=$(titles)
        grep -qF 'c.qvf (' <<<"$titles" || break
        sleep 0.1
    done
    grep -qF 'c.qvf (' <<<"$titles" && fail "Ctrl+W did not close c.qvf: \"$titles\""
    timeout 60 bash "$winerun" explorer "$desktop" "$(winpath "$program")" "$(winpath "$out/c.qvf")"
    for _ in $(seq 100); do
        titles=$(titles)
        grep -qF 'c.qvf (' <<<"$titles" && break
        sleep 0.1
    done
    grep -qF 'c.qvf (' <<<"$titles" || fail "c.qvf was not reopened: \"$titles\""
    bash "$winerun" "$pixels" "$(winpath "$out/c.qvf")" "$(winpath "$out")\\c.ppm" || fail "c.qvf cannot be read"
    differing=$(compare -metric AE "$out/c.png" "$out/c.ppm" null: 2>&1)
    [ "$differing" = "0" ] || fail "the saved .qvf differs from the PNG in $differing pixels"
}
[ -z "$pixels" ] || png_qvf_round_trip

# The Filter menu from the keyboard on the reopened c.qvf: invert, saved and
# read back as the PNG's negative; Ctrl+Z gives the original, Ctrl+G the
# negative again.
saved_sum() {
    local before=$1 now=""
    for _ in $(seq 100); do
        now=$(md5sum < "$out/c.qvf")
        [ "$now" != "$before" ] && break
        sleep 0.1
    done
    echo "$now"
}
pixels_are() {
    rm -f "$out/c.ppm"
    bash "$winerun" "$pixels" "$(winpath "$out/c.qvf")" "$(winpath "$out")\\c.ppm" || fail "c.qvf cannot be read"
    differing=$(compare -metric AE "$1" "$out/c.ppm" null: 2>&1)
    [ "$differing" = "0" ] || fail "$2: the saved pixels differ in $differing pixels"
}
filter_checks() {
    convert "$out/c.png" -negate "PNG24:$out/c-negative.png" || fail "no negative for the run"
    local sum
    sum=$(md5sum < "$out/c.qvf")
    xdotool mousemove --window "$main" 120 8 click 1
    sleep 0.3
    xdotool key alt+l
    sleep 0.3
    xdotool key t
    sleep 0.3
    xdotool key i
    sleep 0.5
    xdotool key ctrl+s
    sum=$(saved_sum "$sum")
    pixels_are "$out/c-negative.png" "invert from the Filter menu"
    xdotool key ctrl+z
    sleep 0.3
    xdotool key ctrl+s
    sum=$(saved_sum "$sum")
    pixels_are "$out/c.png" "Ctrl+Z after invert"
    xdotool key ctrl+g
    sleep 0.5
    xdotool key ctrl+s
    sum=$(saved_sum "$sum")
    pixels_are "$out/c-negative.png" "Ctrl+G after invert"
    echo "smoke: invert, undo and Ctrl+G through the Filter menu"
}
[ -z "$pixels" ] || filter_checks

# A maximised document window may turn the main caption into
# "Tarvelin - [title]": a second start still hands its file over.
rm -f "$out/maximized.txt"
bash "$winerun" explorer "$desktop" "$(winpath "$helper")" maximize "$(winpath "$out")\\maximized.txt"
for _ in $(seq 100); do [ -f "$out/maximized.txt" ] && break; sleep 0.1; done
[ -f "$out/maximized.txt" ] || fail "the active document window was not maximised"
timeout 60 bash "$winerun" explorer "$desktop" "$(winpath "$program")" "$(winpath "$out/d.png")"
[ $? -ne 124 ] || fail "the second start with a maximised document did not end"
for _ in $(seq 100); do
    titles=$(titles)
    grep -qF 'd.png (d,1:1)' <<<"$titles" && break
    sleep 0.1
done
grep -qF 'd.png (d,1:1)' <<<"$titles" || fail "d.png did not open with a maximised document: \"$titles\""
[ $(xdotool search --name '^Tarvelin( - \[|$)' 2>/dev/null | wc -l) -eq 1 ] ||
    fail "the second start with a maximised document made a window"
# This Wine names the frame after the maximised document, so the start
# above found no window titled "Tarvelin" and handed over by DDE alone.
for _ in $(seq 100); do
    caption=$(xdotool getwindowname "$main" 2>/dev/null)
    [ "$caption" = "Tarvelin - [d.png (d,1:1)]" ] && break
    sleep 0.1
done
[ "$caption" = "Tarvelin - [d.png (d,1:1)]" ] || fail "main caption with a maximised document: \"$caption\""

bash "$winerun" explorer "$desktop" "$(winpath "$helper")" close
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
bash "$winerun" reg query 'HKCU\Software\Brimlow\Tarvelin\Status' /v dispCache 2>/dev/null | grep -q 'dispCache' ||
    fail "no \"Status\" values in the registry"
echo "smoke: passed"
