# Part of the shell's program run: the settings dialog, the view's state
# commands, the viewer mode, paste to a new document and the About box,
# each chosen from the keyboard.
# Needs: winerun, desktop, helper, program, out, main, qvf_tool, fail, shot,
# winpath, main_keys.

settings_wait_shown() {   # title
    for _ in {1..100}; do
        win_search --onlyvisible --name "^$1\$" >/dev/null && { sleep 0.3; return 0; }
        sleep 0.1
    done
    fail "no window \"$1\""
}
settings_wait_gone() { window_gone "$1" || fail "\"$1\" stayed open"; }   # title
settings_titles() { helper_ask titles | tr -d '\r' | sort; }
settings_frame() { helper_ask frame | tr -d '\r'; }
settings_no_box() {   # what was done
    local st
    st=$(helper_ask state | tr -d '\r' | iconv -f CP932 -t UTF-8)
    grep -q '^answered' <<<"$st" || fail "$1: the program does not answer"
    grep -q '^box: ' <<<"$st" && fail "$1: a box: $st"
    return 0
}
# The helper's clipboard image as a PPM: (x, y) is red 128, green y * 7,
# blue x * 5.
settings_clipboard_ppm() {   # width height file
    {
        printf 'P6\n%d %d\n255\n' "$1" "$2"
        # The escapes are made in this shell: a process a byte took minutes.
        local x y px
        for ((y = 0; y < $2; y++)); do
            for ((x = 0; x < $1; x++)); do
                printf -v px '\\x%02x\\x%02x\\x%02x' 128 $(((y * 7) & 255)) $(((x * 5) & 255))
                printf "$px"
            done
        done
    } > "$3"
}

settings_checks() {
    # Ctrl+K, the third tab, "mm", OK: the rulers shown by the part before
    # change to millimetres.
    shot settings-before
    main_keys ctrl+k
    settings_wait_shown "環境設定"
    # Ctrl+Tab twice: the third page, the keyboard on its first button.
    xdotool key ctrl+Tab
    sleep 0.2
    xdotool key ctrl+Tab
    sleep 0.3
    xdotool key Down
    sleep 0.2
    xdotool key Return
    settings_wait_gone "環境設定"
    sleep 0.5
    shot settings-mm
    settings_no_box "Ctrl+K"
    # The rulers' part leaves them shown: their ticks and numbers change.
    if [ -f "$here/smoke-shell-rulers.sh" ]; then
        differing=$(compare -metric AE "$out/smoke-settings-before.png" "$out/smoke-settings-mm.png" null: 2>&1)
        [ "$differing" != "0" ] || fail "the rulers did not change to millimetres"
    fi

    # View > grid...: the dialog, closed with Esc; snap from the menu;
    # the selection border by Ctrl+H, twice.
    main_keys alt+v
    sleep 0.3
    xdotool key g
    settings_wait_shown "ｸﾞﾘｯﾄﾞ"
    xdotool key Escape
    settings_wait_gone "ｸﾞﾘｯﾄﾞ"
    main_keys alt+v
    sleep 0.3
    xdotool key s s s Return
    sleep 0.3
    settings_no_box "snap"
    main_keys ctrl+h
    sleep 0.2
    main_keys ctrl+h
    settings_no_box "the selection border"

    # View > viewer covers the 1024 x 768 desktop without a caption;
    # View > standard puts the frame back where it was.
    local before after
    before=$(settings_frame)
    grep -q 'caption 1$' <<<"$before" || fail "the frame before the viewer: \"$before\""
    main_keys alt+v
    sleep 0.3
    xdotool key v
    sleep 0.5
    after=$(settings_frame)
    read -r l t r b _ _ <<<"$after"
    { [ "$l" -le 0 ] && [ "$t" -le 0 ] && [ "$r" -ge 1024 ] && [ "$b" -ge 768 ] && grep -q 'caption 0$' <<<"$after"; } ||
        fail "the viewer's frame: \"$after\""
    # The menu bar lies past the screen's edge now: keys only.
    xdotool key alt+v
    sleep 0.3
    xdotool key n
    sleep 0.5
    after=$(settings_frame)
    [ "$after" = "$before" ] || fail "standard after the viewer: \"$after\", not \"$before\""

    # An image from another program: Edit > paste to a new document makes
    # a document of its size whose saved pixels are the image's.
    local count
    count=$(settings_titles | wc -l)
    helper_run clipboard 40 30 || fail "no image on the clipboard"
    sleep 0.3
    main_keys ctrl+u
    for _ in {1..100}; do
        [ "$(settings_titles | wc -l)" -gt "$count" ] && break
        sleep 0.1
    done
    [ "$(settings_titles | wc -l)" -gt "$count" ] || fail "Ctrl+U made no document"
    rm -f "$out/pasted.qvf" "$out/pasted.ppm"
    save_as_by_keys "$(winpath "$out/pasted.qvf")"
    for _ in {1..100}; do [ -s "$out/pasted.qvf" ] && break; sleep 0.1; done
    [ -s "$out/pasted.qvf" ] || fail "the pasted document was not saved"
    sleep 0.5
    qvf_tool pixels "$(winpath "$out/pasted.qvf")" "$(winpath "$out")\\pasted.ppm" ||
        fail "pasted.qvf cannot be read"
    settings_clipboard_ppm 40 30 "$out/clipboard.ppm"
    differing=$(compare -metric AE "$out/clipboard.ppm" "$out/pasted.ppm" null: 2>&1)
    [ "$differing" = "0" ] || fail "the pasted document differs from the clipboard's image in $differing pixels"

    # Help > version information: the About box, closed by a click.
    main_keys alt+h
    sleep 0.3
    xdotool key a
    sleep 1
    shot settings-about
    xdotool mousemove 512 384 click 1
    sleep 0.5
    settings_no_box "the About box"
}
