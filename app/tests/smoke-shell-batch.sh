# Sourced by smoke-shell.sh: Recorder > Batch processing opens its dialog
# with the folder source and no save, a shot of it (the two folder lines,
# which hold the run's own path, painted over) matches its baseline, and
# Cancel closes it. No batch is run here: the folder fields are filled by
# the system's folder chooser only.
# Needs what smoke-shell.sh sets; leaves the program running.

# The rectangle of a line of the dialog (282 x 214 template units) inside
# its window, for -draw: a 3-pixel frame and a 24-pixel caption.
batch_line_box() {   # x y w h in units; the window's width and height
    awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" -v W="$5" -v H="$6" 'BEGIN {
        sx = (W - 6) / 282; sy = (H - 27) / 214
        printf "%d,%d %d,%d\n", 3 + x * sx - 2, 24 + y * sy - 2, 3 + (x + w) * sx + 2, 24 + (y + h) * sy + 2 }'
}

batch_checks() {
    xdotool mousemove 1000 700
    open_dialog 34924 "ﾊﾞｯﾁ処理"
    [ "$(dialog_item_text ﾊﾞｯﾁ処理 1865)" = "ﾌｫﾙﾀﾞ内の画像ﾌｧｲﾙ" ] || fail "the batch dialog does not start on the folder source"
    [ "$(dialog_item_text ﾊﾞｯﾁ処理 1869)" = "しない" ] || fail "the batch dialog does not start without saving"
    [ "$(dialog_item_text ﾊﾞｯﾁ処理 1868)" = "なし" ] || fail "the batch dialog starts with a recorder chosen"
    # Both folders start at the program's folder.
    local folder
    folder=$(dialog_item_text ﾊﾞｯﾁ処理 1883)
    [[ $folder == *\\program\\ ]] || fail "the batch's source folder is \"$folder\", not the program's folder"
    [ "$(dialog_item_text ﾊﾞｯﾁ処理 1884)" = "$folder" ] || fail "the batch's save folder is not the program's folder"
    local w h
    read -r w h <<<"$(xwininfo -id "$dialog" 2>/dev/null | awk '/Width:/ {w = $NF} /Height:/ {h = $NF} END {print w, h}')"
    [ -n "$h" ] || fail "the batch dialog has no size"
    import -display ":$display" -window "$dialog" "$out/batch-shot.png" >/dev/null 2>&1 || fail "no shot of the batch dialog"
    convert "$out/batch-shot.png" -fill black \
        -draw "rectangle $(batch_line_box 74 53 136 9 "$w" "$h")" \
        -draw "rectangle $(batch_line_box 74 187 136 9 "$w" "$h")" "$out/batch-dialog.png" ||
        fail "cannot paint the batch dialog's folder lines over"
    match_baseline "$out/batch-dialog.png" batch-dialog
    dialog_key Escape
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name '^ﾊﾞｯﾁ処理$' >/dev/null 2>&1 || break
        sleep 0.1
    done
    xdotool search --onlyvisible --name '^ﾊﾞｯﾁ処理$' >/dev/null 2>&1 && fail "Cancel did not close the batch dialog"
    wait_menubar_enabled
}
