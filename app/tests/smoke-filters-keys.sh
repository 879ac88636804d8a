# Sourced by smoke-filters.sh: keys typed while a filter's final render
# runs. While recording, ｶﾞｳｽ is accepted and Alt+L, T, I (階調 > 階調の
# 反転) are typed at once, while the menu bar is still greyed for the
# render: the saved pixels are the native engines' ｶﾞｳｽ, then the
# inversion; the recorder, played on a fresh copy, gives the same pixels.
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
    for _ in $(seq 200); do
        win_search --name '^ｶﾞｳｽ$' >/dev/null || break
        sleep 0.02
    done
    # At once, as a user types on.
    xdotool key alt+l t i
    end_program_state_to state_now
    state_lines_to keys_menubar menubar "$state_now"
    [[ $'\n'$keys_menubar == *$'\n'grayed* ]] ||
        fail "the render of ｶﾞｳｽ had ended before the keys came: nothing was tried"
    wait_menubar_enabled 600
    sleep 1
    recorder_stop
    main_click
    keys_saved_as_wanted keys-typed "Alt+L, T, I typed while ｶﾞｳｽ rendered"

    # The recorder row at the top of the list, and its play button.
    recorder_list_to_top
    keys_open_copy keys-played
    recorder_row_click
    recorder_click "play button" 1849 512
    # The recorded ｶﾞｳｽ opens its dialog with the recorded values.
    await_dialog 'ｶﾞｳｽ' "the recorder's ｶﾞｳｽ"
    dialog_key Return
    wait_closed 'ｶﾞｳｽ'
    wait_menubar_enabled 600
    sleep 1
    main_click
    keys_saved_as_wanted keys-played "the recorder made while Alt+L, T, I were typed during ｶﾞｳｽ"
    cmdpanel_to "$recorder_panel" hidden
    echo "smoke-filters: keys typed during a final render are taken when it ends, and recorded"
}
