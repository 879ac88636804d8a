# Sourced by smoke-shell.sh: View > ﾙｰﾗｰ shows both rulers of the document
# window (compared with baselines taken under the same Wine;
# TV_SMOKE_BASELINES=update writes them), and the pointer over the view
# moves their markers. Leaves the rulers shown.

# The colour of one pixel of a screenshot, as ImageMagick names it.
rulers_pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info: 2>/dev/null; }
# The marker is drawn in the window-frame colour: dark, not always black.
rulers_dark() {
    local v
    v=$(convert "$1" -colorspace gray -format "%[fx:int(255*p{$2,$3}.r)]" info: 2>/dev/null)
    [ -n "$v" ] && [ "$v" -lt 120 ]
}

# The document window's rulers (control ids: left, top).
rulers_left_id=112
rulers_top_id=114

rulers_checks() {
    # The main window takes the keys first and the pointer goes away from
    # it, so that between the two shots only the rulers change.
    main_click
    xdotool mousemove 1200 1000
    sleep 0.3
    shot rulers-hidden
    xdotool key alt+v
    sleep 0.5
    xdotool key r
    sleep 1
    xdotool mousemove 1200 1000
    sleep 0.3
    shot rulers-shown
    # The rulers' places from the active document window, whatever its
    # size and whatever the view shows where they came: the corner is the
    # left ruler's left and the top ruler's top inner edge.
    local left top bx by
    read -r -a left < <(helper_ask child @file "$rulers_left_id" | tr -d '\r')
    read -r -a top < <(helper_ask child @file "$rulers_top_id" | tr -d '\r')
    [ "${#left[@]}" = 4 ] && [ "${#top[@]}" = 4 ] || fail "View > ﾙｰﾗｰ showed no rulers"
    [ $((left[3] - left[1])) -gt 200 ] && [ $((top[2] - top[0])) -gt 200 ] ||
        fail "the rulers are too small (left ${left[*]}, top ${top[*]})"
    bx=${left[0]} by=${top[1]}
    # The top ruler's face is the first run of ten white rows down the
    # column 100 pixels in (below its border).
    by=$(convert "$out/smoke-rulers-shown.png" -crop "1x200+$((bx + 100))+$by" +repage -depth 8 txt:- 2>/dev/null |
        awk -F'[,:]' -v top="$by" '/#FFFFFF/ { if (++run == 10) { print top + $2 - 9; exit } next } { run = 0 }')
    [ -n "$by" ] || fail "no top ruler below the window's caption"
    convert "$out/smoke-rulers-shown.png" -crop "400x300+$((bx - 4))+$((by - 4))" +repage "$out/rulers-corner.png" ||
        fail "cannot cut the rulers out"
    match_baseline "$out/rulers-corner.png" rulers-corner

    # The markers: one pixel wide, in the upper part of each ruler, where
    # only long ticks and numbers are drawn; the first place is between
    # numbers. The view starts at the left ruler's right and 16 pixels
    # below the top ruler's face; the left ruler's upper part is the side
    # next to the view.
    local vx=${left[2]}
    local px1=$((vx + 180)) px2=$((vx + 230)) py=$((by + 16 + 120))
    local rowH=$((by + 4)) colV=$((vx - 6))
    xdotool mousemove "$px1" "$py"
    sleep 0.5
    shot rulers-marker-1
    xdotool mousemove "$px2" "$py"
    sleep 0.5
    shot rulers-marker-2
    rulers_dark "$out/smoke-rulers-marker-1.png" "$px1" "$rowH" || fail "no marker under the pointer on the top ruler"
    rulers_dark "$out/smoke-rulers-marker-1.png" "$colV" "$py" || fail "no marker beside the pointer on the left ruler"
    rulers_dark "$out/smoke-rulers-marker-2.png" "$px2" "$rowH" || fail "the top ruler's marker did not follow the pointer"
    rulers_dark "$out/smoke-rulers-marker-2.png" "$px1" "$rowH" && fail "the top ruler's marker stayed behind"
    xdotool mousemove 1200 1000
    sleep 0.3
}
