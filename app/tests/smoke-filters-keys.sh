# Sourced by smoke-filters.sh: input while a filter's final render runs.
# While recording, ｶﾞｳｽ is accepted and, once the menu bar reads greyed
# for its render, Alt+L, T, I (階調 > 階調の反転) are typed: the saved
# pixels are the native engines' ｶﾞｳｽ, then the inversion; the recorder,
# played on a fresh copy, gives the same pixels, and Ctrl+- typed during
# the player's render zooms out once the play has ended. Then, during a long
# render of ﾓｰｼｮﾝﾌﾞﾗｰ and after a key: a click on the view's scroll bar and a
# turn of the wheel move the view while the render still runs, and Esc
# typed after Alt+L, T, I cancels the render; the keys before it still
# come: the saved pixels are the inversion alone.
# Needs what smoke-filters.sh defines; leaves no document of its own open.

# The recorder book's page and its buttons.
source "$(dirname "${BASH_SOURCE[0]}")/smoke-kit.sh"
source "$(dirname "${BASH_SOURCE[0]}")/smoke-shell-recorder.sh"

# A copy of the fixture as $out/$1.qvf, opened, with the main window active.
keys_open_copy() {   # name
    cp "$out/keys-fixture.qvf" "$out/$1.qvf"
    open_document "$out/$1.qvf"
    main_click
}

# Ctrl+S, the saved pixels against the native engines', Ctrl+W.
keys_saved_as_wanted() {   # name what
    fx_saved "$out/$1.qvf"
    fx_same "$out/$1.qvf" "$out/keys-want.ppm" "$2"
    main_keys ctrl+w
    titles_lose document_titles "$1.qvf (" 50 || fail "$1.qvf did not close"
}

# Waits (up to 10 s) until the menu bar reads greyed: the final render
# that $1 names runs. Keys typed then are typed during it.
keys_render_runs() {   # what
    local _st
    for _ in {1..100}; do
        end_program_state_to state_now
        state_lines_to _st menubar "$state_now"
        [[ $'\n'$_st == *$'\n'grayed* ]] && return 0
        sleep 0.1
    done
    fail "$1 had ended (or never began) before the input came: nothing was tried"
}

# A strip of the view on the screen (32 pixels wide down its middle, the
# rectangle l t r b of the caller) into $1: a look small enough to take
# many times while the render runs on a loaded machine.
keys_view_strip() {   # file
    import -display ":$display" -window root -crop "32x$((b - t))+$(((l + r) / 2))+$t" +repage "$1" >/dev/null 2>&1
}
# Whether that strip differs from the look $1 in more than half of its
# pixels, within 5 s, while the render still runs; $2 says what moved it.
# The view moves by a quarter of its height, along the picture's gradient.
keys_view_moved() {   # look what
    local n="" st area=$((32 * (b - t)))
    for _ in {1..25}; do
        keys_view_strip "$out/keys-view-now.png"
        n=$(compare -metric AE -fuzz 2% "$out/$1.png" "$out/keys-view-now.png" null: 2>&1)
        n=${n%% *}
        [ "${n%.*}" -gt $((area / 2)) ] 2>/dev/null && break
        sleep 0.2
    done
    [ "${n%.*}" -gt $((area / 2)) ] 2>/dev/null ||
        fail "$2 during the render did not move the view (${n:-?} of $area view pixels changed)"
    end_program_state_to state_now
    state_lines_to st menubar "$state_now"
    [[ $'\n'$st == *$'\n'grayed* ]] ||
        fail "the render ended before the view moved after $2: nothing was shown"
    cp "$out/keys-view-now.png" "$out/$1.png"
}

# During a render of ﾓｰｼｮﾝﾌﾞﾗｰ, after a key: the scroll bar and the wheel move
# the view at once; Esc after keys that wait cancels the render, and the
# keys come after it.
keys_during_render_checks() {
    local l t r b
    # Large enough that the render outlasts the checks several times over.
    fixture_tool make "$out/keys-large.qvf" 6000 4000 || fail "no large fixture for the input during a render"
    fixture_tool apply "$out/keys-large.qvf" 34065 "$out/keys-inverted.qvf" ||
        fail "the native engines refused 階調の反転"
    fixture_tool pixels "$out/keys-inverted.qvf" "$out/keys-inverted.ppm" || fail "no pixels for 階調の反転"
    cp "$out/keys-large.qvf" "$out/keys-scrolled.qvf"
    open_document "$out/keys-scrolled.qvf"
    main_click
    helper_ask maximize >/dev/null || fail "keys-scrolled.qvf's window was not maximised"
    doc_zoom_to keys-scrolled.qvf 1:1
    read -r l t r b <<<"$(helper_ask docwindow view | tr -d '\r' | head -1)"
    [ -n "$b" ] || fail "no view rectangle of keys-scrolled.qvf"
    xdotool mousemove 1000 700
    # At its greatest strength: a render that outlasts the checks by far.
    open_dialog 34132 'ﾓｰｼｮﾝﾌﾞﾗｰ'
    helper_run item 'ﾓｰｼｮﾝﾌﾞﾗｰ' 3235 text 100 || fail "ﾓｰｼｮﾝﾌﾞﾗｰ's strength was not typed"
    dialog_key Return
    keys_render_runs "the render of ﾓｰｼｮﾝﾌﾞﾗｰ"
    keys_view_strip "$out/keys-view.png" || fail "no shot of the view"
    # A key that goes on, as the release of a Return that pressed OK does.
    xdotool key shift
    # The vertical bar's track below its thumb: a page down.
    xdotool mousemove $((r + 8)) $((b - 24)) click 1 mousemove 1000 700
    keys_view_moved keys-view "a click on the scroll bar"
    xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 5 mousemove 1000 700
    keys_view_moved keys-view "a turn of the wheel"
    xdotool key alt+l t i Escape
    wait_menubar_enabled 600
    sleep 1
    main_click
    fx_saved "$out/keys-scrolled.qvf"
    fx_same "$out/keys-scrolled.qvf" "$out/keys-inverted.ppm" "Esc typed during ﾓｰｼｮﾝﾌﾞﾗｰ after Alt+L, T, I"
    main_keys ctrl+w
    titles_lose document_titles "keys-scrolled.qvf (" 50 || fail "keys-scrolled.qvf did not close"
    echo "smoke-filters: the scroll bar and the wheel move the view during a final render; Esc after waiting keys cancels it"
}

keys_checks() {
    # Large enough that the render outlasts the keys by far.
    fixture_tool make "$out/keys-fixture.qvf" 2400 1800 || fail "no fixture for the keys after a render"
    fixture_tool apply "$out/keys-fixture.qvf" 34097 "$out/keys-gauss.qvf" || fail "the native engines refused ｶﾞｳｽ"
    fixture_tool apply "$out/keys-gauss.qvf" 34065 "$out/keys-want.qvf" || fail "the native engines refused 階調の反転"
    fixture_tool pixels "$out/keys-want.qvf" "$out/keys-want.ppm" || fail "no pixels for ｶﾞｳｽ and 階調の反転"

    keys_open_copy keys-typed
    recorder_show_page
    recorder_click "menu button" 1848
    xdotool key Down Return
    sleep 0.5
    helper_read window 1849 506 >/dev/null || fail "\"新規ﾚｺｰﾀﾞ\" showed no recorder row"
    main_click
    open_dialog 34097 'ｶﾞｳｽ'
    dialog_key Return
    keys_render_runs "the render of ｶﾞｳｽ"
    xdotool key alt+l t i
    wait_menubar_enabled 600
    sleep 1
    recorder_stop_once "ｶﾞｳｽ by its dialog"
    main_click
    keys_saved_as_wanted keys-typed "Alt+L, T, I typed while ｶﾞｳｽ rendered"

    # The recorder row at the top of the list, and its play button.
    recorder_list_to_top
    keys_open_copy keys-played
    doc_zoom_to keys-played.qvf 1:1
    recorder_row_click
    recorder_click "play button" 1849 512
    # The recorded ｶﾞｳｽ opens its dialog with the recorded values.
    await_dialog 'ｶﾞｳｽ' "the recorder's ｶﾞｳｽ"
    dialog_key Return
    # A shortcut typed during the player's render waits for the play's end.
    keys_render_runs "the recorder's render of ｶﾞｳｽ"
    xdotool key ctrl+minus
    wait_closed 'ｶﾞｳｽ'
    wait_menubar_enabled 600
    for _ in {1..50}; do
        [ "$(doc_zoom keys-played.qvf)" = 1:2 ] && break
        sleep 0.1
    done
    [ "$(doc_zoom keys-played.qvf)" = 1:2 ] ||
        fail "Ctrl+- typed during the player's render of ｶﾞｳｽ did not zoom out (zoom $(doc_zoom keys-played.qvf))"
    main_click
    keys_saved_as_wanted keys-played "the recorder made while Alt+L, T, I were typed during ｶﾞｳｽ"
    cmdpanel_to "$recorder_panel" hidden
    echo "smoke-filters: keys typed during a final render are taken when it ends, and recorded"
    keys_during_render_checks
}
