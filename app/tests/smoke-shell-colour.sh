# Sourced by smoke-shell.sh: the colour box of the command panel shows the
# collection; a click on a swatch frames it (the panel then paints with its
# colour). The box is compared with a baseline taken under the same Wine
# (TV_SMOKE_BASELINES=update writes it).

# The screen box of one exact colour: "left top right bottom".
colour_exact_box() {
    local g
    g=$(convert "$1" -alpha off -fill black +opaque "$2" -format '%@' info: 2>/dev/null) || return 1
    [[ $g =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    [ "${BASH_REMATCH[1]}" -ge 4 ] && [ "${BASH_REMATCH[1]}" -lt 40 ] && [ "${BASH_REMATCH[2]}" -ge 4 ] &&
        [ "${BASH_REMATCH[2]}" -lt 40 ] || return 1
    echo "${BASH_REMATCH[3]} ${BASH_REMATCH[4]} $((BASH_REMATCH[3] + BASH_REMATCH[1])) $((BASH_REMATCH[4] + BASH_REMATCH[2]))"
}

colour_checks() {
    local panel
    panel=$(xdotool search --name '^CmdPanel$' 2>/dev/null | head -1)
    [ -n "$panel" ] || fail "no command panel"
    # View > Tool box (33544) hides a shown panel and shows it again on top
    # of the main window.
    colour_panel_to() {
        local now=hidden
        xwininfo -id "$panel" | grep -q 'Map State: IsViewable' && now=shown
        [ "$now" = "$1" ] && return 0
        bash "$winerun" explorer "$desktop" "$(winpath "$helper")" command 33544
        for _ in $(seq 50); do
            now=hidden
            xwininfo -id "$panel" | grep -q 'Map State: IsViewable' && now=shown
            [ "$now" = "$1" ] && return 0
            sleep 0.1
        done
        return 1
    }
    colour_panel_to hidden || fail "the command panel does not hide"
    colour_panel_to shown || fail "the command panel does not show"
    sleep 0.5
    xdotool mousemove 1000 700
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
    # The later parts' pictures have the main window on top.
    colour_panel_to hidden || fail "the command panel does not hide again"
}
