# Sourced by smoke-shell.sh: the pattern dialogs (maze, notch, pileup,
# spread) and the plaster and woodcut dialogs against their baselines,
# the spread's at scale 20 with its dial turned; then, on a fixture
# document, the maze with "描画色のみ使用する" checked by OK, one undo step
# and Ctrl+G reopening it with the box still checked, and a notch cancelled
# after its preview leaving the saved file byte for byte as it was.
# Needs what smoke-shell.sh sets; leaves the program running.

patterns_wait_gone() {
    window_gone "$1" || fail "the dialog \"$1\" stayed open"
    wait_menubar_enabled
}

patterns_shot() {
    import -display ":$display" -window "$dialog" "$out/$1.png" >/dev/null 2>&1 || fail "no shot of the $1"
    match_baseline "$out/$1.png" "$1"
}

# The text and check state of control $1 of the open dialog.
patterns_item() { helper_ask item "$dialog_title" "$1" get | tr -d '\r'; }

# Ctrl+S, then the saved document's "W H hash dark" once it is saved.
patterns_save() { save_and_sum "$patterns_doc_win"; }

# The spread dialog (230 x 132 units): scale 20 typed, then its dial
# (centre 126,70) pressed up and to the right of the centre and released.
patterns_spread_turned() {
    local w h px py
    helper_run item "$dialog_title" 3560 text 20 ||
        fail "the spread's scale was not typed"
    read -r w h <<<"$(xwininfo -id "$dialog" 2>/dev/null | awk '/Width:/ {w = $NF} /Height:/ {h = $NF} END {print w, h}')"
    [ -n "$h" ] || fail "the spread dialog has no size"
    # Template units to pixels: a 3-pixel frame, a 24-pixel caption.
    px=$((3 + 136 * (w - 6) / 230))
    py=$((24 + 53 * (h - 27) / 132))
    xdotool mousemove --window "$dialog" "$px" "$py" mousedown 1
    sleep 0.2
    xdotool mousemove --window "$dialog" "$((px + 1))" "$py"
    sleep 0.2
    xdotool mouseup 1
    sleep 0.8
    [ "$(patterns_item 3560 | head -1)" = 20 ] || fail "the spread's scale reads \"$(patterns_item 3560 | head -1)\", not 20"
}

# The titles of the program's document windows (as UTF-8).
patterns_titles() { helper_ask titles | tr -d '\r' | iconv -f CP932 -t UTF-8; }

patterns_checks() {
    local row id name title
    for row in 34943:maze-dialog:迷路 34944:notch-dialog:ｷﾞｻﾞｷﾞｻﾞ 34945:pileup-dialog:ちぎり絵風 \
        34947:spread-dialog:絵を敷き詰める 34936:plaster-dialog:石膏風 34950:woodcut-dialog:版画風; do
        IFS=: read -r id name title <<<"$row"
        open_dialog "$id" "$title"
        patterns_shot "$name"
        if [ "$id" = 34947 ]; then
            patterns_spread_turned
            patterns_shot spread-dialog-20-turned
            [ "$(compare -metric AE "$out/spread-dialog.png" "$out/spread-dialog-20-turned.png" null: 2>&1)" != 0 ] ||
                fail "the spread dialog looks the same at scale 20 with its dial turned"
        fi
        dialog_key Escape
        patterns_wait_gone "$title"
    done

    local doc="$out/patterns.qvf" original mazed bytes
    open_fixture_document "$doc" 160 120 "the pattern filters"
    patterns_doc_win=$fixture_doc_win
    original=$(qvf_tool sum "$patterns_doc_win")

    open_dialog 34943 迷路
    [ "$(patterns_item 3546 | tail -1)" = "check 0" ] || fail "the maze opened with 描画色のみ使用する checked"
    helper_run item 迷路 3546 click || fail "no click on 描画色のみ使用する"
    for _ in {1..40}; do [ "$(patterns_item 3546 | tail -1)" = "check 1" ] && break; sleep 0.1; done
    [ "$(patterns_item 3546 | tail -1)" = "check 1" ] || fail "描画色のみ使用する did not become checked"
    sleep 1
    dialog_key Return
    patterns_wait_gone 迷路
    mazed=$(patterns_save)
    [ -n "$mazed" ] && [ "$mazed" != "$original" ] || fail "the maze with OK saved no change: \"$mazed\""
    [ "$(cut -d' ' -f1-2 <<<"$mazed")" = "160 120" ] || fail "the maze changed the document's size: \"$mazed\""
    main_keys ctrl+z
    [ "$(patterns_save)" = "$original" ] || fail "one Ctrl+Z after the maze did not give the original pixels"
    # The repeat command reopens the maze with what was accepted.
    open_dialog 34049 迷路
    [ "$(patterns_item 3546 | tail -1)" = "check 1" ] || fail "Ctrl+G reopened the maze without 描画色のみ使用する"
    dialog_key Escape
    patterns_wait_gone 迷路

    # A notch previewed, then cancelled: the saved file stays as it was.
    bytes=$(md5sum <"$doc")
    open_dialog 34944 ｷﾞｻﾞｷﾞｻﾞ
    if [ "$(patterns_item 3009 | tail -1)" != "check 1" ]; then
        helper_run item ｷﾞｻﾞｷﾞｻﾞ 3009 click || fail "no click on the preview box"
    fi
    sleep 1
    dialog_key Escape
    patterns_wait_gone ｷﾞｻﾞｷﾞｻﾞ
    main_keys ctrl+s
    sleep 1
    [ "$(md5sum <"$doc")" = "$bytes" ] || fail "a cancelled notch changed the saved file"
    # The fixture document closes: the parts after this one work on the
    # run's image in its own window.
    main_keys ctrl+w
    titles_lose patterns_titles "patterns.qvf (" 50 || fail "patterns.qvf did not close"
}
