# Sourced by smoke-shell.sh: printing from the File menu. In the run's own
# prefix, which has no printer, File > 印刷 and 印刷ﾌﾟﾚﾋﾞｭｰ report it and the
# program stays usable; the scanner items, greyed without a source manager,
# do nothing. Then once in a prefix with the file printer (made as the
# printing tests make theirs): page setup with two sheets across, the
# preview compared with baselines, the whole-area toggle, "次ﾍﾟｰｼﾞ" and
# "閉じる", which gives the frame back as it was. The program then starts
# again in the run's prefix.

# The boxes the program shows now, one a line.
print_boxes() { end_program_state | sed -n 's/^box: //p'; }

# Waits for a box whose text holds $1 (UTF-8) and answers it.
print_expect_box() {
    local boxes=""
    for _ in {1..100}; do
        boxes=$(print_boxes)
        [ -n "$boxes" ] && break
        sleep 0.1
    done
    grep -qF "$1" <<<"$boxes" || fail "$2 showed no box saying \"$1\" (boxes: $boxes)"
    helper_run answer
    for _ in {1..50}; do
        [ -z "$(print_boxes)" ] && return 0
        sleep 0.1
    done
    fail "the box of $2 stayed"
}

print_command() {
    helper_run command "$1" || fail "command $1 not sent"
}

# The main window's area of the screen shot $1 left of where the command
# panel may float, cut to $2.
print_cut() {
    convert "$out/smoke-$1.png" -crop 740x740+0+0 +repage "$out/$2.png" || fail "cannot cut $1"
}

print_ordinary_prefix() {
    # No printer: the framework's print dialog says so.
    print_command 57607
    for _ in {1..100}; do
        [ -n "$(print_boxes)" ] && break
        sleep 0.1
    done
    [ -n "$(print_boxes)" ] || fail "File > 印刷 without a printer said nothing"
    helper_run answer
    sleep 0.5
    print_command 57609
    print_expect_box "プリンタがインストールされていません。" "File > 印刷ﾌﾟﾚﾋﾞｭｰ without a printer"
    # Greyed items: their commands are dropped, nothing opens.
    local st docs
    st=$(end_program_state)
    docs=$(grep -c '^doc: ' <<<"$st")
    print_command 33028
    print_command 33029
    sleep 1
    st=$(end_program_state)
    grep -q '^answered' <<<"$st" || fail "the program stopped answering after printing without a printer"
    grep -q '^box: ' <<<"$st" && fail "a scanner command without a source manager showed a box"
    [ "$(grep -c '^doc: ' <<<"$st")" -eq "$docs" ] || fail "the document windows changed: $st"
}

print_printer_prefix() {
    local build setup src ppd rect
    build=$(cd "$(dirname "$helper")/../.." && pwd)
    setup="$build/framework/tests/framework_printer_setup.exe"
    src=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
    ppd="$src/framework/tests/printer/TarvFile.ppd"
    [ -f "$setup" ] && [ -f "$ppd" ] || fail "no printer set-up program ($setup) or description ($ppd)"
    end_program discard
    local ordinary=$TV_WINEPREFIX
    own_prefix "$out/wineprefix-printer"
    bash "$winerun" --unmanaged "$(basename "$program")" "$(basename "$helper")" "$(basename "$setup")"
    if [ ! -f "$TV_WINEPREFIX/.tv-printer-ready" ]; then
        bash "$winerun" "$setup" "$(winpath "$ppd")" || fail "the file printer was not set up"
        touch "$TV_WINEPREFIX/.tv-printer-ready"
    fi
    start_program "$out/s.png"

    # Two sheets across: the split box, then the sheets edit with the focus.
    open_dialog 57605 "ﾍﾟｰｼﾞ設定"
    helper_run item "ﾍﾟｰｼﾞ設定" 1545 click
    sleep 0.5
    read -r -a rect < <(helper_ask window @file 1555 | tr -d '\r')
    [ "${#rect[@]}" -ge 4 ] || fail "no sheets edit in the page setup"
    xdotool mousemove $(((rect[0] + rect[2]) / 2)) $(((rect[1] + rect[3]) / 2)) click --repeat 2 1
    sleep 0.3
    xdotool type --delay 80 2
    sleep 0.5
    [ "$(dialog_item_text "ﾍﾟｰｼﾞ設定" 1555)" = 2 ] || fail "the sheets across did not take 2"
    dialog_key Return
    sleep 1
    xdotool mousemove 1200 1000
    sleep 0.5
    shot print-frame

    # The preview in the frame's place: the first sheet of two.
    print_command 57609
    sleep 3
    xdotool mousemove 1200 1000
    shot print-preview
    print_cut print-preview print-preview-cut
    match_baseline "$out/print-preview-cut.png" print-preview 200
    # The whole area with the sheet line dotted in.
    print_command 1712
    sleep 2
    shot print-whole
    print_cut print-whole print-whole-cut
    match_baseline "$out/print-whole-cut.png" print-preview-whole 200
    # Back to one sheet, then the second: it differs from the first.
    print_command 1712
    sleep 1
    print_command 1715
    sleep 2
    shot print-second
    print_cut print-second print-second-cut
    local differ
    differ=$(compare -metric AE -fuzz 10% "$out/print-preview-cut.png" "$out/print-second-cut.png" null: 2>&1)
    [ "${differ%% *}" -gt 20 ] 2>/dev/null || fail "次ﾍﾟｰｼﾞ did not show another sheet ($differ)"
    # 閉じる: the frame as it was before the preview.
    print_command 58112
    sleep 2
    xdotool mousemove 1200 1000
    sleep 0.3
    shot print-closed
    print_cut print-frame print-frame-cut
    print_cut print-closed print-closed-cut
    differ=$(compare -metric AE -fuzz 10% "$out/print-frame-cut.png" "$out/print-closed-cut.png" null: 2>&1)
    [ "${differ%% *}" -le 200 ] 2>/dev/null || fail "閉じる did not give the frame back as it was ($differ)"
    [ -z "$(print_boxes)" ] || fail "a box after the preview: $(print_boxes)"

    end_program discard
    export TV_WINEPREFIX=$ordinary
    start_program "$out/s.png"
}

print_checks() {
    print_ordinary_prefix
    print_printer_prefix
}
