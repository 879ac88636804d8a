# Sourced by smoke-shell.sh: the pen box's option tab. The brush and then
# the mosaic are chosen as the tool box's buttons choose them; the tab
# shows each tool's groups (the mosaic's shot against a baseline); a click
# on the value slider changes the mosaic's size, the number beside it
# follows, and the mosaic keeps it across a change of tool. Two brush
# strokes on a white fixture, the first at the starting opacity and the
# second after the opacity slider was lowered, save as black and as a
# lighter grey. The size, the opacity, the tool (the brush, the one the
# program starts with: the option tab must look as it did at the start) and
# the brush tab are put back.
# Needs what smoke-shell.sh sets; leaves the program running.

tooloption_file() {   # what the helper is asked, the file last
    helper_ask "$@" | tr -d '\r' | iconv -f CP932 -t UTF-8
    return "${PIPESTATUS[0]}"
}

# A tab's screen rectangle (the file comes first for this one).
tooloption_tab_rect() {   # index
    helper_ask tab @file 1005 "$1" | tr -d '\r'
    return "${PIPESTATUS[0]}"
}

tooloption_tool() { tooloption_file tool "$1" >/dev/null || fail "the tool $1 was not chosen"; sleep 0.2; }

# A panel control: its screen rectangle, or its text.
tooloption_rect() { tooloption_file panel "$1" | head -1; }
tooloption_text() { tooloption_file panel "$1" | sed -n 2p; }

tooloption_click() {   # screen x y
    xdotool windowraise "$tooloption_panel"
    sleep 0.3
    click_at "$1" "$2"
}

tooloption_tab() {   # tab index of the pen box
    local l t r b
    read -r l t r b <<<"$(tooloption_tab_rect "$1")"
    [ -n "$b" ] || fail "the pen box has no tab $1"
    tooloption_click "$(((l + r) / 2))" "$(((t + b) / 2))"
}

# The pen box (its tabs and the page below them) cut out of a shot of the
# panel.
tooloption_shot() {   # name
    local top t
    top=$(xwininfo -id "$tooloption_panel" | awk '/Absolute upper-left Y:/ {print $NF}')
    read -r _ t _ _ <<<"$(tooloption_tab_rect 0)"
    [ -n "$t" ] && [ -n "$top" ] || fail "the pen box's place is not known"
    xdotool windowraise "$tooloption_panel"
    xdotool mousemove 1000 740
    sleep 0.4
    import -display ":$display" -window "$tooloption_panel" "$out/tooloption-panel.png" >/dev/null 2>&1 ||
        fail "no shot of the command panel"
    convert "$out/tooloption-panel.png" -crop "x130+0+$((t - top))" +repage "$out/$1.png" ||
        fail "cannot cut the pen box out"
}

# A click on a slider at $2 of its width; echoes the text $3.
tooloption_slide_at() {   # slider fraction text
    local l t r b
    local before now
    read -r l t r b <<<"$(tooloption_rect "$1")"
    [ -n "$b" ] || fail "no slider $1"
    before=$(tooloption_text "$3")
    tooloption_click "$(awk -v l="$l" -v r="$r" -v f="$2" 'BEGIN { printf "%d", l + f * (r - l) }')" "$(((t + b) / 2))"
    # The question is a sent message, which can overtake the click still
    # queued on a loaded machine: every click here changes the number.
    for _ in {1..50}; do
        now=$(tooloption_text "$3")
        [ "$now" != "$before" ] && break
        sleep 0.1
    done
    echo "$now"
}

# The value slider; echoes the size shown.
tooloption_slide() { tooloption_slide_at 1262 "$1" 1282; }

# A horizontal drag across the fixture at image row $1 (the panel hidden,
# so that it covers nothing).
tooloption_stroke() {
    local x cx cy
    read -r cx cy <<<"$(to_screen 60 "$1")"
    xdotool mousemove "$cx" "$cy" mousedown 1
    for x in $(seq 80 20 340); do
        read -r cx cy <<<"$(to_screen "$x" "$1")"
        xdotool mousemove "$cx" "$cy"
        sleep 0.03
    done
    xdotool mouseup 1
    sleep 0.3
}

tooloption_strokes() {
    local doc="$out/tooloption.qvf" W=400 H=300 original doc_win
    open_fixture_alone "$doc" $W $H "the option page's strokes"
    doc_win=$fixture_doc_win original=$fixture_sum
    # Black on white whatever an earlier part chose.
    local l t r b
    read -r l t r b <<<"$(tooloption_rect 1108)"
    [ -n "$b" ] || fail "no black-and-white button"
    tooloption_click "$(((l + r) / 2))" "$(((t + b) / 2))"
    tooloption_tool 1113
    [ "$(tooloption_text 1264)" = 100 ] || fail "the brush does not start at opacity 100"

    cmdpanel_to "$tooloption_panel" hidden
    local rx ry bx by
    fixture_corners "$out/tooloption-doc.png"
    tooloption_stroke 100

    cmdpanel_to "$tooloption_panel" shown
    local opacity
    opacity=$(tooloption_slide_at 1266 0.25 1264)
    [ "$opacity" -ge 15 ] 2>/dev/null && [ "$opacity" -le 40 ] ||
        fail "a click at a quarter of the opacity slider gave \"$opacity\""
    cmdpanel_to "$tooloption_panel" hidden
    tooloption_stroke 200

    save_until_changed "$doc_win" "$original" "the strokes"
    local full_dark full_ink low_dark low_ink
    full_dark=$(qvf_tool dark "$doc_win" 90 90 310 110)
    full_ink=$(qvf_tool ink "$doc_win" 90 90 310 110)
    low_dark=$(qvf_tool dark "$doc_win" 90 190 310 210)
    low_ink=$(qvf_tool ink "$doc_win" 90 190 310 210)
    [ "${full_dark:-0}" -gt 100 ] || fail "the stroke at opacity 100 left $full_dark dark pixels"
    [ "${low_ink:-0}" -gt 100 ] || fail "the stroke at opacity $opacity painted $low_ink pixels"
    [ "${low_dark:-1}" -eq 0 ] || fail "the stroke at opacity $opacity is as dark as at 100 ($low_dark pixels)"
    echo "smoke-shell: strokes at opacity 100 ($full_dark dark of $full_ink) and $opacity ($low_ink grey)"

    # The opacity put back, the fixture closed.
    cmdpanel_to "$tooloption_panel" shown
    # The thumb dragged past the slider's right end.
    local y x
    read -r l t r b <<<"$(tooloption_rect 1266)"
    [ -n "$b" ] || fail "no opacity slider"
    y=$(((t + b) / 2))
    xdotool windowraise "$tooloption_panel"
    sleep 0.3
    xdotool mousemove "$(awk -v l="$l" -v r="$r" 'BEGIN { printf "%d", l + 0.25 * (r - l) }')" "$y" mousedown 1
    for x in $(seq $((l + (r - l) / 4)) 10 $((r + 30))); do
        xdotool mousemove "$x" "$y"
        sleep 0.03
    done
    xdotool mouseup 1
    for _ in {1..50}; do
        sleep 0.1
        opacity=$(tooloption_text 1264)
        [ "$opacity" = 100 ] && break
    done
    [ "$opacity" = 100 ] || fail "the opacity did not go back to 100 (\"$opacity\")"
    main_keys ctrl+w
    sleep 1
}

tooloption_checks() {
    local was
    cmdpanel_find tooloption_panel "" was shown

    tooloption_tab 1
    tooloption_shot tooloption-start
    tooloption_tool 1113
    [ "$(tooloption_text 1283)" = "ﾍﾟﾝｽﾃｯﾌﾟ：" ] || fail "the brush's option page has no pen step"
    [ "$(tooloption_text 1264)" = "100" ] || fail "the brush's opacity does not read 100"
    tooloption_tool 1138
    [ "$(tooloption_text 1283)" = "大きさ：" ] || fail "the mosaic's option page has no size"
    [ "$(tooloption_text 1282)" = 8 ] || fail "the mosaic's size reads \"$(tooloption_text 1282)\", not 8"
    tooloption_shot tooloption-mosaic
    # The greyed fields below the slider keep what an earlier tool showed
    # (an earlier part's image hose): the mosaic's own controls are compared.
    convert "$out/tooloption-mosaic.png" -fill gray -draw "rectangle 0,68 271,129" "$out/tooloption-mosaic-own.png"
    match_baseline "$out/tooloption-mosaic-own.png" tooloption-mosaic

    local size
    size=$(tooloption_slide 0.75)
    [ "$size" = 16 ] || fail "a click at three quarters of the mosaic's slider gave size \"$size\", not 16"
    tooloption_shot tooloption-mosaic-16
    [ "$(compare -metric AE "$out/tooloption-mosaic.png" "$out/tooloption-mosaic-16.png" null: 2>&1)" != 0 ] ||
        fail "the mosaic's slider looks the same at size 16"
    tooloption_tool 1113
    [ "$(tooloption_text 1283)" = "ﾍﾟﾝｽﾃｯﾌﾟ：" ] || fail "the brush's option page did not come back"
    tooloption_tool 1138
    [ "$(tooloption_text 1282)" = 16 ] || fail "the mosaic did not keep its size 16 across a change of tool"
    size=$(tooloption_slide 0.4)
    [ "$size" = 8 ] || fail "the mosaic's size did not go back to 8 (\"$size\")"

    tooloption_strokes

    # As found: the brush, the brush tab, the panel.
    tooloption_tool 1113
    tooloption_shot tooloption-end
    # The edit's caret may blink in either shot.
    local differ
    differ=$(compare -metric AE -fuzz 10% "$out/tooloption-start.png" "$out/tooloption-end.png" null: 2>&1)
    [ "${differ%% *}" -le 20 ] 2>/dev/null ||
        fail "the option tab differs from the start in $differ pixels after the brush was chosen again"
    tooloption_tab 0
    xdotool mousemove 1000 700
    cmdpanel_to "$tooloption_panel" "$was"
}
