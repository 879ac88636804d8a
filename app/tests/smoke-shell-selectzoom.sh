# Sourced by smoke-shell.sh: "なげ縄" by a slow circular drag and "選択ﾂｰﾙ
# ﾎﾟﾘｺﾞﾝ" by quick clicks ended with a double click, at 1:2 and at 2:1, on a
# black fixture with a mask; each selection is deleted (made transparent),
# and the saved pixels, laid on white, show each hole where the pointer
# went: inside white, outside black, the polygon's corners where they were
# clicked. Shots of each zoom are kept.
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
    # The brush again for the parts after this one.
    helper_ask tool 1113 >/dev/null
    cmdpanel_to "$panel" "$was"
}
