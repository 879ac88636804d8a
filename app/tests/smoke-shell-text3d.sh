# Sourced by smoke-shell.sh: Tools > "3D文字(&D)..." on the open document,
# "次へ(&N) >" with the default text and font; the second page, once its
# preview has settled, against a baseline taken under the same Wine and
# fonts (TV_SMOKE_BASELINES=update); "完了": the letters float over the
# document (the screen changes where the document is) and Ctrl+Z gives the
# document back. The selection of an earlier part is dropped first. Leaves
# the program running.

# Cuts the screen rectangle $1 ("left top right bottom") out of shot $2
# into $3.
text3d_cut() {
    local l t r b
    read -r l t r b _ <<<"$1"
    [ -n "$b" ] || fail "3D text: no rectangle for $3"
    convert "$out/smoke-$2.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage "$out/$3.png" ||
        fail "3D text: cannot cut $3 out"
}

text3d_dialog_area() {
    text3d_cut "$(helper_ask item "3D文字" 0 rect | tr -d '\r')" "$1" "$2"
}

# "完了" on the wizard's second page; waits until it has closed and its
# command has ended.
text3d_finish() {
    helper_run item "3D文字" 3685 click ||
        fail "3D text: \"完了\" was not clicked"
    window_gone 3D文字 || fail "3D text: the wizard did not close"
    wait_menubar_enabled
}

text3d_checks() {
    local n
    screen_settled text3d-before "3D text"
    open_dialog 34920 "3D文字"
    helper_run item "3D文字" 3685 click ||
        fail "3D text: \"次へ(&N) >\" was not clicked"
    for _ in {1..100}; do [ "$(dialog_item_text "3D文字" 3685)" = "完了" ] && break; sleep 0.1; done
    [ "$(dialog_item_text "3D文字" 3685)" = "完了" ] || fail "3D text: the second page did not come"
    # The preview draws four passes; the page is shot once two shots agree.
    local settled=0
    xdotool mousemove 1000 700
    shot text3d-page
    text3d_dialog_area text3d-page text3d-page-1
    for i in $(seq 2 40); do
        sleep 0.5
        shot text3d-page
        text3d_dialog_area text3d-page "text3d-page-$i"
        n=$(compare -metric AE "$out/text3d-page-$((i - 1)).png" "$out/text3d-page-$i.png" null: 2>&1)
        [ "${n%% *}" = 0 ] && settled=$i && break
    done
    [ "$settled" != 0 ] || fail "3D text: the second page does not settle ($n pixels change)"
    # A blinking caret at most may differ.
    match_baseline "$out/text3d-page-$settled.png" text3d-page 40
    text3d_finish
    pasted_and_undone text3d-before "3D text"
}
