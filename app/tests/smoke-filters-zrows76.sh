# Sourced by smoke-filters.sh: the pixels of the filters whose results the
# fixture rows cannot pin exactly.
# - Shake (its dialog with OK): the saved pixels within a few units of the
#   native engine's (the Windows runtime's sin and cos differ in the last
#   bit; a wrong formula moves far more).
# - Stereogram with a picture texture, and the maze with
#   "描画色のみ使用する", on a fixture whose middle half alone is selected:
#   outside it the saved pixels are the fixture's; inside, the stereogram
#   shows only the picture's two colours, and the maze only white paths and
#   walls of the panel's drawing colour (black) with their grey bevels.
# Needs what smoke-filters.sh defines; leaves no document of its own open.

# The saved document's pixels (16 bits a sample) in $2.
zrows76_pixels() { fixture_tool pixels "$1" "$2" || fail "$(basename "$1") cannot be read"; }

# Ctrl+W on the saved document titled $1 and waits until it has gone.
zrows76_close() {
    main_keys ctrl+w
    for _ in $(seq 50); do
        helper_ask titles | grep -qF "$1 (" || return 0
        sleep 0.1
    done
    fail "$1 did not close"
}

# The boxed fixture (256 x 192, its selection 128 x 96 at 64,48) copied to
# $1 and opened.
zrows76_open_boxed() {
    fixture_tool make-boxed "$out/zr-boxed.qvf" 256 192 || fail "no boxed fixture"
    zrows76_pixels "$out/zr-boxed.qvf" "$out/zr-boxed.ppm"
    cp "$out/zr-boxed.qvf" "$1"
    open_document "$1"
}
zrows76_box="128x96+64+48"

# The saved pixels $1 outside the selected box equal the fixture's.
zrows76_outside_kept() {   # ppm what
    local n
    convert "$out/zr-boxed.ppm" -fill black -draw "rectangle 64,48 191,143" "$out/zr-outside-want.ppm"
    convert "$1" -fill black -draw "rectangle 64,48 191,143" "$out/zr-outside-got.ppm"
    n=$(compare -metric AE "$out/zr-outside-want.ppm" "$out/zr-outside-got.ppm" null: 2>&1)
    [ "${n%% *}" = 0 ] || fail "$2 changed $n pixels outside the selection"
}

# The colours inside the box as "count r g b" lines (16 bits a sample).
zrows76_inside_colours() {
    convert "$1" -crop "$zrows76_box" +repage -format %c histogram:info:- |
        sed -n 's/^ *\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3 \4/p'
}

zrows76_shake() {
    local doc="$out/zr-shake.qvf" sum n
    fixture_tool make "$out/zr-shake-fixture.qvf" 96 64 || fail "no fixture for the shake"
    fixture_tool apply "$out/zr-shake-fixture.qvf" 34946 "$out/zr-shake-want.qvf" || fail "the native engines refused 34946"
    zrows76_pixels "$out/zr-shake-want.qvf" "$out/zr-shake-want.ppm"
    zrows76_pixels "$out/zr-shake-fixture.qvf" "$out/zr-shake-fixture.ppm"
    cp "$out/zr-shake-fixture.qvf" "$doc"
    open_document "$doc"
    sum=$(md5sum <"$doc")
    fx_run 34946 "dialog 揺らぎ"
    sum=$(fx_saved "$doc" "$sum")
    zrows76_pixels "$doc" "$out/zr-shake-got.ppm"
    cmp -s "$out/zr-shake-fixture.ppm" "$out/zr-shake-got.ppm" && fail "the shake changed no saved pixel"
    # 0.3 % of the range: some 200 units of 65535.
    n=$(compare -metric AE -fuzz 0.3% "$out/zr-shake-want.ppm" "$out/zr-shake-got.ppm" null: 2>&1)
    [ "${n%% *}" = 0 ] || fail "the shake's saved pixels differ from the native engine's in $n pixels"
    n=$(compare -metric AE "$out/zr-shake-want.ppm" "$out/zr-shake-got.ppm" null: 2>&1)
    echo "smoke-filters: the shake's saved pixels within a few units of the native engine's ($n differ at all)"
    zrows76_close zr-shake.qvf
}

zrows76_stereogram() {
    local doc="$out/zr-stereo.qvf" texture="$out/zr-texture.bmp" sum colours
    # Stripes 8 pixels wide, yellow and cyan, wider than the period (80).
    convert -size 8x40 xc:'rgb(255,255,0)' xc:'rgb(0,255,255)' +append -write mpr:stripe +delete \
        -size 160x40 tile:mpr:stripe -type TrueColor "BMP3:$texture" || fail "no stereogram texture"
    zrows76_open_boxed "$doc"
    sum=$(md5sum <"$doc")
    open_dialog 34949 裸眼立体視
    helper_run item 裸眼立体視 3461 click || fail "no click on ﾌｧｲﾙ"
    helper_run item 裸眼立体視 3467 text "$(winpath "$texture")" ||
        fail "the stereogram's texture name was not set"
    sleep 0.5
    helper_ask item 裸眼立体視 3461 get | tr -d '\r' | grep -qx 'check 1' || fail "ﾌｧｲﾙ did not become checked"
    dialog_key Return
    wait_closed 裸眼立体視
    sum=$(fx_saved "$doc" "$sum")
    zrows76_pixels "$doc" "$out/zr-stereo-got.ppm"
    zrows76_outside_kept "$out/zr-stereo-got.ppm" "the stereogram"
    colours=$(zrows76_inside_colours "$out/zr-stereo-got.ppm")
    awk '$2 != 65535 || $3 != 65535 || $4 != 0 { if (!($2 == 0 && $3 == 65535 && $4 == 65535)) bad = 1 }
         $4 == 0 { y += $1 } $2 == 0 { c += $1 }
         END { exit !(bad == 0 && y > 1000 && c > 1000) }' <<<"$colours" ||
        fail "the stereogram's selection holds other colours than its picture's: $(head -5 <<<"$colours")"
    main_keys ctrl+z
    sleep 0.3
    sum=$(fx_saved "$doc" "$sum")
    zrows76_pixels "$doc" "$out/zr-stereo-undone.ppm"
    cmp -s "$out/zr-boxed.ppm" "$out/zr-stereo-undone.ppm" || fail "Ctrl+Z after the stereogram did not give the fixture back"
    echo "smoke-filters: the stereogram with a picture texture fills the selection with the picture's colours only"
    zrows76_close zr-stereo.qvf
}

zrows76_maze() {
    local doc="$out/zr-maze.qvf" sum colours
    zrows76_open_boxed "$doc"
    sum=$(md5sum <"$doc")
    open_dialog 34943 迷路
    if ! helper_ask item 迷路 3546 get | tr -d '\r' | grep -qx 'check 1'; then
        helper_run item 迷路 3546 click || fail "no click on 描画色のみ使用する"
    fi
    for _ in $(seq 40); do helper_ask item 迷路 3546 get | tr -d '\r' | grep -qx 'check 1' && break; sleep 0.1; done
    helper_ask item 迷路 3546 get | tr -d '\r' | grep -qx 'check 1' || fail "描画色のみ使用する did not become checked"
    sleep 0.5
    dialog_key Return
    wait_closed 迷路
    sum=$(fx_saved "$doc" "$sum")
    zrows76_pixels "$doc" "$out/zr-maze-got.ppm"
    zrows76_outside_kept "$out/zr-maze-got.ppm" "the maze"
    # Paths white, walls the drawing colour (black), their bevels grey:
    # none of the fixture's colours is left inside.
    colours=$(zrows76_inside_colours "$out/zr-maze-got.ppm")
    awk '$2 != $3 || $3 != $4 { bad = 1 } $2 == 65535 { white += $1 } $2 == 0 { black += $1 }
         END { exit !(bad == 0 && white > 1000 && black > 1000) }' <<<"$colours" ||
        fail "the maze's selection is not white paths and black walls: $(head -8 <<<"$colours")"
    main_keys ctrl+z
    sleep 0.3
    sum=$(fx_saved "$doc" "$sum")
    zrows76_pixels "$doc" "$out/zr-maze-undone.ppm"
    cmp -s "$out/zr-boxed.ppm" "$out/zr-maze-undone.ppm" || fail "Ctrl+Z after the maze did not give the fixture back"
    echo "smoke-filters: the maze draws its walls by colour inside the selection only"
    zrows76_close zr-maze.qvf
}

zrows76_checks() {
    zrows76_shake
    zrows76_stereogram
    zrows76_maze
}
