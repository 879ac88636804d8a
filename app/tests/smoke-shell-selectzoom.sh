# Sourced by smoke-shell.sh: "なげ縄" by a slow circular drag and "選択ﾂｰﾙ
# ﾎﾟﾘｺﾞﾝ" by quick clicks ended with a double click, at 1:2 and at 2:1, on a
# black fixture with a mask; each selection is deleted (made transparent),
# and the saved pixels, laid on white, show each hole where the pointer
# went: inside white, outside black, the polygon's corners where they were
# clicked. Shots of each zoom are kept. Then the moving outline's steps
# leave the view as the picture is saved (selectzoom_outline_pieces).
# Listed after the print part's fresh start, so that its window states
# reach few other parts. Needs what smoke-shell.sh sets; leaves
# the fixture closed and the brush chosen.

# The screen mapping from the corner markers (the picture scrolled to its
# top left); defines selectzoom_screen X Y for image points.
selectzoom_map() {
    local rx ry bx by
    read -r rx ry bx by <<<"$(fixture_markers "$out/smoke-selectzoom-$1.png")"
    [ -n "$by" ] || fail "the fixture's corner markers are not on the screen at $1"
    selectzoom_rx=$rx selectzoom_ry=$ry selectzoom_bx=$bx selectzoom_by=$by
}
selectzoom_screen() {
    echo "$((selectzoom_rx + $1 * (selectzoom_bx - selectzoom_rx) / selectzoom_W)) $((selectzoom_ry + $2 * (selectzoom_by - selectzoom_ry) / selectzoom_H))"
}

# A slow drag around a circle (image centre and radius) in 36 steps: a
# press, 37 moves, a release.
selectzoom_circle() {   # cx cy r
    local i x y sx sy
    read -r sx sy <<<"$(selectzoom_screen $(($1 + $3)) "$2")"
    xdotool mousemove "$sx" "$sy"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.1
    for i in $(seq 1 37); do
        read -r x y <<<"$(awk -v c="$1" -v d="$2" -v r="$3" -v i="$i" \
            'BEGIN { a = i * 3.14159265 / 18; printf "%d %d", c + r * cos(a), d + r * sin(a) }')"
        read -r sx sy <<<"$(selectzoom_screen "$x" "$y")"
        xdotool mousemove "$sx" "$sy"
        sleep 0.05
    done
    xdotool mouseup 1
    sleep 0.5
}

# Quick clicks at image points, the last a double click (the program sees
# a press, a release, a double click and a release there).
selectzoom_clicks() {   # "x y"...
    local n=0 sx sy
    for p in "$@"; do
        n=$((n + 1))
        read -r sx sy <<<"$(selectzoom_screen ${p})"
        xdotool mousemove "$sx" "$sy"
        if [ "$n" -eq $# ]; then
            xdotool click --repeat 2 --delay 60 1
        else
            xdotool click 1
        fi
        sleep 0.05
    done
    sleep 0.5
}

# Delete through its key in the view.
selectzoom_delete() {
    xdotool key Delete
    sleep 0.5
}

# Dark pixels in the saved rectangle: all of them ("all") or none ("none").
selectzoom_expect() {   # name left top right bottom all|none
    local dark area=$((($4 - $2 + 1) * ($5 - $3 + 1)))
    dark=$(qvf_tool shown-dark "$selectzoom_doc" "$2" "$3" "$4" "$5")
    case $6 in
    all) [ "${dark:-0}" -eq "$area" ] || fail "$1: $dark of $area pixels dark, not all" ;;
    none) [ "${dark:-1}" -eq 0 ] || fail "$1: $dark of $area pixels dark, not none" ;;
    esac
    echo "smoke-shell: selectzoom $1: $dark of $area dark"
}

# The hole of a deleted circle: white within, black 3 pixels beyond each
# extreme, white 4 pixels inside the left and right ones.
selectzoom_circle_holds() {   # name cx cy r
    local x=$2 y=$3 r=$4
    selectzoom_expect "$1-inside" $((x - 22)) $((y - 22)) $((x + 22)) $((y + 22)) none
    selectzoom_expect "$1-left" $((x - r - 4)) $((y - 4)) $((x - r - 3)) $((y + 4)) all
    selectzoom_expect "$1-right" $((x + r + 3)) $((y - 4)) $((x + r + 4)) $((y + 4)) all
    selectzoom_expect "$1-top" $((x - 4)) $((y - r - 4)) $((x + 4)) $((y - r - 3)) all
    selectzoom_expect "$1-bottom" $((x - 4)) $((y + r + 3)) $((x + 4)) $((y + r + 4)) all
    selectzoom_expect "$1-left-inner" $((x - r + 4)) $((y - 2)) $((x - r + 5)) $((y + 2)) none
    selectzoom_expect "$1-right-inner" $((x + r - 5)) $((y - 2)) $((x + r - 4)) $((y + 2)) none
}

# The hole of a deleted triangle with two top corners and one below: white
# within and near the later corners, black just beyond each corner.
selectzoom_triangle_holds() {   # name ax ay bx by cx cy
    local gx=$((($2 + $4 + $6) / 3)) gy=$((($3 + $5 + $7) / 3))
    selectzoom_expect "$1-inside" $((gx - 8)) $((gy - 8)) $((gx + 8)) $((gy + 8)) none
    selectzoom_expect "$1-second-corner" $(($4 - 8)) $(($5 + 2)) $(($4 - 6)) $(($5 + 3)) none
    selectzoom_expect "$1-third-corner" $(($6 - 1)) $(($7 - 10)) $(($6 + 1)) $(($7 - 8)) none
    selectzoom_expect "$1-beyond-first" $(($2 - 6)) "$3" $(($2 - 3)) $(($3 + 1)) all
    selectzoom_expect "$1-beyond-second" $(($4 + 3)) "$5" $(($4 + 6)) $(($5 + 1)) all
    selectzoom_expect "$1-beyond-third" $(($6 - 1)) $(($7 + 4)) $(($6 + 1)) $(($7 + 6)) all
}

# A drag at image points from ($1, $2) to ($3, $4) in ten moves.
selectzoom_drag() {   # x0 y0 x1 y1
    local i sx sy
    read -r sx sy <<<"$(selectzoom_screen "$1" "$2")"
    xdotool mousemove "$sx" "$sy"
    sleep 0.2
    xdotool mousedown 1
    for i in $(seq 1 10); do
        read -r sx sy <<<"$(selectzoom_screen $(($1 + ($3 - $1) * i / 10)) $(($2 + ($4 - $2) * i / 10)))"
        xdotool mousemove "$sx" "$sy"
        sleep 0.03
    done
    xdotool mouseup 1
}

# The picture's part of the screen at 1:1 (by the markers) into $1, the
# pointer aside.
selectzoom_view_shot() {   # file
    xdotool mousemove 1000 700
    import -display ":$display" -window root "$out/smoke-pieces-screen.png" >/dev/null 2>&1 ||
        fail "no shot of the screen"
    convert "$out/smoke-pieces-screen.png" -crop "${selectzoom_W}x${selectzoom_H}+$selectzoom_rx+$selectzoom_ry" \
        +repage "$1" || fail "cannot cut the view out of the shot"
}

# Until the picture's part of the screen has changed $1 times (the moving
# outline's steps); $2 says what shows the outline.
selectzoom_steps() {   # steps what
    local seen=0 last="" now
    for _ in {1..80}; do
        selectzoom_view_shot "$out/pieces-step.png"
        now=$(identify -format '%#' "$out/pieces-step.png")
        [ -n "$last" ] && [ "$now" != "$last" ] && seen=$((seen + 1))
        last=$now
        [ "$seen" -ge "$1" ] && return 0
    done
    fail "$2: the outline did not step $1 times on the screen ($seen)"
}

# The moving outline over an ellipse, then over a hexagon, a few steps
# each, at 1:1 on a picture whose colours change everywhere, a pen, a
# filter and a zoom drawing while it steps; the outline hidden (Ctrl+H),
# the view on the screen is the picture as the program saves it: no piece
# of an earlier strip stays there.
selectzoom_outline_pieces() {
    local png="$out/pieces.png" saved="$out/pieces-saved.qvf" last="" now n
    selectzoom_W=600 selectzoom_H=400
    convert -size 600x400 xc: -sparse-color bilinear \
        '0,0 rgb(30,160,90) 599,0 rgb(200,60,40) 0,399 rgb(60,70,200) 599,399 rgb(230,210,80)' \
        -fill red -draw 'rectangle 0,0 2,2' -fill blue -draw 'rectangle 597,397 599,399' "PNG24:$png" ||
        fail "no picture for the outline's steps"
    open_document "$png"
    helper_ask maximize >/dev/null || fail "pieces.png was not maximised"
    doc_zoom_to pieces.png 1:1
    selectzoom_map pieces
    [ $((selectzoom_bx - selectzoom_rx)) -eq 600 ] && [ $((selectzoom_by - selectzoom_ry)) -eq 400 ] ||
        fail "pieces.png is not shown at 1:1 ($selectzoom_rx $selectzoom_ry $selectzoom_bx $selectzoom_by)"
    helper_ask tool 1110 >/dev/null
    selectzoom_drag 90 60 510 340
    selectzoom_steps 4 "an ellipse"
    helper_ask tool 1111 >/dev/null
    selectzoom_clicks "200 70" "400 70" "530 200" "400 330" "200 330" "70 200"
    selectzoom_steps 4 "a hexagon"
    # While it steps: a brush stroke across the hexagon, 階調の反転 within
    # it (drawn in passes as it renders), a zoom to 2:1 and back.
    helper_ask tool 1113 >/dev/null
    selectzoom_drag 150 190 450 215
    selectzoom_steps 2 "a brush stroke"
    helper_run command 34065 || fail "階調の反転 was not sent"
    wait_menubar_enabled
    selectzoom_steps 2 "階調の反転"
    doc_zoom_to pieces.png 2:1
    doc_zoom_to pieces.png 1:1
    selectzoom_map pieces-back
    selectzoom_steps 2 "the zoom back to 1:1"
    main_keys ctrl+h
    # The view once two shots in a row agree.
    for _ in {1..30}; do
        selectzoom_view_shot "$out/pieces-view.png"
        now=$(identify -format '%#' "$out/pieces-view.png")
        [ "$now" = "$last" ] && break
        last=$now
        sleep 0.3
    done
    [ "$now" = "$last" ] || fail "the view does not settle with the outline hidden"
    rm -f "$saved"
    save_as_by_keys "$(winpath "$saved")"
    for _ in {1..100}; do
        [ -s "$saved" ] && qvf_tool pixels "$(winpath "$saved")" "$(winpath "$out/pieces-saved.ppm")" >/dev/null &&
            break
        sleep 0.1
    done
    [ -s "$out/pieces-saved.ppm" ] || fail "pieces-saved.qvf was not saved"
    # The view's fine conversion dithers the low byte of the 16-bit
    # samples: an 8-bit pixel shows up to a level brighter in a channel.
    n=$(compare -metric AE -fuzz 0.5% "$out/pieces-view.png" "$out/pieces-saved.ppm" null: 2>&1)
    echo "smoke-shell: selectzoom outline steps: ${n%% *} of 240000 view pixels differ from the saved picture by more than a level"
    [ "${n%% *}" = 0 ] || fail "after an outline's steps ${n%% *} view pixels differ from the saved picture"
    main_keys ctrl+h
    main_keys ctrl+w
    titles_lose document_titles pieces-saved.qvf 50 || fail "pieces-saved.qvf did not close"
}

selectzoom_checks() {
    local doc="$out/selectzoom.qvf" ax ay bx by tx ty
    selectzoom_W=300 selectzoom_H=220
    rm -f "$doc"
    selectzoom_doc=$(winpath "$doc")
    qvf_tool make-dark "$selectzoom_doc" $selectzoom_W $selectzoom_H >/dev/null
    [ -s "$doc" ] || fail "no fixture document for the selections"
    local original
    original=$(qvf_tool shown-sum "$selectzoom_doc")
    local panel was=hidden
    cmdpanel_find panel "" was hidden
    open_document "$doc"
    helper_ask maximize >/dev/null || fail "the fixture's window was not maximised"

    # Each zoom: the lasso around a circle, the polygon's triangle, each
    # deleted; the saved pixels checked after both.
    local zoom cx cy triangle
    while read -r zoom cx cy triangle; do
        doc_zoom_to selectzoom.qvf "$zoom"
        selectzoom_map "${zoom/:/-}"
        helper_ask tool 1956 >/dev/null
        selectzoom_circle "$cx" "$cy" 36
        selectzoom_delete
        helper_ask tool 1111 >/dev/null
        read -r ax ay bx by tx ty <<<"$triangle"
        selectzoom_clicks "$ax $ay" "$bx $by" "$tx $ty"
        selectzoom_delete
        shot "selectzoom-${zoom/:/-}-deleted"
    done <<'EOF'
1:2 60 60 120 24 220 24 170 104
2:1 60 160 120 130 260 130 190 200
EOF
    save_until_changed "$selectzoom_doc" "$original" "the deleted selections" shown-
    selectzoom_circle_holds lasso-1:2 60 60 36
    selectzoom_triangle_holds polygon-1:2 120 24 220 24 170 104
    selectzoom_circle_holds lasso-2:1 60 160 36
    selectzoom_triangle_holds polygon-2:1 120 130 260 130 190 200
    main_keys ctrl+w
    sleep 1
    selectzoom_outline_pieces
    # The brush again for the parts after this one.
    helper_ask tool 1113 >/dev/null
    cmdpanel_to "$panel" "$was"
}
