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
rm -f "$out"/smoke-*.png "$out"/*.png.in "$out"/a*.png "$out"/b*.png "$out"/c*.png "$out"/d*.png "$out"/c.qvf "$out"/c.ppm "$out"/adj*.qvf "$out"/after-save-* \
    "$out"/exit-code.txt

source "$(dirname "$0")/../../scripts/own-display.sh"
source "$(dirname "$0")/smoke-brush.sh"
source "$(dirname "$0")/smoke-book.sh"
source "$(dirname "$0")/smoke-end.sh"
source "$(dirname "$0")/smoke-tools.sh"
source "$(dirname "$0")/smoke-common.sh"
source "$(dirname "$0")/smoke-kit.sh"
source "$(dirname "$0")/smoke-text.sh"
own_display 200 249
own_program

export WINEDEBUG=-all
own_server
first_start_state
qvf_serve_start

# Two small images made here.
convert -size 40x30 xc:red "$out/a.png" || fail "no image for the run"
convert -size 30x20 xc:blue "$out/b.png" || fail "no image for the run"
convert -size 20x10 xc:lime "$out/d.png" || fail "no image for the run"

# The desktop's explorer answers its own code: the helper starts the
# program and records the program's.
desktop="/desktop=tvapp$$,1024x768"
timed_part start_program ""

# The first open dialog of a fresh start lists the user's pictures folder
# (else documents folder); its shot is kept.
main_keys ctrl+o
open_dialog=""
for _ in {1..100}; do
    open_dialog=$(win_search --name '^開く$' | head -1)
    [ -n "$open_dialog" ] && break
    sleep 0.1
done
[ -n "$open_dialog" ] || fail "Ctrl+O showed no open dialog"
sleep 1
shot first-open-dialog
xdotool key Escape
for _ in {1..100}; do
    win_search --name '^開く$' >/dev/null || break
    sleep 0.1
done
win_search --name '^開く$' >/dev/null && fail "Escape did not close the open dialog"

# Programs of the run share its desktop: windows and DDE are per desktop.
# The waits ask ten times a second: the answer is cut here, one process
# (the sort) rather than three.
titles() {
    local t
    helper_query titles
    t=${helper_answer//$'\r'/}
    [ -z "$t" ] || sort <<<"${t%$'\n'}"
}
# Waits up to 10 s until the command "$@" passes on the documents' titles,
# which it reads in `titles`; false if it never does.
titles_until() {
    for _ in {1..100}; do
        titles=$(titles)
        "$@" && return 0
        sleep 0.1
    done
    return 1
}
title_like() { grep -q -- "$1" <<<"$titles"; }
title_lacks() { ! title_like "$1"; }
titles_are() { [ "$titles" = "$1" ]; }
# A second start with the document $1 (a Windows path), which must open
# under a title like $2; else the run fails saying $3 and the titles.
open_by_start() {   # path title-pattern failure
    timeout 60 bash "$winerun" explorer "$desktop" "$(winpath "$program")" "$1"
    titles_until title_like "$2" || fail "$3: \"$titles\""
}
titles=$(titles)
[ -z "$titles" ] || fail "documents without arguments: $titles"

# Bad files and names, a box left open past the hand-over's time-out; the
# documents they opened are closed again.
source "$(dirname "$0")/smoke-bad-input.sh"
close_all_documents() {
    local t
    for _ in {1..10}; do
        t=$(titles)
        [ -z "$t" ] && return 0
        main_keys ctrl+w
        sleep 0.5
        [ -n "$(boxes_of "$(state)")" ] && xdotool key n && sleep 0.3
    done
    fail "documents left open: $(titles)"
}
if [ "${TV_SMOKE_BAD_INPUT:-on}" != off ]; then
    timed_part bad_input_checks
    timed_part box_past_timeout_check
    timed_part name_checks
    timed_part close_all_documents
    timed_part unwritable_save_check
    timed_part close_all_documents
    timed_part idle_figure
    timed_part close_all_documents
fi

# Whether, within 10 s, exactly one window bears a name like $1. With the
# run's server kept, the start's command may return while the second
# instance is still ending, with its windows not yet gone; a window it
# leaves for good still fails.
one_window_named() {
    for _ in {1..100}; do
        [ "$(win_search --name "$1" | wc -l)" -eq 1 ] && return 0
        sleep 0.1
    done
    return 1
}

# The second start: one argument with '-', one with '/'.
timeout 60 bash "$winerun" explorer "$desktop" "$(winpath "$program")" "-$(winpath "$out/a.png")" "/$(winpath "$out/b.png")"
rc=$?
[ $rc -ne 124 ] || fail "the second start did not end"
one_window_named '^Tarvelin$' || fail "the second start made a window"
# Titles carry the layer (named after the file) and the zoom.
want=$'a.png (a,1:1)\nb.png (b,1:1)'
titles_until titles_are "$want" || fail "open documents: \"$titles\", not both files"

# Zooming in with the keys changes the active document's zoom text.
main_keys ctrl+KP_Add
titles_until title_like '2:1)' || fail "no zoom 2:1 after Ctrl++: \"$titles\""
xdotool key ctrl+KP_Subtract
titles_until titles_are "$want" || fail "Ctrl+- did not go back to 1:1: \"$titles\""

# Painting with the brush, undo and redo, each saved and read back.
timed_part brush_checks

# The book in the command panel with a document of three layers; closing
# it leaves the brush's fixture active for the tools.
timed_part book_checks

# The shape, flood, arc, smudge, stamp and selection tools, then the path
# tools and the selection's drag, on the brush's fixture; the panel, which
# stays above the main window, is hidden meanwhile so the pictures show
# only the document.
panel_shown hidden || fail "the command panel did not hide for the tools"
timed_part shape_tool_checks
timed_part path_tool_checks
timed_part aid_checks
timed_part text_checks
panel_shown shown || fail "the command panel did not show again after the tools"

# A PNG made here is opened from the command line, saved as .qvf through
# the library's save dialog driven by keys, reopened, and its pixels
# compared with the PNG's.
png_qvf_round_trip() {
    rm -f "$out/c.qvf" "$out/c.ppm"
    convert -size 48x36 gradient:red-blue -depth 8 -type TrueColor "PNG24:$out/c.png" || fail "no image for the run"
    open_by_start "$(winpath "$out/c.png")" 'c\.png (c,' "c.png did not open"
    save_as_by_keys "c.qvf"
    for _ in {1..100}; do [ -s "$out/c.qvf" ] && break; sleep 0.1; done
    [ -s "$out/c.qvf" ] || fail "no c.qvf from the save dialog"
    # Closed, then reopened from the file.
    xdotool key ctrl+w
    titles_until title_lacks 'c\.qvf (' || fail "Ctrl+W did not close c.qvf: \"$titles\""
    open_by_start "$(winpath "$out/c.qvf")" 'c\.qvf (' "c.qvf was not reopened"
    bash "$winerun" "$pixels" "$(winpath "$out/c.qvf")" "$(winpath "$out")\\c.ppm" || fail "c.qvf cannot be read"
    differing=$(compare -metric AE "$out/c.png" "$out/c.ppm" null: 2>&1)
    [ "$differing" = "0" ] || fail "the saved .qvf differs from the PNG in $differing pixels"
}
[ -z "$pixels" ] || timed_part png_qvf_round_trip

# The Filter menu from the keyboard on the reopened c.qvf: invert, saved and
# read back as the PNG's negative; Ctrl+Z gives the original, Ctrl+G the
# negative again.
saved_sum() {
    local before=$1 now=""
    for _ in {1..100}; do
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
# The open Filter menu, cut out by what changes on the screen when it closes
# (above the status bar, whose text follows the menu), against a baseline
# taken under the same Wine. Items stay greyed until their commands are
# registered: a newly registered command changes it, and
# TV_SMOKE_BASELINES=update writes it again. Leaves the menu closed.
filter_menu_baseline() {
    shot menu-open
    xdotool key Escape
    sleep 0.2
    xdotool key Escape
    sleep 0.5
    shot menu-closed
    local box
    box=$(compare "$out/smoke-menu-closed.png" "$out/smoke-menu-open.png" -compose src -highlight-color white \
        -lowlight-color black miff:- 2>/dev/null | convert - -crop 1024x700+0+0 +repage -format '%@' info: \
        2>/dev/null)
    [[ $box =~ ^[0-9]+x[0-9]+\+[0-9]+\+[0-9]+$ ]] || fail "the Filter menu did not open"
    convert "$out/smoke-menu-open.png" -crop "$box" +repage "$out/filter-menu.png" ||
        fail "cannot cut the Filter menu out of the screenshot"
    match_baseline "$out/filter-menu.png" filter-menu
}
filter_checks() {
    convert "$out/c.png" -negate "PNG24:$out/c-negative.png" || fail "no negative for the run"
    local sum
    sum=$(md5sum < "$out/c.qvf")
    main_keys alt+l
    sleep 0.5
    filter_menu_baseline
    xdotool key alt+l
    sleep 0.5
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
[ -z "$pixels" ] || timed_part filter_checks
# Adjustment layers of every filter class, in a document made by the
# fixture tool: it opens showing the filtered composite (a box of the
# composite's colour as large as the document, none of the layer's own), and
# saved as a new .qvf every filter record is written back byte for byte.
adjustment_layer_checks() {
    local tool="$(dirname "$helper")/tarvelin_adjustment_fixture.exe" W=64 H=48
    fixture_tool() { bash "$winerun" "$tool" "$@" 2>/dev/null | tr -d '\r'; }
    rm -f "$out/adj.qvf" "$out/adj2.qvf"
    fixture_tool make "$(winpath "$out/adj.qvf")" $W $H >/dev/null
    [ -s "$out/adj.qvf" ] || fail "no adjustment-layer fixture"
    local want base records
    want=$(fixture_tool colour "$(winpath "$out/adj.qvf")")
    base=$(fixture_tool base "$(winpath "$out/adj.qvf")")
    records=$(fixture_tool records "$(winpath "$out/adj.qvf")")
    [ "$(wc -l <<<"$records")" -eq 13 ] || fail "the fixture holds $(wc -l <<<"$records") filter records, not 13"
    grep -q '^none$' <<<"$records" && fail "the fixture has a layer without its filter"
    [ -n "$want" ] && [ "$want" != "$base" ] || fail "the fixture's layers change nothing: \"$want\""
    open_by_start "$(winpath "$out/adj.qvf")" 'adj\.qvf (' "adj.qvf did not open"
    # The box of a colour (within a level or two) on the screen: "W H".
    box_of() {
        local g
        g=$(convert "$out/smoke-adjustment.png" -alpha off -fuzz 1% -fill black +opaque "rgb(${1// /,})" \
            -format '%@' info: 2>/dev/null)
        [[ $g =~ ^([0-9]+)x([0-9]+)\+ ]] && echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
    }
    local shown=""
    for _ in {1..30}; do
        sleep 0.3
        shot adjustment
        shown=$(box_of "$want")
        [ "$shown" = "$W $H" ] && break
    done
    [ "$shown" = "$W $H" ] || fail "the view does not show the composite rgb($want): box \"$shown\""
    [ "$(box_of "$base")" = "$W $H" ] && fail "the view shows the layer without its adjustment layers"
    save_as_by_keys "adj2.qvf"
    for _ in {1..100}; do [ -s "$out/adj2.qvf" ] && break; sleep 0.1; done
    [ -s "$out/adj2.qvf" ] || fail "no adj2.qvf from the save dialog"
    sleep 0.5
    [ "$(fixture_tool records "$(winpath "$out/adj2.qvf")")" = "$records" ] ||
        fail "the saved adjustment layers' records differ from the fixture's"
    xdotool key ctrl+w
    titles_until title_lacks 'adj2\.qvf (' || true
    echo "smoke: adjustment layers of every class shown and saved unchanged"
}
[ -z "$pixels" ] || timed_part adjustment_layer_checks

# The command panel: its left-dock button docks it at the screen's left
# edge; with the pointer away it slides to a 3-pixel strip and touching the
# strip brings it back; the float button leaves it there; the hide button
# hides it and View > "ﾂｰﾙﾎﾞｯｸｽ(&T)" shows it again, on top of the main window.
panel_checks() {
    local panel x
    panel=$(win_search --name '^CmdPanel$' | head -1)
    [ -n "$panel" ] || fail "no command panel window"
    panel_x() { xwininfo -id "$panel" | awk '/Absolute upper-left X/{print $4}'; }
    panel_at() {
        for _ in {1..60}; do x=$(panel_x); [ "$x" = "$1" ] && return 0; sleep 0.1; done
        return 1
    }
    viewable() { xwininfo -id "$panel" | grep -q 'Map State: IsViewable'; }
    main_click
    xdotool mousemove --window "$panel" 208 8 click 1
    panel_at 0 || fail "the dock button left the panel at x $x"
    xdotool mousemove 600 400
    panel_at -269 || fail "the docked panel did not slide to its strip (x $x)"
    shot panel-strip
    xdotool mousemove 1 300
    sleep 0.2
    xdotool mousemove 2 310
    panel_at 0 || fail "touching the strip did not bring the panel back (x $x)"
    xdotool mousemove --window "$panel" 222 8 click 1
    sleep 1.6
    [ "$(panel_x)" = 0 ] || fail "the floating panel still slides (x $(panel_x))"
    xdotool mousemove --window "$panel" 254 8 click 1
    for _ in {1..30}; do viewable || break; sleep 0.1; done
    viewable && fail "the hide button left the panel shown"
    main_keys alt+v
    sleep 0.3
    xdotool key t
    for _ in {1..30}; do viewable && break; sleep 0.1; done
    viewable || fail "View > Tool box did not show the panel"
    sleep 0.6
    shot panel-shown
    # On top of the main window: its caption strip shows where the strip
    # shot had the main window.
    local py at strip
    py=$(xwininfo -id "$panel" | awk '/Absolute upper-left Y/{print $4}')
    at="p{100,$((py + 11))}"
    strip=$(convert "$out/smoke-panel-shown.png" -format "%[pixel:$at]" info: 2>/dev/null)
    [ -n "$strip" ] && [ "$strip" != "$(convert "$out/smoke-panel-strip.png" -format "%[pixel:$at]" info: 2>/dev/null)" ] ||
        fail "the shown panel is not on top of the main window ($strip at $at)"
    echo "smoke: the panel docked, slid, came back, floated, hid and showed again"
}
timed_part panel_checks

# A maximised document window may turn the main caption into
# "Tarvelin - [title]": a second start still hands its file over.
[ "$(helper_ask maximize | tr -d '\r')" = maximized ] || fail "the active document window was not maximised"
timeout 60 bash "$winerun" explorer "$desktop" "$(winpath "$program")" "$(winpath "$out/d.png")"
[ $? -ne 124 ] || fail "the second start with a maximised document did not end"
titles_until title_like 'd\.png (d,1:1)' || fail "d.png did not open with a maximised document: \"$titles\""
one_window_named '^Tarvelin( - \[|$)' || fail "the second start with a maximised document made a window"
# This Wine names the frame after the maximised document, so the start
# above found no window titled "Tarvelin" and handed over by DDE alone.
for _ in {1..100}; do
    caption=$(xdotool getwindowname "$main" 2>/dev/null)
    [ "$caption" = "Tarvelin - [d.png (d,1:1)]" ] && break
    sleep 0.1
done
[ "$caption" = "Tarvelin - [d.png (d,1:1)]" ] || fail "main caption with a maximised document: \"$caption\""

end_program
# What the query said goes into a failure: once (of many runs) it found
# nothing after an exit with code 0.
status_query=$(bash "$winerun" reg query 'HKCU\Software\Brimlow\Tarvelin\Status' /v dispCache 2>&1)
status_rc=$?
grep -q 'dispCache' <<<"$status_query" ||
    fail "no \"Status\" values in the registry (reg query ended with $status_rc: \"$(tr -d '\r' <<<"$status_query" | tr '\n' '|')\")"
# The window-state store was written at the exit, with its header.
store="$(dirname "$program")/Env/DialogPos.dat"
[ "$(head -c 11 "$store" 2>/dev/null | tr '\0' '.')" = "Brimlow.tvd" ] || fail "no window-state store after the exit"
qvf_serve_stop
echo "smoke: passed"
