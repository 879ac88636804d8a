# Sourced by smoke-shell.sh: lighting effects from the Filter menu. Its
# dialog opens at its defaults (a shot of its controls against a baseline
# taken under the same Wine; TV_SMOKE_BASELINES=update writes it), a click on an empty
# place of its placement panel adds a light there, which the X box then
# shows, and Cancel closes it.
# Needs what smoke-shell.sh sets; leaves the program running.

# A point of the dialog (384 x 204 template units) inside its window: a
# 3-pixel frame and a 24-pixel caption.
lighting_point() {
    local info w h
    info=$(xwininfo -id "$dialog" 2>/dev/null) || fail "the lighting dialog has no window"
    w=$(awk '/Width:/ {print $NF}' <<<"$info")
    h=$(awk '/Height:/ {print $NF}' <<<"$info")
    awk -v w="$w" -v h="$h" -v x="$1" -v y="$2" 'BEGIN { printf "%d %d\n", 3 + x * (w - 6) / 384, 24 + y * (h - 27) / 204 }'
}

lighting_checks() {
    xdotool mousemove 1000 700
    open_dialog 34941 "照明効果"
    [ "$(dialog_item_text "照明効果" 3438)" = "500" ] || fail "the lighting dialog does not show its default light"
    [ "$(dialog_item_text "照明効果" 3435)" = "0" ] || fail "the lighting dialog's X box does not show 0"
    # The controls beside the panel (the panel shows whichever document
    # the parts before left active).
    local cut
    read -r cut _ <<<"$(lighting_point 155 0)"
    import -display ":$display" -window "$dialog" "$out/lighting-shot.png" >/dev/null 2>&1 ||
        fail "no shot of the lighting dialog"
    convert "$out/lighting-shot.png" -crop "+${cut}+0" +repage "$out/lighting-dialog.png" ||
        fail "cannot cut the lighting dialog's controls out"
    match_baseline "$out/lighting-dialog.png" lighting-dialog
    # An empty place in the panel's lower left quarter: a new light there.
    local x y now=""
    read -r x y <<<"$(lighting_point 30 120)"
    xdotool mousemove --window "$dialog" "$x" "$y"
    sleep 0.2
    xdotool click 1
    for _ in {1..50}; do
        now=$(dialog_item_text "照明効果" 3435)
        [[ $now =~ ^-[0-9]+$ ]] && break
        sleep 0.1
    done
    [[ $now =~ ^-[0-9]+$ ]] || fail "a click on the lighting panel added no light (X box: $now)"
    [[ $(dialog_item_text "照明効果" 3438) =~ ^-[0-9]+$ ]] || fail "the added light is not below the centre"
    xdotool mousemove 1000 700
    dialog_key Escape
    window_gone 照明効果 50 || fail "Cancel did not close the lighting dialog"
    wait_menubar_enabled
}
