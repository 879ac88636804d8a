# Sourced by smoke-shell.sh: Recorder > Batch processing opens its dialog
# with the folder source and no save, a shot of it (the two folder lines,
# which hold the run's own path, painted over) matches its baseline, and
# Cancel closes it. Then a batch runs over a folder of two PNGs made here:
# PNG sources, saved as BMP into another folder with the documents
# closed; the folders are picked in the system's folder chooser (its name
# field set by message, as no input method runs here). Both BMPs come out
# at their sources' sizes, the end message is answered, and the documents
# open before are the only ones left.
# Needs what smoke-shell.sh sets; leaves the program running.

# The rectangle of a line of the dialog (282 x 214 template units) inside
# its window, for -draw: a 3-pixel frame and a 24-pixel caption.
batch_line_box() {   # x y w h in units; the window's width and height
    awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" -v W="$5" -v H="$6" 'BEGIN {
        sx = (W - 6) / 282; sy = (H - 27) / 214
        printf "%d,%d %d,%d\n", 3 + x * sx - 2, 24 + y * sy - 2, 3 + (x + w) * sx + 2, 24 + (y + h) * sy + 2 }'
}

# A point of the dialog in template units, inside its window.
batch_point() {   # x y
    local w h
    read -r w h <<<"$(xwininfo -id "$dialog" 2>/dev/null | awk '/Width:/ {w = $NF} /Height:/ {h = $NF} END {print w, h}')"
    [ -n "$h" ] || fail "the batch dialog has no size"
    awk -v x="$1" -v y="$2" -v W="$w" -v H="$h" 'BEGIN { printf "%d %d\n", 3 + x * (W - 6) / 282, 24 + y * (H - 27) / 214 }'
}

# Entry $3 of the drop-down list $2 at units (140, $1): a click opens it,
# Home and Downs go to the entry, Return takes it.
batch_choose() {   # y id entry text
    local x y
    read -r x y <<<"$(batch_point 140 "$1")"
    xdotool mousemove --window "$dialog" "$x" "$y" click 1
    sleep 0.5
    xdotool key Home
    [ "$3" -gt 0 ] && xdotool key --delay 60 $(printf 'Down %.0s' $(seq "$3"))
    sleep 0.2
    xdotool key Return
    for _ in {1..30}; do
        [ "$(dialog_item_text ﾊﾞｯﾁ処理 "$2")" = "$4" ] && return 0
        sleep 0.1
    done
    fail "the batch list $2 shows \"$(dialog_item_text ﾊﾞｯﾁ処理 "$2")\", not \"$4\""
}

batch_chooser_item() { helper_run item ﾌｫﾙﾀﾞとﾌｧｲﾙﾀｲﾌﾟの選択 "$@"; }

# The folder button $1: the chooser opens, goes to folder $2 and is taken
# by OK on the name field it leaves empty; the line $3 shows the folder.
batch_folder() {   # button folder line
    local chooser=ﾌｫﾙﾀﾞとﾌｧｲﾙﾀｲﾌﾟの選択
    helper_run item ﾊﾞｯﾁ処理 "$1" click || fail "no click on $1"
    await_dialog "$chooser" "the batch's folder button $1"
    # Nothing of the program's starting name shows: what is typed is the name.
    [ -z "$(dialog_item_text "$chooser" 1148)" ] ||
        fail "the chooser's name field starts with \"$(dialog_item_text "$chooser" 1148)\""
    batch_chooser_item 1148 text "$(winpath "$2")" || fail "the chooser's name was not set"
    sleep 0.3
    batch_chooser_item 1 click || fail "the chooser's OK was not clicked"
    sleep 1
    batch_chooser_item 1 click || fail "the chooser's OK was not clicked"
    window_gone "$chooser" 50 || fail "the folder chooser stayed open"
    # The batch dialog is not made active again here: its lists take a
    # click, its buttons go through the helper.
    dialog=$(win_search --onlyvisible --name '^ﾊﾞｯﾁ処理$' | head -1)
    dialog_title=ﾊﾞｯﾁ処理
    [ -n "$dialog" ] || fail "the batch dialog went with its folder chooser"
    sleep 0.3
    [ "$(dialog_item_text ﾊﾞｯﾁ処理 "$3")" = "$(winpath "$2")\\" ] ||
        fail "the batch's folder line $3 shows \"$(dialog_item_text ﾊﾞｯﾁ処理 "$3")\""
}

batch_docs() { end_program_state | grep '^doc: ' | sort; }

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
    window_gone ﾊﾞｯﾁ処理 50 || fail "Cancel did not close the batch dialog"
    wait_menubar_enabled

    # A batch over two PNGs.
    local from="$out/batch-in" to="$out/batch-out" docs
    rm -rf "$from" "$to"
    mkdir -p "$from" "$to"
    convert -size 40x30 gradient:red-blue "$from/a.png" && convert -size 50x20 gradient:green-white "$from/b.png" ||
        fail "no images for the batch"
    docs=$(batch_docs)
    open_dialog 34924 "ﾊﾞｯﾁ処理"
    batch_choose 35 1872 7 "PNG ﾎﾟｰﾀﾌﾞﾙﾈｯﾄﾜｰｸ ｸﾞﾗﾌｨｯｸｽ"
    batch_folder 1866 "$from" 1883
    batch_choose 153 1869 2 "保存してﾄﾞｷｭﾒﾝﾄを閉じる"
    batch_choose 169 1873 4 "BMP ﾏｲｸﾛｿﾌﾄ ｳｨﾝﾄﾞｳｽﾞﾋﾞｯﾄﾏｯﾌﾟ"
    batch_folder 1870 "$to" 1884
    [ "$(dialog_item_text ﾊﾞｯﾁ処理 1872)" = "PNG ﾎﾟｰﾀﾌﾞﾙﾈｯﾄﾜｰｸ ｸﾞﾗﾌｨｯｸｽ" ] || fail "the chooser changed the batch's source type"
    [ "$(dialog_item_text ﾊﾞｯﾁ処理 1873)" = "BMP ﾏｲｸﾛｿﾌﾄ ｳｨﾝﾄﾞｳｽﾞﾋﾞｯﾄﾏｯﾌﾟ" ] || fail "the chooser changed the batch's save type"
    dialog_key Return
    local state=""
    for _ in {1..150}; do
        state=$(end_program_state)
        grep -q '^box: ' <<<"$state" && break
        sleep 0.2
    done
    grep -q '^box: ﾊﾞｯﾁ処理が終了しました。$' <<<"$state" ||
        fail "the batch did not end with its message: $state"
    helper_run answer >/dev/null 2>&1 || fail "the batch's end message was not answered"
    for _ in {1..50}; do
        end_program_state | grep -q '^box: ' || break
        sleep 0.1
    done
    [[ $(identify -format '%m %wx%h' "$to/a.bmp" 2>/dev/null) =~ ^BMP[0-9]?\ 40x30$ ]] || fail "the batch made no 40x30 a.bmp"
    [[ $(identify -format '%m %wx%h' "$to/b.bmp" 2>/dev/null) =~ ^BMP[0-9]?\ 50x20$ ]] || fail "the batch made no 50x20 b.bmp"
    [ "$(ls "$to" | wc -l)" = 2 ] || fail "the batch wrote other files: $(ls "$to")"
    [ "$(batch_docs)" = "$docs" ] || fail "the batch left documents: $(batch_docs)"
    wait_menubar_enabled
}
