# Sourced by smoke-shell.sh: an adjustment layer edited from the layer page.
# On a white fixture document a brightness-contrast layer is made from the
# page's menu (it changes nothing yet), its settings command opens the
# dialog on the layer, a brightness typed and OK darken what the view shows,
# and Ctrl+Z (the layer's making undone) gives the picture back.
# Needs what smoke-shell.sh sets; leaves the program running.

adjust_shot() {
    sleep 1
    import -display ":$display" -window "$main" "$out/adjust-$1.png" >/dev/null 2>&1 || fail "no shot of the $1 view"
}

adjust_differ() { compare -metric AE -fuzz 10% "$out/adjust-$1.png" "$out/adjust-$2.png" null: 2>&1 | cut -d' ' -f1; }

adjust_titles() { helper_ask titles | tr -d '\r'; }

adjust_checks() {
    local doc="$out/adjust.qvf" differ
    open_fixture_document "$doc" 160 120 "the adjustment layer"
    adjust_shot before

    # The layer page's menu item for a brightness-contrast layer.
    helper_run panelpost 1006 34874 ||
        fail "the layer page took no command for a new adjustment layer"
    adjust_shot made
    differ=$(adjust_differ before made)
    # The caption names the selected layer.
    [ "${differ:-99999}" -le 1500 ] 2>/dev/null || fail "a new brightness-contrast layer changed the view ($differ pixels)"

    # Its settings: the page's button command on the selected layer.
    helper_run panelpost 1815 1815 ||
        fail "the layer page shows no settings button for the adjustment layer"
    await_dialog 明るさ・ｺﾝﾄﾗｽﾄ "the adjustment layer's settings"
    helper_run item 明るさ・ｺﾝﾄﾗｽﾄ 3277 text -60 ||
        fail "no brightness typed"
    sleep 0.5
    dialog_key Return
    window_gone 明るさ・ｺﾝﾄﾗｽﾄ 50 || true
    adjust_shot edited
    differ=$(adjust_differ made edited)
    [ "${differ:-0}" -ge 5000 ] 2>/dev/null || fail "the edited layer changed only $differ pixels of the view"

    main_keys ctrl+z
    adjust_shot undone
    differ=$(adjust_differ before undone)
    # The caption names the selected layer.
    [ "${differ:-99999}" -le 1500 ] 2>/dev/null || fail "Ctrl+Z left the view $differ pixels off the original"

    # Saved as it was, then closed: the parts after this one work on the
    # run's image.
    main_keys ctrl+s
    sleep 1
    main_keys ctrl+w
    titles_lose adjust_titles "adjust.qvf (" 50 || fail "adjust.qvf did not close"
    return 0
}
