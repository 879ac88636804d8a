# Sourced by smoke-shell.sh: rows on documents of their own, so that what
# earlier parts left does not show in them.
# - 3D text: "完了" on a fresh fixture; the document window against a
#   baseline.
# - Mapping: "画像ﾌｧｲﾙから選択" cancelled (the page stays), then a
#   picture chosen (the thumbnail shows it); the second page against a
#   baseline, its "ﾌｧｲﾙ" opened and cancelled (the page stays).
# - Undo book: "記録", a change, "呼びだし": the new document shows what
#   the snapshot held, pixel for pixel.
# - Recorder: while the recorder part's recorder plays (held at its 48-bit
#   box), its Recorder menu entry is chosen: nothing more is played; the
#   same entry chosen once nothing plays plays it.
# Needs what smoke-shell.sh sets and the recorder part's recorder; leaves
# the program running with no document of its own open.

# A fresh white fixture with its corner markers, opened: its file in
# rows76_doc.
rows76_open() {   # name
    rows76_doc="$out/$1.qvf"
    open_fixture_document "$rows76_doc" 120 90 "$1.qvf"
    wait_menubar_enabled
}

# The titles of the document windows (as UTF-8).
rows76_titles() { helper_ask titles | tr -d '\r' | iconv -f CP932 -t UTF-8; }

# Ctrl+W on the active document, "いいえ" to the question to save it; waits
# until the windows titled $1 are gone.
rows76_close() {   # title start
    main_keys ctrl+w
    for _ in {1..50}; do
        rows76_titles | grep -qF "$1" || return 0
        grep -qF 'box: ' <<<"$(end_program_state)" && helper_run answer 7
        sleep 0.1
    done
    fail "\"$1\" did not close"
}

# The screen rectangle $1 ("left top right bottom") of shot $2 into $3.
rows76_cut() {
    local l t r b
    read -r l t r b _ <<<"$1"
    [ -n "$b" ] || fail "no rectangle for $3"
    convert "$out/smoke-$2.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage "$out/$3.png" || fail "cannot cut $3 out"
}

# A shot of the screen with the pointer away; the active document's view
# (with "view") or window cut out of it into $2.
rows76_document_shot() {   # view|window name
    local rect
    xdotool mousemove 1000 700
    sleep 0.3
    shot "$2"
    if [ "$1" = view ]; then
        rect=$(helper_ask docwindow view | tr -d '\r')
    else
        rect=$(helper_ask docwindow | tr -d '\r')
    fi
    rows76_cut "$rect" "$2" "$2-cut"
}

# Pixels by which two pictures differ (any difference counts).
rows76_differ() {
    local d
    d=$(compare -metric AE "$1" "$2" null: 2>&1)
    echo "${d%% *}"
}

rows76_text3d() {
    local n pasted=0
    rows76_open zrows76-text
    open_dialog 34920 "3D文字"
    helper_run item "3D文字" 3685 click || fail "3D text: \"次へ(&N) >\" was not clicked"
    for _ in {1..100}; do [ "$(dialog_item_text "3D文字" 3685)" = "完了" ] && break; sleep 0.1; done
    [ "$(dialog_item_text "3D文字" 3685)" = "完了" ] || fail "3D text: the second page did not come"
    # The 3D text part's.
    text3d_finish
    # The letters are drawn once the float is made; two shots agree then.
    rows76_document_shot window text3d-doc-1
    for i in $(seq 2 30); do
        sleep 0.5
        rows76_document_shot window "text3d-doc-$i"
        n=$(compare -metric AE -fuzz 10% "$out/text3d-doc-$((i - 1))-cut.png" "$out/text3d-doc-$i-cut.png" null: 2>&1)
        # The float's moving outline differs from shot to shot.
        [ "${n%% *}" -le 1500 ] 2>/dev/null && pasted=$i && break
    done
    [ "$pasted" != 0 ] || fail "3D text: the document window does not settle after \"完了\""
    # The outline (some 500 pixels around the letters) moves; the letters
    # and the document around them do not.
    match_baseline "$out/text3d-doc-$pasted-cut.png" text3d-document 1500
    rows76_close "zrows76-text.qvf ("
    echo "smoke-shell: 3D text's document after 完了"
}

# Waits until no window titled $1 shows.
rows76_gone() {   # title what
    for _ in {1..50}; do
        win_search --onlyvisible --name "^$1\$" >/dev/null || return 0
        sleep 0.1
    done
    fail "$2"
}

# The mapping dialog below its caption (whether the dialog is active
# after a file dialog is Wine's) in a shot, cut into $1.
rows76_mapping_shot() {
    local l t r b
    read -r l t r b <<<"$(helper_ask item "ﾏｯﾋﾟﾝｸﾞ" 0 rect | tr -d '\r')"
    [ -n "$b" ] || fail "mapping: the dialog has no rectangle"
    xdotool mousemove 1000 700
    sleep 0.5
    shot "$1"
    rows76_cut "$l $((t + 24)) $r $b" "$1" "$1"
}

rows76_mapping() {
    local picture="$out/zrows76-texture.bmp" n
    # Quarters of four colours: a picture no default texture resembles.
    convert -size 32x32 xc:'rgb(255,220,0)' xc:'rgb(0,160,255)' +append \
        \( -size 32x32 xc:'rgb(0,200,80)' xc:'rgb(230,0,120)' +append \) -append \
        -type TrueColor "BMP3:$picture" || fail "mapping: no picture to choose"
    rows76_open zrows76-mapping
    open_dialog 34921 "ﾏｯﾋﾟﾝｸﾞ"
    rows76_mapping_shot mapping-first-page

    # The picture's file dialog: cancelled, the first page stays as it was
    # (its focus frame may move from the first shape to the button that
    # opened the dialog: about 400 pixels).
    helper_run item "ﾏｯﾋﾟﾝｸﾞ" 3648 click || fail "mapping: \"画像ﾌｧｲﾙから選択\" was not clicked"
    await_dialog "ﾋﾞｯﾄﾏｯﾌﾟ読み込み" "mapping's 画像ﾌｧｲﾙから選択"
    dialog_key Escape
    rows76_gone "ﾋﾞｯﾄﾏｯﾌﾟ読み込み" "mapping: the picture's file dialog stayed open"
    rows76_mapping_shot mapping-cancelled
    n=$(rows76_differ "$out/mapping-first-page.png" "$out/mapping-cancelled.png")
    [ "$n" -le 600 ] 2>/dev/null || fail "mapping: a cancelled file dialog changed the first page ($n pixels)"

    # Chosen: the thumbnail shows the picture.
    helper_run item "ﾏｯﾋﾟﾝｸﾞ" 3648 click || fail "mapping: \"画像ﾌｧｲﾙから選択\" was not clicked again"
    await_dialog "ﾋﾞｯﾄﾏｯﾌﾟ読み込み" "mapping's 画像ﾌｧｲﾙから選択"
    helper_run item "ﾋﾞｯﾄﾏｯﾌﾟ読み込み" 1148 text "$(winpath "$picture")" ||
        fail "mapping: the picture's name was not set"
    sleep 0.3
    helper_run item "ﾋﾞｯﾄﾏｯﾌﾟ読み込み" 1 click || fail "mapping: the file dialog's OK was not clicked"
    rows76_gone "ﾋﾞｯﾄﾏｯﾌﾟ読み込み" "mapping: the picture's file dialog did not take the picture"
    rows76_mapping_shot mapping-chosen
    n=$(rows76_differ "$out/mapping-first-page.png" "$out/mapping-chosen.png")
    [ "$n" -gt 1000 ] 2>/dev/null || fail "mapping: the chosen picture did not show ($n pixels changed)"
    match_baseline "$out/mapping-chosen.png" mapping-picture-chosen 300

    # The second page renders the object with the picture; shot once two
    # shots agree.
    helper_run item "ﾏｯﾋﾟﾝｸﾞ" 3636 click || fail "mapping: \"次へ(&N) >\" was not clicked"
    for _ in {1..100}; do [ "$(dialog_item_text "ﾏｯﾋﾟﾝｸﾞ" 3636)" = "完了" ] && break; sleep 0.1; done
    [ "$(dialog_item_text "ﾏｯﾋﾟﾝｸﾞ" 3636)" = "完了" ] || fail "mapping: the second page did not come"
    local settled=0
    rows76_mapping_shot mapping-page-1
    for i in $(seq 2 40); do
        sleep 0.5
        rows76_mapping_shot "mapping-page-$i"
        [ "$(rows76_differ "$out/mapping-page-$((i - 1)).png" "$out/mapping-page-$i.png")" = 0 ] &&
            settled=$i && break
    done
    [ "$settled" != 0 ] || fail "mapping: the second page does not settle"
    match_baseline "$out/mapping-page-$settled.png" mapping-picture-page 300

    # "ﾌｧｲﾙ" (the second page's): the parameter file dialog, cancelled; the
    # page stays.
    helper_run item "ﾏｯﾋﾟﾝｸﾞ" 3634 click || fail "mapping: \"ﾌｧｲﾙ\" was not clicked"
    await_dialog "ﾌｧｲﾙ" "mapping's ﾌｧｲﾙ button"
    dialog_key Escape
    rows76_gone "ﾌｧｲﾙ" "mapping: the ﾌｧｲﾙ dialog stayed open"
    dialog_title="ﾏｯﾋﾟﾝｸﾞ"
    [ "$(dialog_item_text "ﾏｯﾋﾟﾝｸﾞ" 3636)" = "完了" ] || fail "mapping: a cancelled ﾌｧｲﾙ left the second page"
    rows76_mapping_shot mapping-page-file
    n=$(rows76_differ "$out/mapping-page-$settled.png" "$out/mapping-page-file.png")
    [ "$n" -le 300 ] 2>/dev/null || fail "mapping: a cancelled ﾌｧｲﾙ changed the second page ($n pixels)"
    dialog_key Escape
    rows76_gone "ﾏｯﾋﾟﾝｸﾞ" "mapping: ｷｬﾝｾﾙ did not close the dialog"
    wait_menubar_enabled
    rows76_close "zrows76-mapping.qvf ("
    echo "smoke-shell: mapping's picture file, its second page and ﾌｧｲﾙ"
}

# A click in the middle of the command panel's screen rectangle $1.
rows76_panel_click() {   # "left top right bottom" what
    local l t r b
    read -r l t r b <<<"$1"
    [ -n "$b" ] || fail "undo book: no $2"
    xdotool windowraise "$rows76_panel"
    sleep 0.2
    xdotool mousemove "$(((l + r) / 2))" "$(((t + b) / 2))" click 1
    sleep 0.5
}

# The command panel shown on the book's undo tab (the fourth).
rows76_undo_page() {
    cmdpanel_find rows76_panel "undo book: no command panel"
    cmdpanel_to "$rows76_panel" shown
    rows76_panel_click "$(helper_ask tab @file 1088 3 | tr -d '\r')" "the book's undo tab"
    helper_ask window @file 1380 >/dev/null || fail "undo book: a click on its tab did not show the page"
}

# The undo page's menu button, then the menu's item $1 (1 記録, 2 呼びだし).
rows76_undo_menu() {
    rows76_panel_click "$(helper_ask window @file 1380 | tr -d '\r')" "the undo page's menu button"
    xdotool key --delay 100 $(printf 'Down %.0s' $(seq "$1")) Return
    sleep 0.5
}

rows76_undo_book() {
    local n snapshots
    rows76_open zrows76-undo
    rows76_document_shot view undo-before
    rows76_undo_page
    snapshots=$(ls "$out/program/UndoBook" 2>/dev/null | wc -l)
    rows76_undo_menu 1
    for _ in {1..50}; do
        [ "$(ls "$out/program/UndoBook" 2>/dev/null | wc -l)" -gt "$snapshots" ] && break
        sleep 0.1
    done
    [ "$(ls "$out/program/UndoBook" 2>/dev/null | wc -l)" -gt "$snapshots" ] || fail "undo book: 記録 kept no snapshot"
    # The change: the tones inverted.
    main_keys Escape
    helper_run command 34065 || fail "undo book: the inversion was not sent"
    sleep 1
    wait_menubar_enabled
    cmdpanel_to "$rows76_panel" hidden
    rows76_document_shot view undo-changed
    n=$(rows76_differ "$out/undo-before-cut.png" "$out/undo-changed-cut.png")
    [ "$n" -gt 1000 ] 2>/dev/null || fail "undo book: the inversion changed $n pixels of the view"
    # 呼びだし makes a document of the snapshot: its view is the one before.
    local before recalled=""
    before=$(rows76_titles)
    rows76_undo_page
    rows76_undo_menu 2
    for _ in {1..50}; do
        recalled=$(rows76_titles | grep -vxF "$before" | head -1)
        [ -n "$recalled" ] && break
        sleep 0.2
    done
    [ -n "$recalled" ] || fail "undo book: 呼びだし made no document"
    wait_menubar_enabled
    cmdpanel_to "$rows76_panel" hidden
    rows76_document_shot view undo-recalled
    n=$(rows76_differ "$out/undo-before-cut.png" "$out/undo-recalled-cut.png")
    [ "$n" = 0 ] || fail "undo book: the recalled document differs from the snapshot in $n pixels"
    rows76_close "${recalled%% (*} ("
    rows76_close "zrows76-undo.qvf ("
    echo "smoke-shell: the undo book's snapshot, a change and 呼びだし"
}

rows76_recorder_playing() {
    [ -s "$out/recorder-fixture.qvf" ] && [ -n "${recorder_zoomed:-}" ] ||
        fail "recorder while playing: the recorder part's recorder is missing"
    recorder_open_copy zrows76-playing
    main_keys F3
    # Held at its 48-bit box, the recorder plays: its menu entry is chosen.
    for _ in {1..50}; do
        grep -qF "box: 48ﾋﾞｯﾄに変換します" <<<"$(end_program_state)" && break
        sleep 0.1
    done
    grep -qF "box: 48ﾋﾞｯﾄに変換します" <<<"$(end_program_state)" || fail "F3 did not start the recorder"
    helper_run command 34955 || fail "the Recorder menu's entry was not sent"
    sleep 1
    [ "$(end_program_state | grep -c '^box: ')" = 1 ] ||
        fail "the Recorder menu's entry played while a recorder played: $(end_program_state | grep '^box: ')"
    # Once: zoomed in one step, 16 bits deep; no box follows.
    recorder_check_played zrows76-playing "F3 with the Recorder menu chosen while it played"
    sleep 1
    end_program_state | grep -q '^box: ' && fail "a box after the recorder ended: $(end_program_state | grep '^box: ')"
    # The same entry sent while nothing plays plays the recorder: what was
    # refused above was a real choice of the entry.
    recorder_open_copy zrows76-idle
    helper_run command 34955 || fail "the Recorder menu's entry was not sent"
    recorder_check_played zrows76-idle "the Recorder menu's entry sent while nothing played"
    echo "smoke-shell: the Recorder menu's entry does nothing while a recorder plays"
}

rows76_checks() {
    wait_menubar_enabled
    main_keys Escape
    rows76_text3d
    rows76_mapping
    rows76_undo_book
    rows76_recorder_playing
}
