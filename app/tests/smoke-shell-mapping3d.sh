# Sourced by smoke-shell.sh: Tools > "ﾏｯﾋﾟﾝｸﾞ(&M)..." by keys on the open
# document, "次へ(&N) >" and "完了" (a red sphere by default): the document
# window shows the object (compared with a baseline taken under the same
# Wine; TV_SMOKE_BASELINES=update writes it) and Ctrl+Z gives the document
# back.

# The main window's area of shot $1, cut into $2.
mapping3d_main_area() {
    local l t r b
    read -r l t r b _ < <(helper_ask frame | tr -d '\r')
    [ -n "$b" ] || fail "mapping: no main window rectangle"
    convert "$out/smoke-$1.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage "$out/$2.png" ||
        fail "mapping: cannot cut the main window out"
}

mapping3d_checks() {
    local differ
    wait_menubar_enabled
    xdotool mousemove 1000 700
    sleep 0.3
    shot mapping-before
    main_keys alt+t
    sleep 0.3
    xdotool key m
    await_dialog "ﾏｯﾋﾟﾝｸﾞ" "Tools > mapping"
    [ "$(dialog_item_text "ﾏｯﾋﾟﾝｸﾞ" 3636)" = "次へ(&N) >" ] || fail "mapping: the dialog does not open on its first page"
    helper_run item "ﾏｯﾋﾟﾝｸﾞ" 3636 click ||
        fail "mapping: \"次へ(&N) >\" was not clicked"
    for _ in {1..100}; do [ "$(dialog_item_text "ﾏｯﾋﾟﾝｸﾞ" 3636)" = "完了" ] && break; sleep 0.1; done
    [ "$(dialog_item_text "ﾏｯﾋﾟﾝｸﾞ" 3636)" = "完了" ] || fail "mapping: the second page did not come"
    helper_run item "ﾏｯﾋﾟﾝｸﾞ" 3636 click ||
        fail "mapping: \"完了\" was not clicked"
    window_gone ﾏｯﾋﾟﾝｸﾞ || fail "mapping: the dialog did not close"
    wait_menubar_enabled
    xdotool mousemove 1000 700
    local pasted=0
    for _ in {1..50}; do
        sleep 0.2
        shot mapping-pasted
        differ=$(compare -metric AE -fuzz 10% "$out/smoke-mapping-before.png" "$out/smoke-mapping-pasted.png" null: 2>&1)
        [ "${differ%% *}" -gt 500 ] 2>/dev/null && pasted=1 && break
    done
    [ "$pasted" = 1 ] || fail "mapping: \"完了\" drew nothing into the document"
    sleep 0.5
    shot mapping-pasted
    mapping3d_main_area mapping-pasted mapping-document
    # Above the status bar: its panes follow the pointer and the float at a
    # pace of their own on a loaded machine.
    local top status
    read -r _ top _ < <(helper_ask frame | tr -d '\r')
    read -r _ status _ < <(helper_ask window @file 59393 | tr -d '\r')
    [ -n "$top" ] && [ -n "$status" ] || fail "mapping: no status bar rectangle"
    # The float's moving outline (about 750 pixels) differs from shot to
    # shot; the object inside it (some 40,000) does not.
    match_baseline "$out/mapping-document.png" mapping-document 1500 "$((status - top))"
    main_keys ctrl+z
    local back=0
    for _ in {1..50}; do
        sleep 0.2
        xdotool mousemove 1000 700
        shot mapping-undone
        differ=$(compare -metric AE -fuzz 10% "$out/smoke-mapping-before.png" "$out/smoke-mapping-undone.png" null: 2>&1)
        [ "${differ%% *}" -le 40 ] 2>/dev/null && back=1 && break
    done
    [ "$back" = 1 ] || fail "mapping: Ctrl+Z did not give the document back ($differ pixels differ)"
}
