# The shell run's document part: the new-document dialog from Ctrl+N (its
# shot against a baseline; TV_SMOKE_BASELINES=update writes it), then on a
# fixture larger than the view: image size by keys, a quarter turn, its
# undo, and layers loaded from a PNG, each saved and read back.
# Needs what smoke-shell.sh sets; leaves the program running.

doc_titles() { helper_ask titles | tr -d '\r' | sort; }

# Waits for a window titled exactly $1; its id in `dialog`.
doc_wait_window() {
    dialog=""
    for _ in {1..100}; do
        dialog=$(win_search --onlyvisible --name "^$1\$" | head -1)
        [ -n "$dialog" ] && break
        sleep 0.1
    done
    [ -n "$dialog" ] || fail "$2 showed no dialog \"$1\""
    sleep 0.5
}

doc_wait_gone() { window_gone "$1" || fail "the dialog \"$1\" did not close"; }

# Saves with Ctrl+S and answers the fixture's sum line once it is saved.
doc_save() { save_and_sum "$doc_fixture_win"; }

# The colours at x y (pairs) of what the saved fixture shows on white, as
# #RRGGBB one a line: its pixels are written once and read here.
doc_pixels() {   # x y [x y]...
    local ppm="$out/doc.ppm" magic size max w x y rgb
    qvf_tool pixels "$doc_fixture_win" "$(winpath "$out")\\doc.ppm" || fail "the fixture cannot be read"
    { read -r magic && read -r size && read -r max; } <"$ppm"
    [ "$magic" = P6 ] && [ "$max" = 255 ] || fail "the fixture's pixels are no 8-bit PPM"
    read -r w _ <<<"$size"
    while [ $# -ge 2 ]; do
        x=$1 y=$2
        shift 2
        # The header, then three bytes a pixel row by row.
        od -An -v -tx1 -N3 -j $((${#magic} + ${#size} + ${#max} + 3 + (y * w + x) * 3)) "$ppm" |
            tr -d ' \n' | { read -r rgb; echo "#${rgb^^}"; }
    done
}

doc_new_document() {
    local before base differ
    before=$(doc_titles | wc -l)
    main_keys ctrl+n
    doc_wait_window "新規作成" "Ctrl+N"
    import -display ":$display" -window "$dialog" "$out/smoke-new-document.png" >/dev/null 2>&1 ||
        fail "no shot of the new-document dialog"
    base="$here/baselines/new-document.png"
    if [ "${TV_SMOKE_BASELINES:-}" = update ]; then
        cp "$out/smoke-new-document.png" "$base"
    else
        [ -f "$base" ] || fail "no baseline $base"
        differ=$(compare -metric AE -fuzz 10% "$base" "$out/smoke-new-document.png" null: 2>&1)
        [ "${differ%% *}" -le 400 ] 2>/dev/null ||
            fail "the new-document dialog differs from its baseline in $differ pixels"
    fi
    # The width edit has the focus with its text selected; Tab Tab reaches
    # the height past the unit list.
    xdotool type --delay 30 "320"
    xdotool key Tab Tab
    xdotool type --delay 30 "200"
    xdotool key Return
    doc_wait_gone "新規作成"
    for _ in {1..50}; do [ "$(doc_titles | wc -l)" -gt "$before" ] && break; sleep 0.2; done
    [ "$(doc_titles | wc -l)" -gt "$before" ] || fail "OK in the new-document dialog made no document"
}

doc_checks() {
    doc_new_document

    local fixture="$out/doc-fixture.qvf" sum px
    open_fixture_document "$fixture" 900 700 "the document part"
    doc_fixture_win=$fixture_doc_win

    # Image size 800 x 600, anchored bottom right by the arrow keys.
    main_keys alt+d
    sleep 0.3
    xdotool key s
    doc_wait_window "画像ｻｲｽﾞ" "Document > image size"
    xdotool type --delay 30 "800"
    xdotool key Tab Tab
    xdotool type --delay 30 "600"
    # Past the height's unit list to the anchors (top left checked).
    xdotool key Tab Tab
    for _ in {1..8}; do xdotool key Right; done
    xdotool key Return
    doc_wait_gone "画像ｻｲｽﾞ"
    sum=$(doc_save)
    [ "$(cut -d' ' -f1-2 <<<"$sum")" = "800 600" ] || fail "image size: the saved size is \"$sum\""
    # The bottom-right marker stays, the top-left one is cut away.
    px=$(doc_pixels 799 599 0 0)
    [ "${px%$'\n'*}" = "#0000FF" ] || fail "image size: the bottom-right marker is gone"
    [ "${px#*$'\n'}" = "#FFFFFF" ] || fail "image size: the top-left marker was kept"

    # A quarter turn to the right, then its undo.
    main_keys alt+d
    sleep 0.3
    xdotool key 1
    sum=$(doc_save)
    [ "$(cut -d' ' -f1-2 <<<"$sum")" = "600 800" ] || fail "right 90: the saved size is \"$sum\""
    [ "$(doc_pixels 0 799)" = "#0000FF" ] || fail "right 90: the marker is not bottom left"
    main_keys ctrl+z
    sum=$(doc_save)
    [ "$(cut -d' ' -f1-2 <<<"$sum")" = "800 600" ] || fail "undo of right 90: the saved size is \"$sum\""
    [ "$(doc_pixels 799 599)" = "#0000FF" ] || fail "undo of right 90: the marker moved"

    # Layers from a PNG made here, through the file dialog.
    convert -size 200x100 xc:'#FF00FF' -depth 8 -type TrueColor "PNG24:$out/doc-layer.png" ||
        fail "no layer image for the run"
    open_dialog 33026 "ﾚｲﾔ読み込み"
    xdotool key alt+n
    sleep 0.2
    xdotool type --delay 20 "$(winpath "$out/doc-layer.png")"
    xdotool key Return
    doc_wait_gone "ﾚｲﾔ読み込み"
    sum=$(doc_save)
    [ "$(qvf_tool layers "$doc_fixture_win" | wc -l)" -eq 2 ] ||
        fail "load layers: the saved document has the layers \"$(qvf_tool layers "$doc_fixture_win")\""
    # Centred on the 800 x 600 document.
    px=$(doc_pixels 400 300 250 300)
    [ "${px%$'\n'*}" = "#FF00FF" ] || fail "load layers: the loaded layer is not centred"
    [ "${px#*$'\n'}" != "#FF00FF" ] || fail "load layers: the loaded layer is wider than its file"
}
