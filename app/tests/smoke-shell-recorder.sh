# Sourced by smoke-shell.sh: the recorder book. On a fixture document the
# book's recorder tab, "新規ﾚｺｰﾀﾞ" from the page's menu, Document > 48ﾋﾞｯﾄ
# and View > zoom in by keys, stop; the recorder gets F3 through the key
# dialog and a place in the Recorder menu. Fresh copies of the fixture are
# played from the book's play button, the Recorder menu and F3: each ends
# zoomed in and saves at 16 bits per channel. When the run starts the
# program again, the page lists the recorder (its shot against a baseline)
# and F3 still plays it. The book's tab strip, menu button and row buttons
# are found by control id.
# Needs what smoke-shell.sh sets; leaves the program running.

# A click in the middle of the program's shown window reached by these
# control ids (see the helper's "window").
recorder_click() {   # what it is, ids...
    local name=$1 rect l t r b
    shift
    rect=$(helper_read window "$@") || fail "no shown $name ($*)"
    read -r l t r b <<<"$rect"
    xdotool windowraise "$recorder_panel"
    sleep 0.2
    xdotool mousemove "$(((l + r) / 2))" "$(((t + b) / 2))" click 1
    sleep 0.4
}

# The stop button of the current row: a track's while recording added them.
recorder_stop() {
    if helper_read window 1849 517 >/dev/null; then
        recorder_click "track stop button" 1849 517
    else
        recorder_click "recorder stop button" 1849 510
    fi
}
# One click on the current row's stop button as a user makes it, with no
# raise of the panel first: the recording must have stopped (the record
# button no longer pressed) after it.
recorder_stop_once() {   # what the recording was
    local id=517 rect l t r b
    helper_read window 1849 517 >/dev/null || id=510
    rect=$(helper_read window 1849 "$id") || fail "no stop button"
    read -r l t r b <<<"$rect"
    xdotool mousemove "$(((l + r) / 2))" "$(((t + b) / 2))" click 1
    local st
    for _ in {1..20}; do
        st=$(helper_ask panel $((id + 1)) | tr -d '\r')
        [ -n "$st" ] || fail "no record button beside the stop button"
        grep -qx 'check 1' <<<"$st" || return 0
        sleep 0.1
    done
    fail "one click on the stop button did not stop the recording of $1"
}
# The list shows the current track: its scroll bar's up arrow brings the
# recorder row back to the top.
recorder_list_to_top() {
    local list l t r b
    list=$(helper_read window 1850) || fail "no scroll bar beside the recorder list"
    read -r l t r b <<<"$list"
    xdotool windowraise "$recorder_panel"
    for _ in 1 2 3 4; do
        xdotool mousemove "$(((l + r) / 2))" "$((t + 6))" click 1
        sleep 0.2
    done
}
# A click on the recorder row at the top of the list.
recorder_row_click() {
    local list l t r b
    list=$(helper_read window 1849) || fail "no recorder list"
    read -r l t r b <<<"$list"
    xdotool windowraise "$recorder_panel"
    xdotool mousemove "$((r - 6))" "$((t + 10))" click 1
    sleep 0.5
}

# The command panel and the book's recorder tab, clicked where the tab
# strip says its fifth tab lies.
recorder_show_page() {
    cmdpanel_find recorder_panel
    cmdpanel_to "$recorder_panel" shown
    local rect l t r b
    rect=$(helper_read tab 1088 4) || fail "the book has no recorder tab"
    read -r l t r b <<<"$rect"
    xdotool windowraise "$recorder_panel"
    sleep 0.2
    xdotool mousemove "$(((l + r) / 2))" "$(((t + b) / 2))" click 1
    sleep 0.5
    helper_read window 1848 >/dev/null || fail "a click on the recorder tab did not show the recorder page"
}

# The box a converting command asks, answered "Yes".
recorder_yes() {   # the box's text, what asked it
    local st
    for _ in {1..50}; do
        st=$(end_program_state)
        if grep -qF "box: $1" <<<"$st"; then
            helper_run answer 6
            sleep 0.5
            return 0
        fi
        sleep 0.1
    done
    fail "$2 asked no \"$1\""
}

# The document window titled "$1 (...)": its title.
recorder_title() {
    local t
    t=$(helper_ask titles | tr -d '\r' | iconv -f CP932 -t UTF-8 | grep -F "$1 (" | head -1)
    echo "$t"
}

# A fresh copy of the 24-bit fixture, opened: its file in recorder_copy.
recorder_open_copy() {   # name
    recorder_copy="$out/$1.qvf"
    cp "$out/recorder-fixture.qvf" "$recorder_copy"
    open_document "$recorder_copy"
    recorder_title_before=$(recorder_title "$1.qvf")
    [ -n "$recorder_title_before" ] || fail "$1.qvf has no window"
}

# What a replay of the recorder must have left: the 48-bit box answered,
# the window zoomed in, the saved copy 16 bits deep; the copy is closed.
recorder_check_played() {   # name, how it was played
    recorder_yes "48ﾋﾞｯﾄに変換します" "$2"
    local now="" depth=""
    for _ in {1..50}; do
        now=$(recorder_title "$1.qvf")
        [ -n "$now" ] && [ "$now" != "$recorder_title_before" ] && break
        sleep 0.1
    done
    # The depth and zoom after the name.
    [ "${now#"$1.qvf "}" = "$recorder_zoomed" ] || fail "$2: the window's title is \"$now\", not \"… $recorder_zoomed\""
    main_keys ctrl+s
    for _ in {1..50}; do
        depth=$(qvf_tool depth "$(winpath "$recorder_copy")")
        [ "$depth" = 16 ] && break
        sleep 0.2
    done
    [ "$depth" = 16 ] || fail "$2: the saved copy has $depth bits per channel, not 16"
    main_keys ctrl+w
    for _ in {1..50}; do
        [ -z "$(recorder_title "$1.qvf")" ] && break
        sleep 0.1
    done
    [ -z "$(recorder_title "$1.qvf")" ] || fail "$1.qvf did not close"
    echo "smoke-shell: $2 played the recorder"
}

recorder_checks() {
    rm -f "$out/recorder-fixture.qvf"
    qvf_tool make "$(winpath "$out/recorder-fixture.qvf")" 120 90
    [ -s "$out/recorder-fixture.qvf" ] || fail "no recorder fixture"
    [ "$(qvf_tool depth "$(winpath "$out/recorder-fixture.qvf")")" = 8 ] || fail "the recorder fixture is not 8 bits deep"

    # Recording on the first copy: the page's menu, then the two commands.
    recorder_open_copy recorder-record
    recorder_show_page
    recorder_click "menu button" 1848
    xdotool key Down Return
    sleep 0.5
    helper_read window 1849 506 >/dev/null || fail "\"新規ﾚｺｰﾀﾞ\" showed no recorder row"
    main_keys alt+d
    sleep 0.3
    xdotool key 4
    recorder_yes "48ﾋﾞｯﾄに変換します" "Document > 48ﾋﾞｯﾄ"
    main_keys alt+v
    sleep 0.3
    xdotool key i
    sleep 0.5
    recorder_zoomed=$(recorder_title recorder-record.qvf)
    [ -n "$recorder_zoomed" ] && [ "$recorder_zoomed" != "$recorder_title_before" ] ||
        fail "View > zoom in left the title \"$recorder_zoomed\""
    recorder_zoomed=${recorder_zoomed#recorder-record.qvf }
    recorder_stop
    close_unsaved

    # The recorder row: the key dialog gives it F3 ("なし", "F2", "F3"), the
    # menu box a place in the Recorder menu.
    recorder_list_to_top
    recorder_row_click
    recorder_click "key button" 1849 508
    await_dialog "ｷｰ定義" "the key button"
    xdotool key Down Down Return
    sleep 0.5
    win_search --onlyvisible --name '^ｷｰ定義$' >/dev/null && fail "the key dialog stayed open"
    recorder_click "menu box" 1849 509

    # Played from the book's play button on the recorder row.
    recorder_open_copy recorder-book
    recorder_click "play button" 1849 512
    recorder_check_played recorder-book "the book's play button"
    # From the Recorder menu: past the batch command and the separator.
    recorder_open_copy recorder-menu
    main_keys alt+r
    sleep 0.3
    xdotool key Down Return
    recorder_check_played recorder-menu "the Recorder menu"
    recorder_open_copy recorder-key
    main_keys F3
    recorder_check_played recorder-key "F3"

    # The later parts' pictures have the main window on top.
    cmdpanel_to "$recorder_panel" hidden
}

# After the run's end, at the next start: the store kept the recorder, the
# page lists it and F3 plays it.
recorder_next_start() {
    recorder_show_page
    sleep 0.5
    xdotool mousemove 1200 1000
    sleep 0.3
    shot recorder-restarted
    local list l t r b
    list=$(helper_read window 1849) || fail "no recorder list after the restart"
    read -r l t r b <<<"$list"
    convert "$out/smoke-recorder-restarted.png" -crop "$((r - l))x80+$l+$t" +repage "$out/recorder-page.png" ||
        fail "cannot cut the recorder list out"
    match_baseline "$out/recorder-page.png" recorder-page 60
    recorder_open_copy recorder-restart
    main_keys F3
    recorder_check_played recorder-restart "F3 after a restart"
}
