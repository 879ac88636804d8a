# Sourced by smoke-shell.sh: the tool box used with the mouse, and what of
# it survives a restart. Tools are chosen by clicks on the box's buttons and
# on the items of its drop-down lists, and a group button is dropped on a
# slot; on a white fixture they draw a red
# rectangle (colour from the eyedropper), a black one after the
# black-and-white button, a white one inside it from the background swatch,
# a black rectangle with a hole made by the eraser in its rectangle form, a
# line, a brush stroke at a lowered opacity and a brush stroke across an
# ellipse selection that paints nothing outside it; the saved pixels show
# each. Then four rows are chosen in the customisation dialog (the brush box
# shows), the program ends and starts again, and the checked tool, the
# slots, the lists, the swatches, the eraser's and the brush's options and
# the four rows are back. Three rows, the slot, the lists, the swatch, the
# options and the brush are put back for the parts after this one.
# Needs what smoke-shell.sh sets; ends and starts the program.

toolstate_file() {   # what the helper is asked, the file last
    helper_ask "$@" | tr -d '\r' | iconv -f CP932 -t UTF-8
    return "${PIPESTATUS[0]}"
}

# A panel control: its screen rectangle, its text, its check state.
toolstate_rect() { toolstate_file panel "$1" | head -1; }
toolstate_text() { toolstate_file panel "$1" | sed -n 2p; }
toolstate_check() { toolstate_file panel "$1" | sed -n 's/^check //p'; }

toolstate_panel_find() { cmdpanel_find toolstate_panel; }

# A click on the panel control $1, $2 and $3 pixels in from its left and top
# (its middle without them; negative from the right and bottom).
toolstate_click() {   # id [dx dy]
    local l t r b x y
    read -r l t r b <<<"$(toolstate_rect "$1")"
    [ -n "$b" ] || fail "no panel control $1 on the screen"
    x=$(((l + r) / 2))
    y=$(((t + b) / 2))
    if [ $# -ge 3 ]; then
        x=$(($2 >= 0 ? l + $2 : r + $2))
        y=$(($3 >= 0 ? t + $3 : b + $3))
    fi
    xdotool windowraise "$toolstate_panel"
    sleep 0.3
    click_at "$x" "$y"
}

# Waits until the panel control $1 reads $2 (the helper's question, a sent
# message, is answered before a click still queued on a loaded machine).
toolstate_wait_text() {   # id text
    for _ in {1..30}; do
        [ "$(toolstate_text "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

# A tool button clicked; it must be checked after.
toolstate_tool() {   # id
    toolstate_click "$1"
    for _ in {1..30}; do
        [ "$(toolstate_check "$1")" = 1 ] && return 0
        sleep 0.1
    done
    fail "the tool button $1 is not checked after a click on it"
}

# Item $2 of the drop-down list $1 (of the panel, or of the dialog when $3
# says so) chosen by two clicks; echoes the list's text after.
toolstate_list_item() {   # id index [dialog]
    local l t r b
    if [ "${3:-}" = dialog ]; then
        read -r l t r b <<<"$(helper_read window "$1")"
        [ -n "$b" ] || fail "no list $1 in the dialog"
        click_at "$(((l + r) / 2))" "$(((t + b) / 2))"
    else
        toolstate_click "$1"
    fi
    for _ in {1..20}; do
        read -r l t r b <<<"$(helper_read dropped "$2")"
        [ -n "$b" ] && break
        sleep 0.1
    done
    [ -n "$b" ] || fail "the list $1 did not drop down with an item $2"
    click_at "$(((l + r) / 2))" "$(((t + b) / 2))"
    # Closed once the click has been taken.
    for _ in {1..30}; do
        [ -z "$(helper_read dropped 0)" ] && break
        sleep 0.1
    done
    [ "${3:-}" = dialog ] || toolstate_text "$1"
}

# A group button dragged onto a slot button (the slot takes its icon).
toolstate_drop() {   # group slot
    local l t r b x y
    read -r l t r b <<<"$(toolstate_rect "$1")"
    read -r x y _ _ <<<"$(toolstate_rect "$2")"
    [ -n "$b" ] && [ -n "$y" ] || fail "no button $1 or $2"
    xdotool windowraise "$toolstate_panel"
    sleep 0.3
    xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2))
    sleep 0.2
    xdotool mousedown 1
    xdotool mousemove $(((l + r) / 2 + 2)) $(((t + b) / 2 + 2))
    sleep 0.1
    xdotool mousemove $((x + 11)) $((y + 11))
    sleep 0.2
    xdotool mouseup 1
    sleep 0.4
}

# The pen box's tab whose text is $1 (the option page's tab moves with the
# number of rows).
toolstate_tab() {   # index
    local l t r b
    read -r l t r b <<<"$(helper_read tab 1005 "$1")"
    [ -n "$b" ] || fail "the pen box has no tab $1"
    xdotool windowraise "$toolstate_panel"
    sleep 0.3
    click_at "$(((l + r) / 2))" "$(((t + b) / 2))"
}
toolstate_tab_count() {
    local n=0
    while [ -n "$(helper_read tab 1005 "$n")" ]; do n=$((n + 1)); done
    echo "$n"
}

# A drag over the fixture (image points, the panel hidden so that it covers
# nothing) through the points given, in steps of about 10 image pixels.
toolstate_drag() {   # x0 y0 x1 y1 [x y ...]
    cmdpanel_to "$toolstate_panel" hidden
    local cx cy px py
    read -r cx cy <<<"$(to_screen "$1" "$2")"
    xdotool mousemove "$cx" "$cy"
    sleep 0.2
    xdotool mousedown 1
    px=$1
    py=$2
    shift 2
    # The steps go to one start of xdotool, 50 ms apart: a start of a
    # process a step took a tenth of a second on a loaded machine.
    local steps=()
    while [ $# -ge 2 ]; do
        local n i
        n=$(((${1} - px) / 10))
        [ "${n#-}" -lt $(((${2} - py) / 10)) ] && n=$(((${2} - py) / 10))
        n=${n#-}
        [ "$n" -ge 1 ] || n=1
        for ((i = 1; i <= n; i++)); do
            read -r cx cy <<<"$(to_screen $((px + (${1} - px) * i / n)) $((py + (${2} - py) * i / n)))"
            steps+=(mousemove "$cx" "$cy" sleep 0.05)
        done
        px=$1
        py=$2
        shift 2
    done
    xdotool "${steps[@]}" sleep 0.1 mouseup 1
    sleep 0.4
    cmdpanel_to "$toolstate_panel" shown
}

# The screen rectangle x y w h cut out of a shot of the panel into $5. A
# layout change reaches the display after the program's own windows: the
# panel's place is read until it holds still and holds the rectangle.
toolstate_panel_cut() {   # x y w h file
    local pl pt pw ph before="" now="" i
    for i in {1..50}; do
        now=$(xwininfo -id "$toolstate_panel" |
            awk '/Absolute upper-left X:/ {x=$NF} /Absolute upper-left Y:/ {y=$NF} /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
        read -r pl pt pw ph <<<"$now"
        if [ "$now" = "$before" ] && [ -n "$ph" ] && [ "$1" -ge "$pl" ] && [ "$2" -ge "$pt" ] &&
            [ $(($1 + $3)) -le $((pl + pw)) ] && [ $(($2 + $4)) -le $((pt + ph)) ]; then
            break
        fi
        before=$now
        sleep 0.2
    done
    [ "$now" = "$before" ] || fail "the command panel did not hold still ($now)"
    xdotool windowraise "$toolstate_panel"
    xdotool mousemove 1000 740
    sleep 0.5
    import -display ":$display" -window "$toolstate_panel" "$out/toolstate-panel.png" >/dev/null 2>&1 ||
        fail "no shot of the command panel"
    convert "$out/toolstate-panel.png" -crop "$3x$4+$(($1 - pl))+$(($2 - pt))" +repage "$5" ||
        fail "cannot cut $(basename "$5") out of the command panel"
}

# The part of the panel that is the tool box, from its first shortcut
# button to its last path button.
toolstate_box_shot() {   # name
    local left top l t r b
    read -r left top _ _ <<<"$(toolstate_rect 1101)"
    read -r _ _ r b <<<"$(toolstate_rect 1099)"
    read -r _ _ r _ <<<"$(toolstate_rect 1132)"
    [ -n "$b" ] && [ -n "$left" ] || fail "the tool box's place is not known"
    # The tone box shows what an earlier part left as the tone source.
    local tl tt tr tb
    read -r tl tt tr tb <<<"$(toolstate_rect 1132)"
    [ -n "$tb" ] || fail "no tone box"
    toolstate_panel_cut $((left - 2)) $((top - 2)) $((r - left + 3)) $((b - top + 3)) "$out/$1.png"
    convert "$out/$1.png" -fill gray -draw "rectangle $((tl - left + 2)),$((tt - top + 2)),$((tr - left + 2)),$((tb - top + 2))" \
        "$out/$1.png" || fail "cannot grey the tone box"
}

# The option page (from its operation list's place) cut out of a shot of
# the panel and compared with its baseline.
toolstate_page_shot() {   # name
    local l t
    read -r l t _ _ <<<"$(toolstate_rect 1270)"
    [ -n "$t" ] || fail "the option page's place is not known"
    toolstate_panel_cut $((l - 30)) $((t - 2)) 263 110 "$out/$1.png"
    match_baseline "$out/$1.png" "$1"
}

# The option page in the pen box: its tab chosen, then the tool.
toolstate_option_tab() {
    local n i
    n=$(toolstate_tab_count)
    # Three rows: "ﾌﾞﾗｼ" then "ｵﾌﾟｼｮﾝ"; four rows: "ｵﾌﾟｼｮﾝ" first.
    case $n in
    5) i=1 ;;
    4) i=0 ;;
    *) fail "the pen box has $n tabs" ;;
    esac
    toolstate_tab "$i"
    for _ in {1..30}; do
        [ -n "$(toolstate_rect 1270)" ] && return 0
        sleep 0.1
    done
    fail "the option page did not show"
}

toolstate_draw() {
    local doc="$out/toolstate.qvf" W=400 H=300 original doc_win
    open_fixture_alone "$doc" $W $H "the tool box's drawings"
    doc_win=$fixture_doc_win original=$fixture_sum
    cmdpanel_to "$toolstate_panel" hidden
    local rx ry bx by
    fixture_corners "$out/toolstate-doc.png"
    cmdpanel_to "$toolstate_panel" shown
    toolstate_option_tab

    # The drawing colour in the foreground swatch (a click where the
    # background swatch does not cover it), then red from the marker.
    toolstate_click 1130 5 5
    toolstate_tool 1115
    toolstate_drag 8 8 8 9
    local text
    text=$(toolstate_list_item 1097 6)
    [ "$text" = "図形ﾂｰﾙ：四角形ﾌｨﾙ" ] || fail "the shape list shows \"$text\" after its rectangle fill was clicked"
    [ "$(toolstate_check 1094)" = 1 ] || fail "the shape group's button is not checked after a choice in its list"
    toolstate_drag 30 230 130 280
    # Black and white: the rectangle is black.
    toolstate_click 1108
    toolstate_tool 1094
    toolstate_drag 150 230 250 280
    # The background swatch holds the drawing colour: white inside it.
    toolstate_click 1131 -5 -5
    toolstate_drag 190 240 230 270
    toolstate_click 1130 5 5

    # A black rectangle and the eraser's rectangle inside it.
    toolstate_drag 30 30 130 110
    toolstate_tool 1127
    text=$(toolstate_list_item 1270 1)
    [ "$text" = "四角形" ] || fail "the eraser's operation list shows \"$text\", not its rectangle"
    toolstate_drag 60 50 100 90

    # A line.
    text=$(toolstate_list_item 1097 0)
    [ "$text" = "図形ﾂｰﾙ：ﾗｲﾝ" ] || fail "the shape list shows \"$text\" after its line was clicked"
    toolstate_drag 30 160 370 160

    # The brush at a lowered opacity.
    toolstate_tool 1113
    local l t r b
    read -r l t r b <<<"$(toolstate_rect 1266)"
    [ -n "$b" ] || fail "no opacity slider"
    toolstate_click 1266 $(((r - l) / 4)) $(((b - t) / 2))
    for _ in {1..30}; do
        toolstate_opacity=$(toolstate_text 1264)
        [ "$toolstate_opacity" != 100 ] && break
        sleep 0.1
    done
    [ "$toolstate_opacity" -ge 15 ] 2>/dev/null && [ "$toolstate_opacity" -le 40 ] ||
        fail "a click at a quarter of the opacity slider gave \"$toolstate_opacity\""
    toolstate_drag 40 200 360 200

    # An ellipse selection, then the brush across it.
    text=$(toolstate_list_item 1096 2)
    [ "$text" = "選択ﾂｰﾙ：楕円" ] || fail "the selection list shows \"$text\" after its ellipse was clicked"
    toolstate_drag 160 20 360 120
    toolstate_tool 1113
    toolstate_drag 140 70 390 70

    save_until_changed "$doc_win" "$original" "the drawings"

    # Each result in the saved pixels (as shown on white): "what dark ink"
    # with - for a count that must be 0 and + for one above 100.
    local name x0 y0 x1 y1 want dark ink
    while read -r name x0 y0 x1 y1 want; do
        dark=$(qvf_tool shown-dark "$doc_win" "$x0" "$y0" "$x1" "$y1" </dev/null)
        ink=$(qvf_tool shown-ink "$doc_win" "$x0" "$y0" "$x1" "$y1" </dev/null)
        case $want in
        dark) [ "${dark:-0}" -gt 100 ] || fail "the $name has $dark dark pixels (of $ink painted)" ;;
        light) [ "${ink:-0}" -gt 100 ] && [ "${dark:-1}" -eq 0 ] ||
            fail "the $name has $ink painted and $dark dark pixels, not a light colour" ;;
        white) [ "${ink:-1}" -eq 0 ] || fail "the $name has $ink painted pixels" ;;
        *) fail "no check \"$want\" for the $name" ;;
        esac
        echo "smoke-shell: toolstate $name: $dark dark, $ink painted"
    done <<'EOF'
red-rectangle 35 235 125 275 light
black-rectangle 155 235 185 275 dark
white-in-black 195 245 225 265 white
rectangle-fill 35 35 125 45 dark
erased-rectangle 65 55 95 85 white
line 40 150 360 170 dark
low-opacity-stroke 40 190 360 210 light
stroke-in-ellipse 200 60 320 80 light
left-of-ellipse 135 55 158 85 white
right-of-ellipse 362 55 395 85 white
EOF
    main_keys ctrl+w
    sleep 1
}

# The customisation dialog: $1 rows (item 0, 1 or 2 of the row-count list).
toolstate_rows() {   # item text
    open_dialog 34891 "ﾂｰﾙﾎﾞｯｸｽ"
    toolstate_list_item 1759 "$1" dialog
    sleep 0.3
    local rows
    rows=$(dialog_item_text "ﾂｰﾙﾎﾞｯｸｽ" 1759)
    [ "$rows" = "$2" ] || fail "the row-count list shows \"$rows\", not \"$2\""
    if [ "$1" = 1 ]; then
        local l t r b
        read -r l t r b <<<"$(toolstate_file item "ﾂｰﾙﾎﾞｯｸｽ" 0 rect)"
        [ -n "$b" ] || fail "the customisation dialog's place is not known"
        xdotool mousemove 1000 740
        sleep 0.3
        shot toolstate-dialog
        convert "$out/smoke-toolstate-dialog.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage \
            "$out/toolstate-dialog.png" || fail "cannot cut the customisation dialog out"
        match_baseline "$out/toolstate-dialog.png" toolstate-dialog
    fi
    dialog_key Return
    window_gone ﾂｰﾙﾎﾞｯｸｽ 50 || true
    sleep 0.5
}

# Four rows: the pen box has four tabs and the brush page stands in its
# own box above it.
toolstate_four_rows() {
    local n bt tt
    n=$(toolstate_tab_count)
    [ "$n" = 4 ] || fail "$1: the pen box has $n tabs, not four"
    read -r _ bt _ _ <<<"$(toolstate_rect 1212)"
    read -r _ tt _ _ <<<"$(helper_read tab 1005 0)"
    [ -n "$bt" ] || fail "$1: the brush box does not show"
    [ "$bt" -lt "$tt" ] || fail "$1: the brush page is not above the pen box ($bt, $tt)"
}

toolstate_checks() {
    toolstate_panel_find
    local was=hidden
    cmdpanel_shown "$toolstate_panel" && was=shown
    cmdpanel_to "$toolstate_panel" shown

    toolstate_draw

    # Left for the restart: the image hose in the text tool's slot, the
    # shape group's rectangle fill checked, the background swatch active,
    # the eraser's rectangle, the lowered opacity.
    local text
    toolstate_drop 1095 1128
    [ "$(toolstate_check 1128)" = 0 ] || fail "a drop on the unchecked slot 1128 checked it"
    toolstate_tool 1128
    text=$(toolstate_text 1270)
    # The image hose's own operations (an earlier part may have chosen one).
    case $text in
    標準 | 分割 | 上→下 | 下→上 | 左→右 | 右→左 | 放射状) ;;
    *) fail "the slot 1128 after a drop of the image hose gives the operation \"$text\"" ;;
    esac
    text=$(toolstate_list_item 1097 6)
    [ "$text" = "図形ﾂｰﾙ：四角形ﾌｨﾙ" ] || fail "the shape list did not take its rectangle fill again"
    toolstate_click 1131 -5 -5
    toolstate_rows 1 "4段"
    toolstate_four_rows "after the dialog"
    toolstate_box_shot toolstate-box-before

    end_program discard
    start_program "$out/s.png"
    toolstate_panel_find
    cmdpanel_to "$toolstate_panel" shown
    [ "$(toolstate_check 1094)" = 1 ] || fail "after a restart the shape group's button is not checked"
    [ "$(toolstate_check 1113)" = 0 ] || fail "after a restart the brush slot is checked"
    [ "$(toolstate_text 1097)" = "図形ﾂｰﾙ：四角形ﾌｨﾙ" ] || fail "after a restart the shape list shows \"$(toolstate_text 1097)\""
    [ "$(toolstate_text 1096)" = "選択ﾂｰﾙ：楕円" ] || fail "after a restart the selection list shows \"$(toolstate_text 1096)\""
    toolstate_four_rows "after a restart"
    toolstate_box_shot toolstate-box-after
    local differ
    differ=$(compare -metric AE -fuzz 10% "$out/toolstate-box-before.png" "$out/toolstate-box-after.png" null: 2>&1)
    [ "${differ%% *}" -le 20 ] 2>/dev/null || fail "the tool box differs in $differ pixels after a restart"
    match_baseline "$out/toolstate-box-after.png" toolstate-box
    toolstate_option_tab
    toolstate_page_shot toolstate-page-1116
    toolstate_tool 1127
    text=$(toolstate_text 1270)
    [ "$text" = "四角形" ] || fail "after a restart the eraser's operation list shows \"$text\""
    toolstate_page_shot toolstate-page-1127
    toolstate_tool 1113
    text=$(toolstate_text 1264)
    [ "$text" = "$toolstate_opacity" ] || fail "after a restart the brush's opacity reads \"$text\", not $toolstate_opacity"

    # Put back: the eraser's brush form, opacity 100, the foreground swatch,
    # three rows, the lists' first choices and the brush.
    toolstate_tool 1127
    text=$(toolstate_list_item 1270 0)
    [ "$text" = "ﾌﾞﾗｼ" ] || fail "the eraser's operation list did not go back to the brush form"
    toolstate_tool 1113
    local l t r b y x
    read -r l t r b <<<"$(toolstate_rect 1266)"
    y=$(((t + b) / 2))
    xdotool windowraise "$toolstate_panel"
    sleep 0.3
    xdotool mousemove $((l + (r - l) / 4)) "$y" mousedown 1
    for x in $(seq $((l + (r - l) / 4)) 10 $((r + 30))); do
        xdotool mousemove "$x" "$y"
        sleep 0.03
    done
    xdotool mouseup 1
    sleep 0.4
    toolstate_wait_text 1264 100 || fail "the opacity did not go back to 100 (\"$(toolstate_text 1264)\")"
    toolstate_click 1130 5 5
    toolstate_rows 0 "3段"
    [ "$(toolstate_tab_count)" = 5 ] || fail "three rows did not give the pen box its five tabs back"
    toolstate_list_item 1096 1 >/dev/null
    toolstate_list_item 1097 0 >/dev/null
    # The text tool back in its slot, through the pen group.
    text=$(toolstate_list_item 1098 4)
    [ "$text" = "ﾍﾟﾝﾂｰﾙ：文字" ] || fail "the pen list shows \"$text\" after its text tool was clicked"
    toolstate_drop 1095 1128
    text=$(toolstate_list_item 1098 12)
    [ "$text" = "ﾍﾟﾝﾂｰﾙ：ｲﾒｰｼﾞﾎｰｽ" ] || fail "the pen list did not go back to the image hose"
    toolstate_tool 1113
    toolstate_tab 0
    xdotool mousemove 1000 700
    cmdpanel_to "$toolstate_panel" "$was"
}
