# Sourced by smoke-shell.sh: the Edit, Arrange and Selection menus on a
# square fixture document with coloured corners.
# - Ctrl+A, Ctrl+C: the helper reads the clipboard's bitmap (rendered by the
#   program when asked) and it equals the document.
# - Selection > 指定した色域を選択範囲にする... with the eyedropper clicked on
#   the green corner, OK, Edit > 消去, Ctrl+S: only that corner changed.
# - Edit > 塗りつぶし... (the dialog against its baseline) at opacity 50, OK,
#   Ctrl+S: the saved pixels are the reference blend with the fill colour.
# - Arrange > 角度指定回転... 90 degrees clockwise, the float dropped, Ctrl+S:
#   the saved pixels are the blend turned a quarter clockwise.
# - Arrange > 拡大･縮小 with the bottom right handle dragged 20 pixels in and
#   a click inside: the dropped float saved is 60 x 60.
# - At the next start, on the run's image: Ctrl+A, Ctrl+C and the exit,
#   where the program asks whether to keep the copied image; answered Yes,
#   the helper still reads the image after the program has ended.
# Needs what smoke-shell.sh sets; leaves the program running.

edit_wait_gone() { window_gone "$1" || fail "the dialog \"$1\" stayed open"; }

# The clipboard's bitmap as a PPM in $1; fails the run when there is none.
edit_clipboard() {
    rm -f "$1"
    helper_run clipread "$(winpath "$1")" >/dev/null 2>&1
    for _ in {1..40}; do [ -s "$1" ] && break; sleep 0.05; done
    [ -s "$1" ] || fail "$2: the helper read no bitmap from the clipboard"
}

# Ctrl+S, then the saved document's pixels in $1, which must differ from the sum $2.
edit_save() {
    local now
    now=$(save_and_sum "$edit_doc_win")
    [ "$now" != "$2" ] || fail "Ctrl+S saved no change"
    qvf_tool pixels "$edit_doc_win" "$(winpath "$1")" >/dev/null || fail "the saved document cannot be read"
    edit_sum=$now
}

# The screen box "left top right bottom" of the one exact colour $2 in the
# picture $1, between 4 and 40 pixels a side.
edit_exact_box() {
    local g
    g=$(convert "$1" -alpha off -fill black +opaque "$2" -format '%@' info: 2>/dev/null) || return 1
    [[ $g =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    [ "${BASH_REMATCH[1]}" -ge 4 ] && [ "${BASH_REMATCH[1]}" -lt 40 ] && [ "${BASH_REMATCH[2]}" -ge 4 ] &&
        [ "${BASH_REMATCH[2]}" -lt 40 ] || return 1
    echo "${BASH_REMATCH[3]} ${BASH_REMATCH[4]} $((BASH_REMATCH[3] + BASH_REMATCH[1] - 1)) $((BASH_REMATCH[4] + BASH_REMATCH[2] - 1))"
}

# Pixels of $1 and $2 further apart than $3 percent in a channel.
edit_differ() { compare -metric AE -fuzz "$3%" "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

edit_checks() {
    local doc="$out/edit.qvf" original
    rm -f "$doc"
    qvf_tool make "$(winpath "$doc")" 80 80 >/dev/null
    [ -s "$doc" ] || fail "no fixture document for the edit menus"
    edit_doc_win=$(winpath "$doc")
    original=$(qvf_tool sum "$edit_doc_win")
    qvf_tool pixels "$edit_doc_win" "$(winpath "$out")\\edit-original.ppm" >/dev/null ||
        fail "the edit fixture cannot be read"
    open_document "$doc"
    # A new window is centred, where the colour-range dialog comes: to the
    # documents' top left.
    helper_run place 0 0 || fail "the document window was not moved"
    sleep 0.5

    # Select all, copy: what another program reads is the document.
    main_keys ctrl+a
    sleep 0.5
    main_keys ctrl+c
    sleep 0.5
    edit_clipboard "$out/edit-copied.ppm" "Ctrl+C"
    local differ
    differ=$(edit_differ "$out/edit-original.ppm" "$out/edit-copied.ppm" 0)
    [ "$differ" = 0 ] || fail "the copied bitmap differs from the document in $differ pixels"
    echo "smoke-shell: Ctrl+A, Ctrl+C gave another program the document's pixels"

    # The colour range picked with the eyedropper from the green corner
    # (the run's other image has no pure green), then Edit > 消去.
    # The command panel (its colour field has pure green too) is blacked
    # out from the left edge of its colour box on.
    shot edit-before-range
    local box gl gt gr gb fl
    read -r fl _ < <(helper_ask panel 1845 | tr -d '\r' | head -1)
    if [ -n "$fl" ]; then
        convert "$out/smoke-edit-before-range.png" -fill black -draw "rectangle $((fl - 12)),0 4000,4000" \
            "$out/edit-before-range.png"
    else
        cp "$out/smoke-edit-before-range.png" "$out/edit-before-range.png"
    fi
    box=$(edit_exact_box "$out/edit-before-range.png" 'rgb(0,255,0)') || fail "the green corner is not on the screen"
    read -r gl gt gr gb <<<"$box"
    open_dialog 34308 指定した色域を選択範囲にする
    helper_run item 指定した色域を選択範囲にする 1722 text 10 ||
        fail "no tolerance typed"
    sleep 0.3
    xdotool mousemove $(((gl + gr) / 2)) $(((gt + gb) / 2)) click 1
    sleep 0.5
    dialog_key Return
    edit_wait_gone 指定した色域を選択範囲にする
    sleep 0.5
    helper_run command 57632 || fail "Edit > 消去 was not sent"
    sleep 0.5
    edit_save "$out/edit-cleared.ppm" "$original"
    # Every green pixel changed (to whatever a cleared pixel shows), and
    # nothing else.
    local corner
    differ=$(edit_differ "$out/edit-original.ppm" "$out/edit-cleared.ppm" 0)
    convert "$out/edit-original.ppm" -crop 16x16+64+0 +repage "$out/edit-green-before.ppm"
    convert "$out/edit-cleared.ppm" -crop 16x16+64+0 +repage "$out/edit-green-after.ppm"
    corner=$(edit_differ "$out/edit-green-before.ppm" "$out/edit-green-after.ppm" 0)
    [ "$corner" = 256 ] || fail "the colour range and 消去 changed $corner of the 256 pixels of the green corner"
    [ "$differ" = 256 ] || fail "the colour range and 消去 changed $differ pixels, not the green corner's 256"
    echo "smoke-shell: the eyedropper's colour range cleared the green corner only"
    original=$edit_sum
    main_keys ctrl+a
    sleep 0.3

    # Fill at opacity 50 with the panel's drawing colour, whatever an earlier
    # part left there: read back from a white pixel, then every pixel must be
    # the blend of the original with it.
    open_dialog 33295 塗りつぶし
    import -display ":$display" -window "$dialog" "$out/edit-fill-dialog.png" >/dev/null 2>&1 ||
        fail "no shot of the fill dialog"
    match_baseline "$out/edit-fill-dialog.png" edit-fill-dialog
    helper_run item 塗りつぶし 1522 text 50 ||
        fail "no opacity typed"
    sleep 0.5
    dialog_key Return
    edit_wait_gone 塗りつぶし
    edit_save "$out/edit-filled.ppm" "$original"
    # Opacity 50 is the strength 127/255 (0x7F7F).
    local white c r g b
    white=$(convert "$out/edit-filled.ppm" -format '%[fx:int(255*r+0.5)] %[fx:int(255*g+0.5)] %[fx:int(255*b+0.5)]' \
        -crop 1x1+40+40 info:)
    read -r r g b <<<"$white"
    c=""
    local k
    for v in $r $g $b; do
        # result = 255 - (255 - colour) * 127 / 255, solved for the colour.
        k=$(((v * 255 - 255 * 128 + 63) / 127))
        ((k < 0)) && k=0
        ((k > 255)) && k=255
        c+="$k,"
    done
    c=${c%,}
    convert "$out/edit-cleared.ppm" \( -size 80x80 "xc:rgb($c)" \) -compose blend \
        -define compose:args=49.8 -composite "$out/edit-fill-reference.ppm" || fail "no reference blend"
    differ=$(edit_differ "$out/edit-fill-reference.ppm" "$out/edit-filled.ppm" 1.5)
    [ "$differ" = 0 ] || fail "the fill at 50 differs from the reference blend (colour $c) in $differ pixels"
    echo "smoke-shell: Edit > 塗りつぶし... at 50 saved the reference blend (colour $c)"

    # A quarter turn clockwise of the whole selection, the float dropped.
    open_dialog 33801 角度指定回転
    helper_run item 角度指定回転 1402 text 90 || fail "no angle typed"
    helper_run item 角度指定回転 1403 click || fail "no direction"
    sleep 0.5
    dialog_key Return
    edit_wait_gone 角度指定回転
    sleep 1
    helper_run command 34314 || fail "the float was not dropped"
    sleep 0.5
    local filled=$edit_sum
    edit_save "$out/edit-turned.ppm" "$filled"
    convert "$out/edit-filled.ppm" -rotate 90 "$out/edit-turn-reference.ppm" || fail "no turned reference"
    # The turn resamples: its edges may blend a little.
    differ=$(edit_differ "$out/edit-turn-reference.ppm" "$out/edit-turned.ppm" 3)
    [ "${differ:-99999}" -le 160 ] 2>/dev/null ||
        fail "the quarter turn differs from the turned document in $differ pixels"
    echo "smoke-shell: Arrange > 角度指定回転... 90 clockwise saved the turned pixels ($differ edge pixels)"

    # Arrange > 拡大･縮小 on the whole selection: the bottom right handle
    # dragged 20 pixels up and left (at 1:1, the image's corner is found
    # from the green corner's place), a click inside commits once the
    # preview has come; the float dropped and saved is 60 x 60 on white.
    local ox=$((gl - 64)) oy=$gt
    main_keys ctrl+a
    sleep 0.3
    helper_run command 33802 || fail "拡大･縮小 was not sent"
    sleep 1.5
    xdotool mousemove $((ox + 80)) $((oy + 80)) sleep 0.3 mousedown 1
    for step in 4 8 12 16 20; do
        xdotool mousemove $((ox + 80 - step)) $((oy + 80 - step))
        sleep 0.1
    done
    xdotool mouseup 1
    sleep 2
    xdotool mousemove $((ox + 20)) $((oy + 20)) click 1
    sleep 1
    helper_run command 34314 || fail "the float was not dropped"
    sleep 0.5
    local turned=$edit_sum size
    edit_save "$out/edit-scaled.ppm" "$turned"
    size=$(convert "$out/edit-scaled.ppm" -fill black -opaque white -fill white +opaque black -format '%@' info:)
    [[ $size =~ ^(5[89]|6[01])x(5[89]|6[01])\+0\+0$ ]] || fail "the scaled float saved as $size, not 60x60+0+0"
    echo "smoke-shell: Arrange > 拡大･縮小 with the corner dragged saved a float of $size"

    # The parts after this one see the program as it was: another
    # program's image on the clipboard (no question at the run's end), the
    # saved document closed.
    helper_run clipboard 4 4 || fail "no image put on the clipboard"
    main_keys ctrl+w
    titles_lose edit_titles "edit.qvf (" 50 || fail "edit.qvf did not close"
    return 0
}

# The program started once more on the run's image: copied, then the exit,
# where the program asks to keep the image. The helper waits on the desktop
# for the program's end, then reads (without a Wine program left the
# session would go with its clipboard). The program is started again for
# the run's end.
edit_next_start() {
    main_keys ctrl+a
    sleep 0.3
    main_keys ctrl+c
    sleep 0.5
    convert "$out/s.png" "$out/edit-last.ppm" || fail "the run's image cannot be read"
    rm -f "$out/edit-kept.ppm"
    helper_run clipread "$(winpath "$out")\\edit-kept.ppm" after \
        >/dev/null 2>&1 &
    local reader=$! differ
    sleep 1
    edit_end_keeping_clipboard
    wait "$reader"
    for _ in {1..100}; do [ -s "$out/edit-kept.ppm" ] && break; sleep 0.1; done
    [ -s "$out/edit-kept.ppm" ] || fail "after the exit the helper read no bitmap from the clipboard"
    differ=$(edit_differ "$out/edit-last.ppm" "$out/edit-kept.ppm" 1)
    [ "$differ" = 0 ] || fail "the image kept at the exit differs from the run's image in $differ pixels"
    echo "smoke-shell: the image copied before the exit is still on the clipboard"
    start_program "$out/s.png"
}

# The titles of the program's document windows.
edit_titles() { helper_ask titles | tr -d '\r'; }

# The close, each save question answered No and the clipboard question
# (titled with the program's name) Yes; any other box fails the run. The
# program must end with code 0.
edit_end_keeping_clipboard() {
    local st boxes asked="" end=$((SECONDS + 60))
    helper_run close || fail "the close was not sent"
    while [ $SECONDS -lt $end ]; do
        kill -0 "$wine_pid" 2>/dev/null || break
        st=$(end_program_state)
        boxes=$(sed -n 's/^box: //p' <<<"$st")
        if grep -qF 'クリップボードの画像を他のアプリケーションで利用できるようにしますか?' <<<"$boxes"; then
            # The question carries the program's name, as every box of it.
            helper_ask item Tarvelin 0 rect >/dev/null || fail "the clipboard question at the exit has no title \"Tarvelin\""
            asked=1
            helper_run answer 6
        elif [ -n "$boxes" ]; then
            boxes=$(boxes_not_asking_to_save "$st")
            [ -z "$boxes" ] || fail "a box at the end: $boxes"
            helper_run answer 7
        fi
        sleep 0.1
    done
    kill -0 "$wine_pid" 2>/dev/null && fail "the program did not end"
    [ -n "$asked" ] || fail "the exit asked nothing about the image on the clipboard"
    wait "$wine_pid"
    wine_pid=""
    for _ in {1..100}; do [ -f "$out/exit-code.txt" ] && break; sleep 0.1; done
    [ "$(tr -d '\r\n' < "$out/exit-code.txt" 2>/dev/null)" = 0 ] || fail "the program did not end with code 0"
}
