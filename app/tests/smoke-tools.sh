# Sourced by smoke.sh after brush_checks, on the same fixture document and
# screen mapping (fixture_win, to_screen, rx ry bx by, choose_tool, qvf_tool,
# sum_after_save, paths_after_save): the shape, flood, arc, smudge and stamp
# tools and the selection tools, each chosen by its id and driven by the
# mouse, then the path tools. Each result is read back from the saved file.
# Screenshots taken during a polygon selection and of highlighted paths are
# compared with baselines (TV_SMOKE_BASELINES=update writes them).

# Clicks at image points "x y"...; the last one is a double click when
# the first argument is "double".
click_points() {
    local last=$1 x y cx cy n=0
    shift
    for p in "$@"; do
        n=$((n + 1))
        read -r x y <<<"$p"
        read -r cx cy <<<"$(to_screen "$x" "$y")"
        xdotool mousemove "$cx" "$cy"
        sleep 0.2
        if [ "$n" -eq $# ] && [ "$last" = double ]; then
            xdotool click --repeat 2 --delay 80 1
        else
            xdotool click 1
        fi
        sleep 0.3
    done
}

# A drag between image points in steps of the given size along x and y.
drag_points() {
    local x0=$1 y0=$2 x1=$3 y1=$4 steps=${5:-10} cx cy i
    read -r cx cy <<<"$(to_screen "$x0" "$y0")"
    xdotool mousemove "$cx" "$cy"
    sleep 0.2
    xdotool mousedown 1
    for i in $(seq 1 "$steps"); do
        read -r cx cy <<<"$(to_screen $((x0 + (x1 - x0) * i / steps)) $((y0 + (y1 - y0) * i / steps)))"
        xdotool mousemove "$cx" "$cy"
        sleep 0.03
    done
    xdotool mouseup 1
    sleep 0.3
}

# Saves and waits until the file has been replaced (the checks after it
# read the file).
save_now() {
    save_and_wait "$fixture" || fail "Ctrl+S did not replace the fixture"
}

# The selection line once it differs from the given one.
selection_after_save() {
    xdotool key ctrl+s
    tool_after_save selection "$fixture_win" "$1" "" 100
}

# "value lo hi": whether lo <= value <= hi.
within() { [ "$1" -ge "$2" ] 2>/dev/null && [ "$1" -le "$3" ]; }

# The screen between two image points cut out of a screenshot and compared
# with a baseline.
compare_with_baseline() {
    local name=$1 x0=$2 y0=$3 x1=$4 y1=$5 limit=$6 sx0 sy0 sx1 sy1
    read -r sx0 sy0 <<<"$(to_screen "$x0" "$y0")"
    read -r sx1 sy1 <<<"$(to_screen "$x1" "$y1")"
    shot "$name"
    convert "$out/smoke-$name.png" -crop "$((sx1 - sx0))x$((sy1 - sy0))+$sx0+$sy0" +repage "$out/$name.png" ||
        fail "cannot cut $name out of the screenshot"
    match_baseline "$out/$name.png" "$name" "$limit"
}

# Pixels of the screenshot between two image points that are not white.
screen_ink() {
    local name=$1 x0=$2 y0=$3 x1=$4 y1=$5 sx0 sy0 sx1 sy1
    read -r sx0 sy0 <<<"$(to_screen "$x0" "$y0")"
    read -r sx1 sy1 <<<"$(to_screen "$x1" "$y1")"
    shot "$name"
    convert "$out/smoke-$name.png" -crop "$((sx1 - sx0))x$((sy1 - sy0))+$sx0+$sy0" +repage \
        -alpha off -fuzz 5% -fill black +opaque white -fill white -opaque white -negate -format '%[fx:int(mean*w*h+0.5)]' \
        info: 2>/dev/null
}

shape_tool_checks() {
    # The fixture's size, which to_screen reads.
    local W=1200 H=900 n
    # Outline polygon: three clicks and a double click close a square
    # outline; the paint bucket fills its inside.
    choose_tool 1125 || fail "the helper could not send the outline polygon"
    click_points double "450 550" "650 550" "650 750" "450 750"
    save_now
    n=$(qvf_tool dark "$fixture_win" 470 545 630 555)
    [ "${n:-0}" -gt 300 ] || fail "the outline polygon's top edge is missing ($n dark pixels)"
    n=$(qvf_tool dark "$fixture_win" 445 570 455 730)
    [ "${n:-0}" -gt 300 ] || fail "the outline polygon's closing edge is missing ($n dark pixels)"
    n=$(qvf_tool dark "$fixture_win" 470 570 630 730)
    [ "${n:-1}" -eq 0 ] || fail "the outline polygon painted its inside ($n dark pixels)"
    choose_tool 1119 || fail "the helper could not send the paint bucket"
    click_points single "550 650"
    save_now
    n=$(qvf_tool dark "$fixture_win" 460 560 640 740)
    [ "${n:-0}" -eq $((181 * 181)) ] || fail "the bucket left $((181 * 181 - n)) pixels of the inside unfilled"
    n=$(qvf_tool dark "$fixture_win" 660 560 740 740)
    [ "${n:-1}" -eq 0 ] || fail "the bucket flowed out of the outline ($n dark pixels)"
    echo "smoke: an outline polygon by clicks and a double click, filled by the bucket"

    # Quarter ellipse by a drag; an arc by a click, a press, a move and a
    # release: each paints its curve and nothing at the far corner.
    choose_tool 1140 || fail "the helper could not send the quarter ellipse"
    drag_points 750 560 850 660
    choose_tool 1141 || fail "the helper could not send the arc"
    click_points single "900 620"
    local cx cy
    read -r cx cy <<<"$(to_screen 1100 620)"
    xdotool mousemove "$cx" "$cy"
    sleep 0.2
    xdotool mousedown 1
    read -r cx cy <<<"$(to_screen 1000 540)"
    xdotool mousemove "$cx" "$cy"
    sleep 0.2
    xdotool mouseup 1
    sleep 0.3
    save_now
    local quarter arc
    quarter=$(qvf_tool dark "$fixture_win" 735 545 865 675)
    [ "${quarter:-0}" -gt 100 ] || fail "the quarter ellipse painted $quarter pixels"
    arc=$(qvf_tool dark "$fixture_win" 985 525 1015 555)
    [ "${arc:-0}" -gt 0 ] || fail "the arc does not pass its middle point"
    n=$(qvf_tool dark "$fixture_win" 990 600 1010 640)
    [ "${n:-1}" -eq 0 ] || fail "the arc painted its chord ($n dark pixels)"
    echo "smoke: a quarter ellipse ($quarter pixels) and an arc by the mouse"

    # Smudge drags the filled square's black across its right edge.
    n=$(qvf_tool ink "$fixture_win" 670 590 720 610)
    [ "${n:-1}" -eq 0 ] || fail "ink right of the square before the smudge ($n)"
    choose_tool 1121 || fail "the helper could not send the smudge"
    drag_points 600 600 720 600 24
    save_now
    n=$(qvf_tool ink "$fixture_win" 656 590 720 610)
    [ "${n:-0}" -gt 0 ] || fail "the smudge dragged no colour across the edge"
    echo "smoke: the smudge dragged colour over $n pixels"

    # Stamp: a Ctrl-release on the square picks the source, a drag over
    # white copies it.
    n=$(qvf_tool dark "$fixture_win" 130 790 270 810)
    [ "${n:-1}" -eq 0 ] || fail "dark pixels where the stamp goes ($n)"
    choose_tool 1134 || fail "the helper could not send the stamp"
    read -r cx cy <<<"$(to_screen 550 650)"
    xdotool mousemove "$cx" "$cy"
    sleep 0.2
    xdotool keydown ctrl
    xdotool click 1
    xdotool keyup ctrl
    sleep 0.3
    drag_points 150 800 250 800
    save_now
    n=$(qvf_tool dark "$fixture_win" 130 790 270 810)
    [ "${n:-0}" -gt 100 ] || fail "the stamp copied $n dark pixels"
    echo "smoke: the stamp copied $n dark pixels from its source"

    # Selections: a polygon by clicks and a double click, its rubber band
    # on the screen; "なげ縄" by a drag; the magic wand by a click.
    choose_tool 1111 || fail "the helper could not send the polygon selection"
    local before l t r b
    before=$(qvf_tool selection "$fixture_win")
    click_points single "650 380" "950 380" "950 480"
    read -r cx cy <<<"$(to_screen 700 470)"
    xdotool mousemove "$cx" "$cy"
    sleep 0.5
    compare_with_baseline polygon-selecting 600 340 1000 520 40
    click_points double "650 480"
    local sel
    sel=$(selection_after_save "$before")
    read -r l t r b _ <<<"$sel"
    within "$l" 646 654 && within "$t" 376 384 && within "$r" 946 954 && within "$b" 476 484 ||
        fail "the polygon selection is \"$sel\""
    echo "smoke: a polygon selection by clicks ($sel)"

    # "なげ縄" takes a drag: a press, moves around the rectangle, a release.
    choose_tool 1956 || fail "the helper could not send なげ縄"
    read -r cx cy <<<"$(to_screen 80 560)"
    xdotool mousemove "$cx" "$cy"
    sleep 0.2
    xdotool mousedown 1
    local k x y px=80 py=560
    for p in "250 560" "250 660" "80 660" "80 560"; do
        read -r x y <<<"$p"
        for k in 1 2 3 4 5; do
            read -r cx cy <<<"$(to_screen $((px + (x - px) * k / 5)) $((py + (y - py) * k / 5)))"
            xdotool mousemove "$cx" "$cy"
            sleep 0.03
        done
        px=$x py=$y
    done
    xdotool mouseup 1
    sleep 0.3
    before=$sel
    sel=$(selection_after_save "$before")
    read -r l t r b _ <<<"$sel"
    within "$l" 76 84 && within "$t" 556 564 && within "$r" 246 254 && within "$b" 656 664 ||
        fail "the lasso selection is \"$sel\""
    echo "smoke: なげ縄 by a drag ($sel)"

    choose_tool 1112 || fail "the helper could not send the magic wand"
    click_points single "550 650"
    before=$sel
    sel=$(selection_after_save "$before")
    read -r l t r b _ <<<"$sel"
    within "$l" 440 452 && within "$t" 540 552 && within "$b" 748 760 && within "$r" 648 730 ||
        fail "the magic wand selected \"$sel\", not the filled square"
    echo "smoke: the magic wand selected the filled square ($sel)"
}

path_tool_checks() {
    local W=1200 H=900
    # A rectangle path by a drag; its corner moved by a drag and three
    # presses of the right arrow; another corner deleted, and back by Ctrl+Z.
    choose_tool 1144 || fail "the helper could not send the rectangle path"
    local before
    before=$(qvf_tool paths "$fixture_win")
    drag_points 850 720 1050 850
    xdotool key ctrl+s
    local paths
    paths=$(paths_after_save "$before")
    grep -q '^contour [0-9]* closed$' <<<"$paths" || fail "no closed rectangle contour: \"$paths\""
    for corner in 850,720 1050,720 1050,850 850,850; do
        grep -q "^$corner \|[0-9] $corner$" <<<"$paths" || fail "the rectangle has no corner $corner: \"$paths\""
    done
    echo "smoke: a rectangle path by a drag"

    # The paths highlighted while a path tool is current.
    compare_with_baseline paths-highlighted 830 700 1070 870 40

    # A click on nothing clears the selection the rectangle left, so the
    # press takes the one anchor.
    choose_tool 1142 || fail "the helper could not send the direct selection"
    click_points single "1150 650"
    drag_points 1050 850 1070 870 4
    for _ in 1 2 3; do
        xdotool key Right
        sleep 0.2
    done
    xdotool key ctrl+s
    before=$paths
    paths=$(paths_after_save "$before")
    grep -q '1073,870' <<<"$paths" || fail "the corner did not move to 1073,870: \"$paths\""
    grep -q '1050,850' <<<"$paths" && fail "the corner stayed at 1050,850: \"$paths\""
    for corner in 850,720 1050,720 850,850; do
        grep -q "$corner" <<<"$paths" || fail "the corner $corner moved too: \"$paths\""
    done
    echo "smoke: the direct selection moved a corner by a drag and the arrow keys"

    choose_tool 1148 || fail "the helper could not send the anchor deletion"
    click_points single "850 720"
    xdotool key ctrl+s
    local moved=$paths
    paths=$(paths_after_save "$moved")
    grep -q '850,720' <<<"$paths" && fail "the anchor at 850,720 is still there: \"$paths\""
    keys_apart ctrl+z ctrl+s
    local undone
    undone=$(paths_after_save "$paths")
    [ "$undone" = "$moved" ] || fail "Ctrl+Z did not give the anchor back: \"$undone\", not \"$moved\""
    echo "smoke: an anchor deleted by a click and given back by Ctrl+Z"

    # The brush takes the highlight away.
    local ink
    ink=$(screen_ink paths-shown 830 700 1070 870)
    [ "${ink:-0}" -gt 100 ] || fail "no path highlight on the screen ($ink pixels)"
    choose_tool 1113 || fail "the helper could not send the brush"
    sleep 0.5
    ink=$(screen_ink paths-hidden 830 700 1070 870)
    [ "${ink:-1}" -eq 0 ] || fail "the highlight stays with the brush ($ink pixels)"
    echo "smoke: the paths are highlighted with the path tools only"
}

# Saves and waits until the file on disk was replaced.
save_and_wait() {
    local file=$1 before now
    before=$(stat -c '%i %y' "$file" 2>/dev/null)
    xdotool key ctrl+s
    for _ in {1..50}; do
        now=$(stat -c '%i %y' "$file" 2>/dev/null)
        [ -n "$now" ] && [ "$now" != "$before" ] && return 0
        sleep 0.1
    done
    return 1
}

# The selection rectangle's own drag on the brush's dot at (300, 700): a
# drag selects around it, a press inside and a drag float and move it, three
# right arrows nudge it; the saved pixels show it moved (the float is a node
# of its own in the file, so they are read as the document shows them), and
# Ctrl+Z (the ring joins the nudges into the move) gives the fixture and its
# selection back. A screenshot during the drag shows the float and outline.
aid_checks() {
    local W=1200 H=900 sum0 sel0 dot cx cy n
    sum0=$(qvf_tool shown-sum "$fixture_win")
    sel0=$(qvf_tool selection "$fixture_win")
    dot=$(qvf_tool shown-dark "$fixture_win" 288 688 312 712)
    [ "${dot:-0}" -gt 0 ] || fail "no dot at (300, 700) to move"
    n=$(qvf_tool shown-dark "$fixture_win" 314 690 360 745)
    [ "${n:-1}" -eq 0 ] || fail "dark pixels where the dot goes ($n)"
    choose_tool 1109 || fail "the helper could not send the selection rectangle"
    drag_points 280 680 320 720 4
    read -r cx cy <<<"$(to_screen 300 700)"
    xdotool mousemove "$cx" "$cy"
    sleep 0.2
    xdotool mousedown 1
    for i in 1 2 3 4 5 6; do
        read -r cx cy <<<"$(to_screen $((300 + 5 * i)) $((700 + 10 * i / 3)))"
        xdotool mousemove "$cx" "$cy"
        sleep 0.05
    done
    sleep 0.3
    compare_with_baseline float-dragged 260 660 380 760 60
    xdotool mouseup 1
    sleep 0.3
    for _ in 1 2 3; do
        xdotool key Right
        sleep 0.2
    done
    save_and_wait "$fixture" || fail "the moved float was not saved"
    n=$(qvf_tool shown-dark "$fixture_win" 314 690 360 745)
    [ "${n:-0}" -gt $((dot / 2)) ] || fail "the dot did not arrive at (333, 720) ($n of $dot dark pixels)"
    n=$(qvf_tool shown-dark "$fixture_win" 288 688 312 712)
    [ "${n:-1}" -eq 0 ] || fail "the dot stayed at (300, 700) ($n dark pixels)"
    local steps=0 sum sel
    while [ $steps -lt 5 ]; do
        steps=$((steps + 1))
        xdotool key ctrl+z
        sleep 0.2
        save_and_wait "$fixture" || fail "Ctrl+Z $steps was not saved"
        sum=$(qvf_tool shown-sum "$fixture_win")
        sel=$(qvf_tool selection "$fixture_win")
        [ "$sum" = "$sum0" ] && [ "$sel" = "$sel0" ] && break
    done
    [ "$sum" = "$sum0" ] && [ "$sel" = "$sel0" ] ||
        fail "five Ctrl+Z did not give the fixture back: \"$sum\" \"$sel\", not \"$sum0\" \"$sel0\""
    echo "smoke: a selection floated, moved by a drag and the arrows, and undone in $steps steps"
}
