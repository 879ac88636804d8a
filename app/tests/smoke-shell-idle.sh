# Sourced by smoke-shell.sh: the program goes idle again after work. On a
# white fixture document each family of tools is used once (a brush stroke,
# the clone stamp, the smudge, the path pen, the text tool, the gradation
# with its drag, a rectangle selection whose outline moves while it is
# shown), then the levels dialog, a filter with a dialog and the settings
# dialog; every document is closed and the program's processor time is read
# while nothing happens. It must stay at 2 % of one core at most, and it
# must not grow over five such rounds (work started and never ended would
# add up round by round); the later rounds repeat a stroke, a selection and
# the filter only, and each reads 10 s rather than 30 (the same 2 %), so
# that the part costs the run about three minutes. Before them, a round
# with a document open, one with a selection shown, two with the whole
# of a large picture selected, slanted and drawn outlines, a tool waiting
# and a filter dialog open, each with its bound; after them, the undo
# book's and the layer book's tabs shown with no document.
# The figure is the processor time of the program's process (user and
# system, from /proc), not a wall time: a loaded machine makes the read
# window longer, not the ticks in it. Wine's server is logged beside it.
# Needs what smoke-shell.sh sets; leaves the program running on the run's
# image.

# The grid part's switch of View > ｸﾞﾘｯﾄﾞ, also when that part does not run.
declare -F grid_toggle >/dev/null || source "$here/smoke-shell-grid.sh"

# The Unix process of the program started for this run (its folder is the
# run's own copy); its id into idle_pid.
idle_find_program() {
    local p cmd
    idle_pid=""
    for p in /proc/[0-9]*; do
        cmd=""
        IFS= read -r -d '' cmd 2>/dev/null <"$p/cmdline"
        [[ $cmd == *Tarvelin.exe* ]] || continue
        # Only a process started from the run's own program folder.
        tr '\0' '\n' <"$p/cmdline" 2>/dev/null | grep -qF "$(basename "$(dirname "$program")")" || continue
        grep -qzx "WINEPREFIX=$TV_WINEPREFIX" "$p/environ" 2>/dev/null || continue
        idle_pid=${p#/proc/}
        return 0
    done
    return 1
}

# Wine's server of the run's prefix into idle_server (empty when not found).
idle_find_server() {
    local p comm
    idle_server=""
    for p in /proc/[0-9]*; do
        comm=""
        read -r comm 2>/dev/null <"$p/comm"
        [[ $comm == wineserver* ]] || continue
        grep -qzx "WINEPREFIX=$TV_WINEPREFIX" "$p/environ" 2>/dev/null || continue
        idle_server=${p#/proc/}
        return 0
    done
}

# The processor ticks (user and system) of process $2 so far into the
# variable named $1; empty when it has gone.
idle_ticks_to() {   # variable pid
    local stat rest f
    printf -v "$1" %s ""
    IFS= read -r stat 2>/dev/null <"/proc/$2/stat" || return 1
    # The name in brackets may hold spaces: the fields after it.
    rest=${stat##*) }
    read -r -a f <<<"$rest"
    printf -v "$1" %d $((f[11] + f[12]))
}

# The program's (and Wine's server's) ticks over $1 seconds with nothing
# happening, into idle_program_ticks and idle_server_ticks. The pointer
# rests at ($2, $3), by default away from every window of the program.
idle_read() {   # seconds [x y]
    local p0 p1 s0="" s1=""
    idle_find_program || fail "the program's process was not found"
    idle_find_server
    xdotool mousemove "${2:-1270}" "${3:-1010}"
    sleep 1
    idle_ticks_to p0 "$idle_pid"
    [ -n "$idle_server" ] && idle_ticks_to s0 "$idle_server"
    sleep "$1"
    idle_ticks_to p1 "$idle_pid"
    [ -n "$idle_server" ] && idle_ticks_to s1 "$idle_server"
    [ -n "$p0" ] && [ -n "$p1" ] || fail "the program's processor time could not be read"
    idle_program_ticks=$((p1 - p0))
    idle_server_ticks=""
    [ -n "$s0" ] && [ -n "$s1" ] && idle_server_ticks=$((s1 - s0))
}

idle_titles() { helper_ask titles | tr -d '\r'; }

# A drag between image points in $5 steps (10).
idle_drag() {   # x0 y0 x1 y1 [steps]
    local cx cy i steps=${5:-10}
    read -r cx cy <<<"$(to_screen "$1" "$2")"
    xdotool mousemove "$cx" "$cy"
    sleep 0.2
    xdotool mousedown 1
    for ((i = 1; i <= steps; i++)); do
        read -r cx cy <<<"$(to_screen $(($1 + ($3 - $1) * i / steps)) $(($2 + ($4 - $2) * i / steps)))"
        xdotool mousemove "$cx" "$cy"
        sleep 0.03
    done
    xdotool mouseup 1
    sleep 0.3
}

idle_click() {   # x y
    local cx cy
    read -r cx cy <<<"$(to_screen "$1" "$2")"
    xdotool mousemove "$cx" "$cy"
    sleep 0.2
    xdotool click 1
    sleep 0.3
}

idle_tool() { helper_ask tool "$1" >/dev/null || fail "the helper could not choose the tool $1"; }

# A dialog opened by command $1 and titled $2, closed by OK.
idle_dialog_ok() {   # command title
    open_dialog "$1" "$2"
    dialog_key Return
    window_gone "$2" 100 || fail "the dialog \"$2\" stayed open"
    wait_menubar_enabled
}

# The gradation: "次へ" and "完了" (one button), then the drag it waits for.
idle_gradation() {
    open_dialog 34991 "ｸﾞﾗﾃﾞｰｼｮﾝ"
    helper_run item "ｸﾞﾗﾃﾞｰｼｮﾝ" 3384 click || fail "the gradation's \"次へ\" was not clicked"
    sleep 0.5
    helper_run item "ｸﾞﾗﾃﾞｰｼｮﾝ" 3384 click || fail "the gradation's \"完了\" was not clicked"
    window_gone "ｸﾞﾗﾃﾞｰｼｮﾝ" 100 || fail "the gradation's dialog stayed open"
    idle_drag 20 200 380 280
}

# Every document closed by File > すべてを閉じる, changes left unsaved.
idle_close_all() {   # document name
    helper_run command 34561 || fail "close all was not sent"
    for _ in {1..100}; do
        end_program_state_to state_now
        [[ $state_now == *'box: '* ]] && helper_run answer 7
        [[ $(idle_titles) == *"$1 ("* ]] || return 0
        sleep 0.2
    done
    fail "$1 did not close"
}

# One round of work on a fixture of its own: with "all", every family of
# tools and the dialogs; else a brush stroke, a selection and a filter.
# Then every document is closed.
idle_work() {   # round [all]
    local doc="$out/idle-$1.qvf" W=400 H=300 rx ry bx by panel was cx cy
    open_fixture_alone "$doc" $W $H "the idle round $1"
    cmdpanel_find panel "no command panel" was hidden
    fixture_corners "$out/idle-doc.png"

    # Pens and brushes: a brush stroke.
    idle_tool 1113
    idle_drag 40 40 160 60
    if [ "${2:-}" = all ]; then
        # The clone stamp: a Ctrl-click picks the source, a drag copies.
        idle_tool 1134
        read -r cx cy <<<"$(to_screen 60 50)"
        xdotool mousemove "$cx" "$cy" sleep 0.2 keydown ctrl click 1 keyup ctrl sleep 0.3
        idle_drag 60 150 160 170
        # The smudge.
        idle_tool 1121
        idle_drag 40 50 200 50 12
        # The path pen: three clicks.
        idle_tool 1146
        idle_click 250 40
        idle_click 350 40
        idle_click 350 120
        # The text tool: a click, its dialog, OK.
        idle_tool 1128
        idle_click 220 200
        await_dialog "文字ﾂｰﾙ" "a click of the text tool"
        helper_run item "文字ﾂｰﾙ" 1702 text 'Ab' || fail "the text dialog took no text"
        dialog_key Return
        window_gone "文字ﾂｰﾙ" 100 || fail "the text dialog stayed open"
        # The gradation: its dialog, then its drag.
        idle_gradation
    fi
    # A rectangle selection: its outline moves while it is shown.
    idle_tool 1109
    idle_drag 100 100 300 250
    [ "${2:-}" = all ] && idle_dialog_ok 34081 "ﾄｰﾝｶｰﾌﾞ/ﾚﾍﾞﾙ補正"
    # A filter with a dialog, on the selection.
    idle_dialog_ok 34180 "ﾓｻﾞｲｸ"
    [ "${2:-}" = all ] && idle_dialog_ok 33030 "環境設定"
    cmdpanel_to "$panel" "$was"
    idle_close_all "idle-$1.qvf"
}

# With a document open and nothing changing the program waits for input:
# at most 10 ticks in 20 s (the frame's timers stop once the view is
# drawn); with a selection shown its outline moves ten steps a second and
# only the outline is drawn again: at most 60 ticks in 20 s. The pointer
# rests away from the program's windows, the document stays open.
idle_open_rounds() {
    local doc="$out/idle-open.qvf" W=400 H=300 rx ry bx by panel was log="$out/idle.log"
    open_fixture_alone "$doc" $W $H "the open-document round"
    cmdpanel_find panel "no command panel" was hidden
    fixture_corners "$out/idle-open.png"
    idle_read 20
    echo "smoke-shell: idle with a document open: program $idle_program_ticks ticks, Wine's server ${idle_server_ticks:-?} ticks in 20 s" |
        tee -a "$log"
    [ "$idle_program_ticks" -le 10 ] ||
        fail "the program used $idle_program_ticks ticks of processor in 20 s with an unchanged document open (at most 10)"
    idle_tool 1109
    idle_drag 100 100 300 250
    idle_read 20
    echo "smoke-shell: idle with a selection shown: program $idle_program_ticks ticks, Wine's server ${idle_server_ticks:-?} ticks in 20 s" |
        tee -a "$log"
    [ "$idle_program_ticks" -le 60 ] ||
        fail "the program used $idle_program_ticks ticks of processor in 20 s with a selection shown (at most 60)"
    cmdpanel_to "$panel" "$was"
    idle_close_all "idle-open.qvf"
}

# The hand tool drags the picture of the active document as far right and
# down as the view takes it: its top left corner comes into view.
idle_pan_to_corner() {
    local l t r b i
    read -r l t r b <<<"$(helper_ask docwindow view | tr -d '\r' | head -1)"
    [ -n "$b" ] || fail "no view rectangle of the active document"
    idle_tool 1129
    xdotool mousemove $((l + 10)) $((t + 10)) sleep 0.2 mousedown 1
    for i in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((l + 10 + (r - l - 20) * i / 10)) $((t + 10 + (b - t - 20) * i / 10)) sleep 0.05
    done
    xdotool mouseup 1
    sleep 1
    # The fixture's red corner marker at the view's top left, once drawn.
    local shot_file="$out/smoke-idle-corner.png" x="" y=""
    for _ in {1..50}; do
        import -display ":$display" -window root "$shot_file" >/dev/null 2>&1
        read -r x y _ _ <<<"$(colour_box "$shot_file" "rgb(255,0,0)")"
        [ -n "$y" ] && [ "$x" -le $((l + 3)) ] && [ "$y" -le $((t + 3)) ] && return 0
        sleep 0.2
    done
    fail "the picture's top left corner is at ${x:-?},${y:-?}, not at the view's corner $l,$t"
}

# A whole-picture selection on a 2400 x 1600 picture in the largest view
# the main window gives (its document window maximised): at 1:1 and at 1:2
# the outline runs along the view's top and left edges, and each of its
# ten steps a second sends the screen thin bands along them, not the
# tiles it crosses: at most 60 ticks in 20 s, as for a small selection.
idle_large_outline_rounds() {
    local doc="$out/idle-large.qvf" W=2400 H=1600 panel was zoom log="$out/idle.log"
    open_fixture_alone "$doc" $W $H "the large outline round"
    cmdpanel_find panel "no command panel" was hidden
    helper_run command 34305 || fail "すべてを選択 was not sent"
    for zoom in 1:1 1:2; do
        doc_zoom_to idle-large.qvf "$zoom"
        idle_pan_to_corner
        idle_read 20
        echo "smoke-shell: idle with the whole of a large picture selected at $zoom: program $idle_program_ticks ticks, Wine's server ${idle_server_ticks:-?} ticks in 20 s" |
            tee -a "$log"
        [ "$idle_program_ticks" -le 60 ] ||
            fail "the program used $idle_program_ticks ticks of processor in 20 s with the whole of a large picture selected at $zoom (at most 60)"
    done
    cmdpanel_to "$panel" "$was"
    idle_close_all "idle-large.qvf"
}

# One read of $1 (its text in the log) against the bound $2, the pointer
# at ($3, $4) when given.
idle_bounded_read() {   # what bound [x y]
    idle_read 20 "${3:-1270}" "${4:-1010}"
    echo "smoke-shell: idle with $1: program $idle_program_ticks ticks, Wine's server ${idle_server_ticks:-?} ticks in 20 s" |
        tee -a "$out/idle.log"
    [ "$idle_program_ticks" -le "$2" ] ||
        fail "the program used $idle_program_ticks ticks of processor in 20 s with $1 (at most $2)"
}

# The gradient's label by the pointer while it waits for its line: at
# least $2 dark pixels beside the pointer at cx, cy (the label alone makes
# about 170, the grid's dots there about 40), in the screenshot $1.
idle_gradient_label() {   # shot least
    local label
    import -display ":$display" -window root "$1" >/dev/null 2>&1
    label=$(convert "$1" -crop "110x24+$((cx + 34))+$((cy + 33))" +repage -colorspace gray -threshold 50% \
        -format '%[fx:int(w*h*(1-mean))]' info: 2>/dev/null)
    [ "${label:-0}" -ge "$2" ] ||
        fail "no gradient waits for its line: no label by the pointer ($label dark pixels, at least $2)"
}

# Slanted and drawn outlines on the 2400 x 1600 picture at 1:2, its corner
# in the view's corner, each read against its bound: an ellipse of 400 x
# 300 view pixels and a hexagon made from a path, whose outlines cross the
# tiles they run through, the hexagon again with the path tool current
# (the path drawn over its outline), then the gradient waiting for its
# line with the ellipse shown, the same with the grid shown as well, and
# the wait with the grid and without a selection (nothing moves); closing
# the document ends the wait.
# An outline, with or without a waiting tool or the grid, at most 60 ticks
# in 20 s (15-25 with eight builds beside the run); the wait alone at most
# 10.
idle_slanted_outline_rounds() {
    local outline_bound=60
    local doc="$out/idle-slanted.qvf" W=2400 H=1600 panel was l t r b rx ry bx by shot="$out/smoke-idle-gradient.png"
    local cx cy
    open_fixture_alone "$doc" $W $H "the slanted outline round"
    cmdpanel_find panel "no command panel" was hidden
    doc_zoom_to idle-slanted.qvf 1:2
    idle_pan_to_corner
    # Image points to the screen at 1:2 from the view's top left.
    read -r l t r b <<<"$(helper_ask docwindow view | tr -d '\r' | head -1)"
    rx=$l ry=$t bx=$((l + W / 2)) by=$((t + H / 2))

    idle_tool 1110
    idle_drag 200 160 1000 760
    idle_bounded_read "an elliptic selection of 400 x 300 view pixels at 1:2" "$outline_bound"

    # A hexagon by the path pen, closed on its first point, made the
    # selection.
    helper_run command 34306 || fail "選択解除 was not sent"
    idle_tool 1146
    idle_click 400 200
    idle_click 800 200
    idle_click 1000 480
    idle_click 800 760
    idle_click 400 760
    idle_click 200 480
    idle_click 400 200
    helper_run command 34895 || fail "ﾊﾟｽを選択範囲にする was not sent"
    idle_tool 1109
    idle_bounded_read "a hexagon selection made from a path at 1:2" "$outline_bound"
    idle_tool 1146
    idle_bounded_read "the hexagon selection and its path drawn at 1:2" "$outline_bound"

    # The gradient: the tone view's gradient on, a filled rectangle dragged
    # inside the ellipse; the aid then waits for the gradient's line and
    # labels the pointer with it (a user's pointer rests over the view a
    # moment first).
    helper_run command 34306 || fail "選択解除 was not sent"
    idle_tool 1110
    idle_drag 200 160 1000 760
    cmdpanel_to "$panel" shown
    read -r l t r b <<<"$(panel_rect 1132)"
    [ -n "$b" ] || fail "no tone view on the command panel"
    click_at $(((l + r) / 2)) $(((t + b) / 2))
    cmdpanel_to "$panel" hidden
    idle_tool 1116
    idle_drag 400 300 800 600
    read -r cx cy <<<"$(to_screen 300 250)"
    xdotool mousemove "$cx" "$cy" sleep 0.2 mousemove $((cx + 4)) $((cy + 3)) sleep 0.5
    idle_gradient_label "$shot" 20
    idle_bounded_read "the gradient waiting for its line with an ellipse shown at 1:2" "$outline_bound"
    # The grid's dots are part of every tile the outline's steps draw.
    grid_toggle
    xdotool mousemove "$cx" "$cy" sleep 0.5
    idle_gradient_label "$out/smoke-idle-gradient-grid.png" 100
    idle_bounded_read "the gradient waiting for its line with an ellipse and the grid shown at 1:2" "$outline_bound"
    helper_run command 34306 || fail "選択解除 was not sent"
    idle_bounded_read "the gradient waiting for its line with the grid shown" 10
    grid_toggle
    cmdpanel_to "$panel" shown
    click_at $(((l + r) / 2)) $(((t + b) / 2))
    cmdpanel_to "$panel" "$was"
    idle_close_all "idle-slanted.qvf"
}

# A filter dialog with its preview (ｶﾞｳｽ) open over a document, nothing
# changing once the preview is drawn: at most 5 ticks in 20 s.
idle_filter_dialog_round() {
    local doc="$out/idle-gauss.qvf" W=400 H=300 panel was check
    open_fixture_alone "$doc" $W $H "the filter dialog round"
    cmdpanel_find panel "no command panel" was hidden
    open_dialog 34097 "ｶﾞｳｽ"
    check=$(helper_ask item "ｶﾞｳｽ" 3009 get | tr -d '\r' | sed -n 's/^check //p')
    [ "$check" = 1 ] || helper_run item "ｶﾞｳｽ" 3009 click || fail "the preview of ｶﾞｳｽ was not switched on"
    sleep 3
    idle_bounded_read "ｶﾞｳｽ open over a document" 5
    dialog_key Escape
    window_gone "ｶﾞｳｽ" 100 || fail "the dialog \"ｶﾞｳｽ\" stayed open"
    wait_menubar_enabled
    cmdpanel_to "$panel" "$was"
    idle_close_all "idle-gauss.qvf"
}

# With a modal dialog open (環境設定, every document closed) nothing is drawn
# or moves: the frame's timers stay stopped while the dialog's loop waits
# for input, at most 5 ticks in 20 s.
idle_dialog_round() {
    local log="$out/idle.log"
    open_dialog 33030 "環境設定"
    idle_read 20
    echo "smoke-shell: idle with 環境設定 open: program $idle_program_ticks ticks, Wine's server ${idle_server_ticks:-?} ticks in 20 s" |
        tee -a "$log"
    dialog_key Escape
    window_gone "環境設定" 100 || fail "the dialog \"環境設定\" stayed open"
    wait_menubar_enabled
    [ "$idle_program_ticks" -le 5 ] ||
        fail "the program used $idle_program_ticks ticks of processor in 20 s with 環境設定 open (at most 5)"
}

# A click in the middle of the book's tab $1 (3 the undo book), the
# command panel raised; the pointer stays there.
idle_book_tab() {   # tab
    local l t r b
    read -r l t r b <<<"$(helper_read tab 1088 "$1")"
    [ -n "$b" ] || fail "the book has no tab $1"
    xdotool windowraise "$idle_panel"
    sleep 0.2
    idle_tab_x=$(((l + r) / 2)) idle_tab_y=$(((t + b) / 2))
    xdotool mousemove "$idle_tab_x" "$idle_tab_y" click 1
    sleep 0.5
}

# The undo book with four snapshots of a 3000 x 2000 picture, every
# document closed: its tab shown with every row drawn starts no idle pass, also
# with the pointer resting on the tab (the tab strip checks the pointer ten
# times a second there, which must start no idle passes); so does the layer
# book's tab. At most 30 ticks in 20 s each: the tab strip's own check of
# the pointer costs the program 4 to 11 ticks (more on a loaded machine);
# idle passes restarted by it cost 185 and more.
idle_undo_book_round() {
    local doc="$out/idle-undo.qvf" was n i
    open_fixture_alone "$doc" 3000 2000 "the undo book round"
    cmdpanel_find idle_panel "no command panel" was shown
    idle_book_tab 3
    helper_read window 1383 >/dev/null || fail "a click on the undo book's tab did not show its list"
    for i in 1 2 3 4; do
        n=$(ls "$out/program/UndoBook" 2>/dev/null | wc -l)
        helper_run panelpost 1383 34911 || fail "the undo book's 記録 was not sent"
        for _ in {1..300}; do
            [ "$(ls "$out/program/UndoBook" 2>/dev/null | wc -l)" -gt "$n" ] && break
            sleep 0.1
        done
        [ "$(ls "$out/program/UndoBook" 2>/dev/null | wc -l)" -gt "$n" ] || fail "記録 $i kept no snapshot"
    done
    idle_close_all "idle-undo.qvf"
    idle_book_tab 3
    idle_bounded_read "no document and the undo book's tab shown, the pointer on the tab" 30 "$idle_tab_x" "$idle_tab_y"
    idle_book_tab 0
    idle_bounded_read "no document and the layer book's tab shown, the pointer on the tab" 30 "$idle_tab_x" "$idle_tab_y"
    cmdpanel_to "$idle_panel" "$was"
}

# Processor time over a window of 10 s: 2 % of one core is 20 ticks of
# 10 ms. Five rounds, the first with every family of tools; each must stay
# within the bound, and the last may not exceed the first by more than a
# quarter of it (work that piles up grows round by round).
idle_checks() {
    local round first="" window=10 limit log="$out/idle.log"
    limit=$((window * 100 * 2 / 100))
    : >"$log"
    idle_open_rounds
    idle_large_outline_rounds
    idle_slanted_outline_rounds
    idle_filter_dialog_round
    for round in 1 2 3 4 5; do
        if [ "$round" = 1 ]; then idle_work "$round" all; else idle_work "$round"; fi
        idle_read "$window"
        echo "smoke-shell: idle round $round: program $idle_program_ticks ticks, Wine's server ${idle_server_ticks:-?} ticks in $window s" |
            tee -a "$log"
        [ "$idle_program_ticks" -le "$limit" ] ||
            fail "round $round: the program used $idle_program_ticks ticks of processor in $window s with no document (at most $limit)"
        [ -n "$first" ] || first=$idle_program_ticks
    done
    [ "$idle_program_ticks" -le $((first + limit / 4)) ] ||
        fail "the idle program's processor time grew from $first ticks in the first round to $idle_program_ticks in the fifth"
    idle_dialog_round
    idle_undo_book_round
    open_document "$out/s.png"
    return 0
}
