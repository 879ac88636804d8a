# Sourced by smoke-shell.sh: the pen box's option tab. The brush and then
# the mosaic are chosen as the tool box's buttons choose them; the tab
# shows each tool's groups (the mosaic's shot against a baseline); a click
# on the value slider changes the mosaic's size, the number beside it
# follows, and the mosaic keeps it across a change of tool. The size, the
# tool (the brush, the one the program starts with: the option tab must
# look as it did at the start) and the brush tab are put back.
# Needs what smoke-shell.sh sets; leaves the program running.

tooloption_helper() { bash "$winerun" explorer "$desktop" "$(winpath "$helper")" "$@"; }

tooloption_file() {   # what the helper is asked, the file last
    rm -f "$out/tooloption.txt"
    tooloption_helper "$@" "$(winpath "$out")\\tooloption.txt" || return 1
    for _ in $(seq 40); do [ -f "$out/tooloption.txt" ] && break; sleep 0.05; done
    [ -f "$out/tooloption.txt" ] && tr -d '\r' <"$out/tooloption.txt" | iconv -f CP932 -t UTF-8
}

# A tab's screen rectangle (the file comes first for this one).
tooloption_tab_rect() {   # index
    rm -f "$out/tooloption.txt"
    tooloption_helper tab "$(winpath "$out")\\tooloption.txt" 1005 "$1" || return 1
    for _ in $(seq 40); do [ -f "$out/tooloption.txt" ] && break; sleep 0.05; done
    [ -f "$out/tooloption.txt" ] && tr -d '\r' <"$out/tooloption.txt"
}

tooloption_tool() { tooloption_file tool "$1" >/dev/null || fail "the tool $1 was not chosen"; sleep 0.2; }

# A panel control: its screen rectangle, or its text.
tooloption_rect() { tooloption_file panel "$1" | head -1; }
tooloption_text() { tooloption_file panel "$1" | sed -n 2p; }

tooloption_panel_shown() { xwininfo -id "$tooloption_panel" | grep -q 'Map State: IsViewable'; }

# View > Tool box (33544) toggles the command panel.
tooloption_panel_to() {   # shown or hidden
    local now i
    for i in $(seq 50); do
        now=hidden
        tooloption_panel_shown && now=shown
        [ "$now" = "$1" ] && return 0
        [ "$i" = 1 ] && tooloption_helper command 33544
        sleep 0.1
    done
    fail "the command panel is not $1"
}

tooloption_click() {   # screen x y
    xdotool windowraise "$tooloption_panel"
    sleep 0.3
    xdotool mousemove "$1" "$2"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
    sleep 0.4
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

# A click on the value slider at $1 of its width; echoes the size shown.
tooloption_slide() {
    local l t r b
    read -r l t r b <<<"$(tooloption_rect 1262)"
    [ -n "$b" ] || fail "no value slider"
    tooloption_click "$(awk -v l="$l" -v r="$r" -v f="$1" 'BEGIN { printf "%d", l + f * (r - l) }')" "$(((t + b) / 2))"
    tooloption_text 1282
}

tooloption_checks() {
    tooloption_panel=$(xdotool search --name '^CmdPanel$' 2>/dev/null | head -1)
    [ -n "$tooloption_panel" ] || fail "no command panel"
    local was=hidden
    tooloption_panel_shown && was=shown
    tooloption_panel_to shown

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
    tooloption_panel_to "$was"
}
