# Sourced by smoke-shell.sh: the colour box of the command panel opens on
# the picker; its swatch tab shows the collection and a click on a swatch
# frames it (the panel then paints with its colour), which the picker then
# shows; a pick in the colour field changes two components. The picker's
# mode and a registered swatch survive a restart. The tabs are compared
# with baselines taken under the same Wine (TV_SMOKE_BASELINES=update
# writes them).

# The screen box of one exact colour: "left top right bottom".
colour_exact_box() {
    local g
    g=$(convert "$1" -alpha off -fill black +opaque "$2" -format '%@' info: 2>/dev/null) || return 1
    [[ $g =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    [ "${BASH_REMATCH[1]}" -ge 4 ] && [ "${BASH_REMATCH[1]}" -lt 40 ] && [ "${BASH_REMATCH[2]}" -ge 4 ] &&
        [ "${BASH_REMATCH[2]}" -lt 40 ] || return 1
    echo "${BASH_REMATCH[3]} ${BASH_REMATCH[4]} $((BASH_REMATCH[3] + BASH_REMATCH[1])) $((BASH_REMATCH[4] + BASH_REMATCH[2]))"
}

# A command-panel control's screen rectangle: "left top right bottom", then
# its text (as UTF-8) on a second line.
colour_control() {
    helper_ask panel "$1" | tr -d '\r' | iconv -f CP932 -t UTF-8
}

# Clicks tab $1 of the colour box (fixed 24-pixel tabs from its left edge).
colour_tab() {
    local l t r b
    read -r l t r b < <(colour_control 1845 | head -1)
    [ -n "$b" ] || fail "the colour box has no tab control"
    xdotool mousemove $((l + 2 + 24 * $1 + 12)) $((t + 10)) click 1
    sleep 0.5
    xdotool mousemove 1000 700
    sleep 0.3
}

# The colour at the centre of control $1 in the picture $2.
colour_centre() {
    local l t r b
    read -r l t r b < <(colour_control "$1" | head -1)
    [ -n "$b" ] || return 1
    convert "$2" -format "%[pixel:p{$(((l + r) / 2)),$(((t + b) / 2))}]" info:
}

colour_checks() {
    local panel
    panel=$(win_search --name '^CmdPanel$' | head -1)
    [ -n "$panel" ] || fail "no command panel"
    # View > Tool box (33544) hides a shown panel and shows it again on top
    # of the main window.
    colour_panel_to() { cmdpanel_reach "$panel" "$1"; }
    colour_panel_to hidden || fail "the command panel does not hide"
    colour_panel_to shown || fail "the command panel does not show"
    sleep 0.5
    xdotool mousemove 1000 700
    # The picker opens the box: black, in RGB mode with the red channel.
    [ "$(colour_control 1153 | sed -n 2p)" = "R：" ] || fail "the picker does not open in RGB mode"
    local fl ft fr fb
    read -r fl ft fr fb < <(colour_control 1150 | head -1)
    [ -n "$fb" ] || fail "the picker shows no colour field"
    shot colour-picker-start
    convert "$out/smoke-colour-picker-start.png" -crop "264x110+$((fl - 1))+$((ft - 3))" +repage \
        "$out/colour-picker.png" || fail "cannot cut the picker out"
    match_baseline "$out/colour-picker.png" colour-picker
    colour_tab 0
    shot colour-box
    # The built-in swatch 0x100548 (row 1, column 0) places the grid.
    local box left top right bottom
    box=$(colour_exact_box "$out/smoke-colour-box.png" 'rgb(16,5,72)') || fail "the colour box shows no swatches"
    read -r left top right bottom <<<"$box"
    local cx=$(((left + right) / 2)) cy=$(((top + bottom) / 2))
    # The grid of 12 x 6 cells from the first cell's corner.
    local gx=$((cx - 10)) gy=$((cy - 17 - 9))
    convert "$out/smoke-colour-box.png" -crop "260x110+$((gx - 6))+$((gy - 3))" +repage "$out/colour-swatches.png" ||
        fail "cannot cut the swatches out"
    match_baseline "$out/colour-swatches.png" colour-swatches

    # Row 3, column 5: 0x439137. A click frames it: white inside its edge.
    local sx=$((cx + 5 * 19)) sy=$((cy + 2 * 17))
    [ "$(convert "$out/smoke-colour-box.png" -format "%[pixel:p{$sx,$sy}]" info:)" = "srgb(67,145,55)" ] ||
        fail "swatch row 3, column 5 is not where the grid says"
    xdotool mousemove "$sx" "$sy" click 1
    sleep 0.5
    xdotool mousemove 1000 700
    sleep 0.3
    shot colour-picked
    local inner
    inner=$(convert "$out/smoke-colour-picked.png" -format "%[pixel:p{$((sx - 8)),$sy}]" info:)
    [ "$inner" = "srgb(255,255,255)" ] || [ "$inner" = "white" ] || fail "the clicked swatch is not framed ($inner)"
    echo "smoke-shell: a swatch click framed the swatch at $sx,$sy"

    # The picker took the swatch's colour; a pick in its field keeps red.
    colour_tab 1
    shot colour-picker-swatch
    [ "$(colour_centre 1151 "$out/smoke-colour-picker-swatch.png")" = "srgb(67,145,55)" ] ||
        fail "the picker does not show the swatch's colour"
    xdotool mousemove $((fl + 20)) $((ft + 20)) click 1
    sleep 0.5
    xdotool mousemove 1000 700
    sleep 0.3
    shot colour-picker-picked
    local picked
    picked=$(colour_centre 1151 "$out/smoke-colour-picker-picked.png")
    [[ $picked =~ ^srgb\(67,([0-9]+),([0-9]+)\)$ ]] && [ "${BASH_REMATCH[1]}" -gt 145 ] &&
        [ "${BASH_REMATCH[2]}" -lt 55 ] || fail "the field's pick shows $picked"
    echo "smoke-shell: the colour field picked $picked"

    # HSV mode with the value channel and a registered swatch, then a restart.
    local hl ht hr hb
    read -r hl ht hr hb < <(colour_control 1840 | head -1)
    xdotool mousemove $(((hl + hr) / 2)) $(((ht + hb) / 2)) click 1
    sleep 0.3
    read -r hl ht hr hb < <(colour_control 1155 | head -1)
    xdotool mousemove $(((hl + hr) / 2)) $(((ht + hb) / 2)) click 1
    sleep 0.3
    [ "$(colour_control 1153 | sed -n 2p)" = "H:" ] || fail "the picker did not change to HSV"
    read -r hl ht hr hb < <(colour_control 1169 | head -1)
    xdotool mousemove $(((hl + hr) / 2)) $(((ht + hb) / 2)) click 1
    sleep 0.3
    xdotool mousemove 1000 700
    colour_panel_to hidden || fail "the command panel does not hide before the restart"
    end_program discard
    local samples
    samples="$(dirname "$program")/Env/ColSample.dat"
    [ "$(od -An -tu4 -N4 "$samples" | tr -d ' ')" = "169" ] ||
        fail "the collection written at the end does not hold the registered swatch"
    start_program "$out/s.png"
    panel=$(win_search --name '^CmdPanel$' | head -1)
    colour_panel_to shown || fail "the command panel does not show after the restart"
    sleep 0.5
    [ "$(colour_control 1153 | sed -n 2p)" = "H:" ] || fail "the picker's mode did not survive the restart"
    local unit
    unit=$(colour_control 1166 | sed -n 2p)
    [ "$unit" = "゜" ] || fail "the picker's units after the restart: $unit"
    echo "smoke-shell: the picker's mode and the collection survived a restart"
    # The later parts' pictures have the main window on top.
    colour_panel_to hidden || fail "the command panel does not hide again"
}
