# Sourced by smoke-shell.sh: Tools > "ﾌﾗｸﾀﾙ(&F)..." on the open document,
# its dialog once the preview has settled against a baseline (taken under the
# same Wine; TV_SMOKE_BASELINES=update writes it), "完了" floating the result
# over the document and Ctrl+Z giving the document back; then the gradation
# editor the same way ("次へ(&N)>", "完了"). Leaves the program running.

# Waits until the open dialog's picture stops changing (the preview refines
# in timer slices), leaving the last shot in $out/$1.png.
generators_still_dialog() {
    local n=""
    import -display ":$display" -window "$dialog" "$out/$1.png" >/dev/null 2>&1 || fail "no shot of the $1"
    for _ in {1..30}; do
        sleep 0.7
        cp "$out/$1.png" "$out/$1-before.png"
        import -display ":$display" -window "$dialog" "$out/$1.png" >/dev/null 2>&1 || fail "no shot of the $1"
        n=$(compare -metric AE "$out/$1-before.png" "$out/$1.png" null: 2>&1)
        [ "${n%% *}" = 0 ] && return 0
    done
    fail "the $1 did not settle ($n pixels still change)"
}

generators_wait_gone() {
    window_gone "$1" || fail "the dialog \"$1\" stayed open"
    wait_menubar_enabled
}

generators_checks() {
    screen_settled generators-before generators

    open_dialog 34990 "ﾌﾗｸﾀﾙ"
    xdotool mousemove 1000 700
    generators_still_dialog fractal-dialog
    # The preview's colours follow the panel's colours, which earlier parts
    # change: the controls alone are compared.
    convert "$out/fractal-dialog.png" -fill gray -draw "rectangle 12,42 276,306" "$out/fractal-dialog.png"
    match_baseline "$out/fractal-dialog.png" fractal-dialog
    dialog_key Return
    generators_wait_gone "ﾌﾗｸﾀﾙ"
    pasted_and_undone generators-before fractal

    open_dialog 34991 "ｸﾞﾗﾃﾞｰｼｮﾝ"
    helper_run item "ｸﾞﾗﾃﾞｰｼｮﾝ" 3384 click ||
        fail "gradation: \"次へ(&N)>\" was not clicked"
    sleep 0.5
    helper_run item "ｸﾞﾗﾃﾞｰｼｮﾝ" 3384 click ||
        fail "gradation: \"完了\" was not clicked"
    generators_wait_gone "ｸﾞﾗﾃﾞｰｼｮﾝ"
    pasted_and_undone generators-before gradation
}
