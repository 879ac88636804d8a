# Sourced by smoke-shell.sh: View > ｸﾞﾘｯﾄﾞ switched on over a white 1200 x 900
# picture draws its dots over the whole picture at once: the picture on the
# screen (found by its red and blue corner markers) matches its baseline
# (TV_SMOKE_BASELINES=update writes it), and its lower half holds as many
# dots as its upper half. The picture is closed again and the command panel
# left as it was.
# Needs what smoke-shell.sh sets; leaves the program running.

# The picture's corner markers have colours nothing else on the screen
# has; the display's conversion may move them by a level.
grid_markers() { fixture_markers "$1" 'rgb(251,3,7)' 'rgb(7,3,251)' 1.5%; }

# View > grid: its box clicked, OK.
grid_toggle() {
    open_dialog 33546 "ｸﾞﾘｯﾄﾞ"
    helper_run item ｸﾞﾘｯﾄﾞ 1806 click ||
        fail "the grid's box was not clicked"
    sleep 0.3
    dialog_key Return
    window_gone ｸﾞﾘｯﾄﾞ 50 || fail "the grid dialog stayed open"
}

# Dark pixels of the picture $1 in the rows from $2 to $3 (exclusive).
grid_dark_in() {
    convert "$1" -crop "x$(($3 - $2))+0+$2" +repage -colorspace gray -threshold 50% -negate \
        -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null
}

grid_checks() {
    local pic="$out/grid-picture.png" box l t r b top bottom
    convert -size 1200x900 xc:white -fill 'rgb(251,3,7)' -draw "rectangle 0,0 31,31" \
        -fill 'rgb(7,3,251)' -draw "rectangle 1168,868 1199,899" "PNG24:$pic" || fail "no picture for the grid"
    open_document "$pic"
    xdotool mousemove 1200 1000
    # The command panel's colour field holds colours near the markers': it
    # is hidden for the part and then left as it was.
    local panel was=hidden
    cmdpanel_find panel "" was hidden
    box=$(grid_markers "$out/grid-before.png") || fail "the grid's picture is not on the screen whole"
    grid_toggle
    # Two seconds are many repaint rounds of the picture.
    sleep 2
    box=$(grid_markers "$out/grid-shown.png") || fail "the picture is not on the screen whole with the grid"
    read -r l t r b <<<"$box"
    convert "$out/grid-shown.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage "PNG24:$out/grid-view.png" ||
        fail "cannot cut the picture out"
    # The dots of the upper and the lower half (the markers left out).
    top=$(grid_dark_in "$out/grid-view.png" 40 $(((b - t) / 2)))
    bottom=$(grid_dark_in "$out/grid-view.png" $(((b - t) / 2)) $((b - t - 40)))
    [ "${top:-0}" -gt 100 ] 2>/dev/null || fail "the grid drew no dots ($top dark pixels in the upper half)"
    [ "${bottom:-0}" -ge $((top * 9 / 10)) ] 2>/dev/null ||
        fail "the grid's dots stop short: $top dark pixels in the upper half, $bottom in the lower half"
    match_baseline "$out/grid-view.png" grid-view
    # Off again, and the picture closed unchanged.
    grid_toggle
    cmdpanel_to "$panel" "$was"
    # File > close through the helper: a click on the main window's caption
    # could make a double click there with one before it.
    helper_run command 57602 || fail "the grid's picture was not closed"
    for _ in {1..50}; do
        helper_ask titles | grep -qF "grid-picture.png (" || return 0
        sleep 0.2
    done
    fail "the grid's picture did not close"
}
