#!/bin/bash
# The filters' process-level run: Tarvelin.exe opens a small image made
# here; each filter family's checks run in turn on it (one function per
# family below, called at the end); closing leaves the changed document
# without saving and ends the program with code 0.
#   smoke-filters.sh Tarvelin.exe helper.exe wine-run.sh out-dir filter-fixture
set -u
program=$1
helper=$2
winerun=$3
out=$4
fixture=${5:-}
# The pixel checks compare with the native engines: without their tool the
# run would check almost nothing.
if [ -z "$fixture" ] || [ ! -x "$fixture" ]; then
    echo "smoke-filters: no native filter fixture tool at \"$fixture\": build the native tree first"
    exit 1
fi
mkdir -p "$out"
rm -f "$out"/smoke-*.png "$out"/f.png "$out"/exit-code.txt

source "$(dirname "$0")/../../scripts/own-display.sh"
source "$(dirname "$0")/smoke-end.sh"
source "$(dirname "$0")/smoke-common.sh"
own_display 250 299
own_program

# One start of the native tool answers the run's requests to it, each from
# a fresh copy of itself: a start of the sanitized tool costs half a second
# of processor, hundreds of times a run. Programs started later hold its
# input too: it is told to end rather than left to see the input's end.
fixture_serve_pid=""
fixture_serve_start() {
    local pipe="$out/fixture-serve" line=""
    rm -f "$pipe.in" "$pipe.out"
    mkfifo "$pipe.in" "$pipe.out" || fail "no pipes for the native tool"
    "$fixture" serve <"$pipe.in" >"$pipe.out" &
    fixture_serve_pid=$!
    exec {fixture_serve_in}>"$pipe.in" {fixture_serve_out}<"$pipe.out"
    rm -f "$pipe.in" "$pipe.out"
    read -r -t 60 -u "$fixture_serve_out" line
    [ "$line" = ready ] || fail "the native tool's server did not start (it said \"$line\")"
}
fixture_serve_stop() {
    [ -n "$fixture_serve_pid" ] && [ "$BASHPID" = "$$" ] || return 0
    kill -0 "$fixture_serve_pid" 2>/dev/null && echo exit >&"$fixture_serve_in"
    exec {fixture_serve_in}>&- {fixture_serve_out}<&-
    wait "$fixture_serve_pid"
    fixture_serve_pid=""
}
# The native tool's "$@", answered with its status.
fixture_tool() {
    local IFS=$'\t' status=""
    kill -0 "$fixture_serve_pid" 2>/dev/null || fail "the native tool's server has ended (asked \"$*\")"
    printf '%s\n' "$*" >&"$fixture_serve_in"
    read -r -t 600 -u "$fixture_serve_out" status || fail "the native tool's server gave no answer to \"$*\""
    return "$status"
}
trap 'fixture_serve_stop; own_display_cleanup' EXIT
fixture_serve_start

export WINEDEBUG=-all
bash "$winerun" --init
own_server
trap 'fixture_serve_stop; own_server_cleanup' EXIT
bash "$winerun" --unmanaged "$(basename "$program")" "$(basename "$helper")"
# The window-state store of an earlier run would place windows and tools.
rm -f "$(dirname "$program")/Env/DialogPos.dat"

convert -size 48x32 gradient:red-blue "$out/f.png" || fail "no image for the run"

desktop="/desktop=tvfilters$$,1024x768"
timed_part start_program "$out/f.png"

wait_closed() {
    local closed=""
    for _ in $(seq 100); do
        win_search --onlyvisible --name "^$1\$" >/dev/null || { closed=1; break; }
        sleep 0.1
    done
    [ -n "$closed" ] || fail "the dialog \"$1\" stayed open"
    # Hidden is not yet ended: the command greys the menu bar for a final
    # render only once its dialog's window is gone.
    for _ in $(seq 50); do
        win_search --name "^$1\$" >/dev/null || break
        sleep 0.1
    done
    wait_render_done
}
wait_render_done() { wait_menubar_enabled; }

# Ctrl+S, then the document's pixel sum once the save has replaced it (or
# after $2 tries of 0.1 s when it has not).
saved_sum() { save_and_sum "$(winpath "$1")" "" "${2:-200}"; }

# A window's rectangle on the screen: "left top width height" (xdotool's
# geometry counts the position twice without a window manager); the open
# dialog's without an argument.
# The window found first may go while the dialog settles (another window of
# the same title takes its place): the open dialog's window is found again.
dialog_box() {
    local id=${1:-$dialog} info=""
    for _ in $(seq 20); do
        info=$(xwininfo -id "$id" 2>/dev/null) && break
        [ -z "${1:-}" ] || break
        sleep 0.2
        dialog=$(win_search --onlyvisible --name "^${dialog_title:-}\$" | head -1)
        id=$dialog
    done
    awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}' <<<"$info"
}
# A point of the open dialog given in its template's units ($1 x $2 the
# dialog's size), as "x y" inside its window: a 3-pixel frame, a 24-pixel
# caption.
dialog_point() {
    local x y w h
    read -r x y w h <<<"$(dialog_box)"
    awk -v w="$w" -v h="$h" -v cw="$1" -v ch="$2" -v x="$3" -v y="$4" 'BEGIN {
        printf "%d %d\n", 3 + x * (w - 6) / cw, 24 + y * (h - 27) / ch }'
}
# The screen without the dialog (its rectangle blacked out) in a file.
shot_outside_dialog() {
    local x y w h
    read -r x y w h <<<"$(dialog_box)"
    shot "$1"
    convert "$out/smoke-$1.png" -fill black -draw "rectangle $x,$y $((x + w)),$((y + h))" \
        "$out/smoke-$1.png" || fail "no shot $1"
}
# The emboss dialog (170 x 92 units, its dial's centre at 40,51, the
# direction to the right at first): with the preview on, a drag of the dial
# from the top to the left changes the document on the screen.
preview_follows_dial() {
    local x y x2 y2
    read -r x y <<<"$(dialog_point 170 92 115 67)"
    xdotool mousemove --window "$dialog" "$x" "$y" click 1
    sleep 1.5
    shot_outside_dialog emboss-preview
    read -r x y <<<"$(dialog_point 170 92 40 30)"
    read -r x2 y2 <<<"$(dialog_point 170 92 18 51)"
    xdotool mousemove --window "$dialog" "$x" "$y" mousedown 1
    sleep 0.2
    xdotool mousemove --window "$dialog" "$(( (x + x2) / 2 ))" "$(( (y + y2) / 2 ))"
    sleep 0.2
    xdotool mousemove --window "$dialog" "$x2" "$y2"
    sleep 0.2
    xdotool mouseup 1
    local differing=0
    for _ in $(seq 20); do
        sleep 0.3
        shot_outside_dialog emboss-dragged
        differing=$(compare -metric AE "$out/smoke-emboss-preview.png" "$out/smoke-emboss-dragged.png" null: 2>&1)
        [ "$differing" != "0" ] && break
    done
    [ "$differing" != "0" ] || fail "the preview did not follow the emboss dial"
    dialog_shot emboss-dial
    # A second value: from the left down to the bottom.
    drag_in_dialog 170 92 18 51 40 72
    dialog_shot emboss-dial-down
    shots_differ emboss-dial emboss-dial-down
}
# The diffusion dialog (220 x 62 units; the strength slider at 35..125 and
# 7..21 takes presses along its top, its thumb near 41,10 at the default;
# the preview box at 7,44): with the preview on, a drag of the thumb to the
# right changes the document on the screen once released. The preview is
# switched off again, as the later shots of the dialog show it.
preview_follows_slider() {
    local x y
    read -r x y <<<"$(dialog_point 220 62 12 49)"
    xdotool mousemove --window "$dialog" "$x" "$y" click 1
    sleep 1.5
    shot_outside_dialog diffusion-preview
    drag_in_dialog 220 62 41 10 100 10
    local differing=0
    for _ in $(seq 20); do
        sleep 0.3
        shot_outside_dialog diffusion-slid
        differing=$(compare -metric AE "$out/smoke-diffusion-preview.png" "$out/smoke-diffusion-slid.png" null: 2>&1)
        [ "$differing" != "0" ] && break
    done
    [ "$differing" != "0" ] || fail "the preview did not follow the diffusion slider"
    read -r x y <<<"$(dialog_point 220 62 12 49)"
    xdotool mousemove --window "$dialog" "$x" "$y" click 1
    sleep 0.5
}
# Fails when two shots of the run are the same picture (a dial that did
# not move).
shots_differ() {
    [ "$(compare -metric AE "$out/$1.png" "$out/$2.png" null: 2>&1)" != "0" ] || fail "the $2 shows what the $1 showed"
}
# A drag inside the open dialog ($1 x $2 units) from $3,$4 to $5,$6 in
# template units, through its middle point.
drag_in_dialog() {
    local x y x2 y2
    read -r x y <<<"$(dialog_point "$1" "$2" "$3" "$4")"
    read -r x2 y2 <<<"$(dialog_point "$1" "$2" "$5" "$6")"
    xdotool mousemove --window "$dialog" "$x" "$y" mousedown 1
    sleep 0.2
    xdotool mousemove --window "$dialog" "$(( (x + x2) / 2 ))" "$(( (y + y2) / 2 ))"
    sleep 0.2
    xdotool mousemove --window "$dialog" "$x2" "$y2"
    sleep 0.2
    xdotool mouseup 1
    sleep 0.5
}
# Drags the open dialog by its caption towards $1, $2 pixels away and checks
# that it moved (the move loop's own pace decides how far).
move_dialog() {
    local x y w h x2 y2
    read -r x y w h <<<"$(dialog_box)"
    xdotool mousemove "$((x + w / 2))" "$((y + 10))" mousedown 1
    sleep 0.2
    xdotool mousemove "$((x + w / 2 + $1))" "$((y + 10 + $2))"
    sleep 0.2
    xdotool mouseup 1
    sleep 0.3
    read -r x2 y2 w h <<<"$(dialog_box)"
    [ "$x2 $y2" != "$x $y" ] || fail "the dialog did not follow its caption from $x $y"
}
# The open dialog's window against its baseline.
dialog_shot() {
    import -display ":$display" -window "$dialog" "$out/$1.png" >/dev/null 2>&1 || fail "no shot of the $1"
    match_baseline "$out/$1.png" "$1"
}

# Each "id:name:title" opened by its id, its shot against the baseline
# "name", closed with Escape.
dialog_shots() {
    local row id name title
    for row in "$@"; do
        IFS=: read -r id name title <<<"$row"
        open_dialog "$id" "$title"
        dialog_shot "$name"
        dialog_key Escape
        wait_closed "$title"
    done
}

# Emboss and diffusion: emboss ends with OK and the repeat command opens it
# again; diffusion opens and is cancelled. Each dialog's shot is kept.
# On a fixture document: emboss with OK changes the saved pixels, one
# Ctrl+Z gives the original back; a cancelled diffusion leaves the saved
# file byte for byte as it was.
artistic_checks() {
    local doc="$out/art.qvf" original embossed bytes
    rm -f "$doc"
    # Larger than the dialog, which opens over the middle of its window.
    qvf_tool make "$(winpath "$doc")" 480 320 >/dev/null
    [ -f "$doc" ] || fail "no fixture document"
    original=$(qvf_tool sum "$(winpath "$doc")")
    open_document "$doc"
    open_dialog 34145 'ｴﾝﾎﾞｽ'
    dialog_shot emboss-dialog
    preview_follows_dial
    dialog_key Return
    wait_closed 'ｴﾝﾎﾞｽ'
    embossed=$(saved_sum "$doc")
    [ -n "$embossed" ] && [ "$embossed" != "$original" ] || fail "emboss with OK saved no change: \"$embossed\""
    fx_undo
    [ "$(saved_sum "$doc")" = "$original" ] || fail "Ctrl+Z after emboss did not give the original pixels"
    bytes=$(md5sum < "$doc")
    open_dialog 34146 '拡散'
    dialog_key Escape
    wait_closed '拡散'
    main_keys ctrl+s
    sleep 1
    [ "$(md5sum < "$doc")" = "$bytes" ] || fail "a cancelled diffusion changed the saved file"
    # Previewed, then cancelled: the pixels are the original's.
    open_dialog 34146 '拡散'
    preview_follows_slider
    dialog_key Escape
    wait_closed '拡散'
    [ "$(saved_sum "$doc" 20)" = "$original" ] || fail "a diffusion previewed and cancelled changed the pixels"

    open_dialog 34145 'ｴﾝﾎﾞｽ'
    dialog_key Return
    wait_closed 'ｴﾝﾎﾞｽ'
    # The repeat command opens the filter last accepted.
    open_dialog 34049 'ｴﾝﾎﾞｽ'
    dialog_key Escape
    wait_closed 'ｴﾝﾎﾞｽ'
    open_dialog 34146 '拡散'
    dialog_shot diffusion-dialog
    # Moved by its caption and cancelled, it opens again where it was left.
    local x y w h x2 y2
    move_dialog 60 40
    read -r x2 y2 w h <<<"$(dialog_box)"
    dialog_key Escape
    wait_closed '拡散'
    open_dialog 34146 '拡散'
    read -r x y w h <<<"$(dialog_box)"
    [ "$x $y" = "$x2 $y2" ] || fail "the diffusion dialog opened at $x $y, not where it was left ($x2 $y2)"
    dialog_key Escape
    wait_closed '拡散'
    # After a Cancel the repeat command still opens the filter last accepted.
    open_dialog 34049 'ｴﾝﾎﾞｽ'
    dialog_key Escape
    wait_closed 'ｴﾝﾎﾞｽ'
    # The other dialogs of the family, each against its baseline.
    local row id name title
    for row in 34148:oilpicture-dialog:油絵風 34150:scratch-dialog:ﾋｯｶｸ 34151:byline-dialog:線描; do
        IFS=: read -r id name title <<<"$row"
        open_dialog "$id" "$title"
        dialog_shot "$name"
        # The line drawing's dial (230 x 120 units, centre 36,85) at two
        # more angles: down, then to the lower right.
        if [ "$id" = 34151 ]; then
            drag_in_dialog 230 120 36 62 36 108
            dialog_shot byline-dial-down
            shots_differ byline-dialog byline-dial-down
            drag_in_dialog 230 120 36 108 52 101
            dialog_shot byline-dial-slant
            shots_differ byline-dial-down byline-dial-slant
        fi
        dialog_key Escape
        wait_closed "$title"
    done
    echo "smoke-filters: emboss, diffusion, oil painting, scratch and line drawing"
}

# Every filter command on a fixture document made by the native tool (its
# layer moved inside its group, a soft-edged selection), each with the
# record its menu item starts with: the immediate ones and those without a
# dialog yet by their ids (greyscale and noise removal through the Filter
# menu by keys), those with dialogs through them with OK. After each, Ctrl+S, and the saved pixels
# equal, at 16 bits, those the native engines make of the fixture; then
# Ctrl+Z, which the next command's comparison relies on (the native side
# starts from the fixture). For one command of each way and family
# (repeat "yes"), Ctrl+Z then Ctrl+G gives the pixels again (a dialog
# reopens and is accepted) and Ctrl+Z with Ctrl+S gives the fixture back.
fixture_checks() {
    local doc="$out/fx.qvf" id repeat way
    fx_fixture_document fx
    while read -r id repeat way; do
        fx_command fx "$doc" "$id" "$repeat" "$way"
    done <<'COMMANDS'
34145 yes dialog ｴﾝﾎﾞｽ
34146 no dialog 拡散
34087 yes keys t g
34082 no dialog ｶﾗｰﾊﾞﾗﾝｽ
34083 yes dialog 明るさ・ｺﾝﾄﾗｽﾄ
34097 no dialog ｶﾞｳｽ
34067 yes dialog 2階調化
34068 no dialog ﾎﾟｽﾀﾘｾﾞｰｼｮﾝ
34999 no id
34098 no dialog 輪郭のみ
34099 no dialog 輪郭以外
34112 no id
34113 no dialog ｱﾝｼｬｰﾌﾟﾏｽｸ
34115 no dialog 輪郭のみ
34243 no dialog 明るさの最大値
34242 no dialog 明るさの最小値
34244 no dialog ｲﾝﾀﾚｰｽ
34245 no dialog ｶｽﾀﾑ
34246 no dialog ｽｸﾛｰﾙ
34225 no keys n n
34134 yes dialog 逆光
34129 no dialog ｿﾌﾄ
34130 no dialog 手ぶれ
34131 no dialog ﾐﾗｰｼﾞｭ
34132 no dialog ﾓｰｼｮﾝﾌﾞﾗｰ
34133 no dialog ｽﾞｰﾑ
34135 no dialog ｸﾛｽ
34136 no dialog ｿﾗﾘｾﾞｰｼｮﾝ
34209 no dialog 輪郭抽出
34210 no dialog 輪郭強調
34226 yes dialog ﾉｲｽﾞを加える
34227 no dialog ｽｸﾗｯﾁﾉｲｽﾞ除去
34180 yes dialog ﾓｻﾞｲｸ
34194 no dialog ﾂｲｽﾄ
34195 no dialog ﾊﾟｯﾁﾜｰｸ
34196 no dialog ﾋﾞｰｽﾞ
34197 no dialog ｻｰｸﾙ
34161 yes dialog 曲面変形
34938 no dialog ｶﾞﾗｽ風
34148 no dialog 油絵風
34150 no dialog ﾋｯｶｸ
34151 yes dialog 線描
34936 no dialog 石膏風
34950 no dialog 版画風
34947 yes dialog 絵を敷き詰める
34147 no dialog 風
34149 no dialog 尖る
34152 no dialog しわ
34154 no dialog 陰影
COMMANDS
    echo "smoke-filters: every command's saved pixels equal the native engines'"
    # The maze, the notch and the stereogram's dots seed from the clock, the
    # pileup takes the panel's background colour, the kaleidoscope, lighting
    # and line gradation run on float maths that two runtimes may round
    # apart: through their dialogs with OK they change the saved pixels, and
    # one Ctrl+Z gives the fixture back.
    while read -r id title; do
        fx_run "$id" "dialog $title"
        fx_saved "$doc"
        fixture_tool pixels "$doc" "$out/fx-got.ppm" || fail "$title: the saved document cannot be read"
        cmp -s "$out/fx-fixture.ppm" "$out/fx-got.ppm" && fail "$title changed no saved pixel"
        fx_undone "$doc" "$out/fx-fixture.ppm" "Ctrl+Z after $title"
    done <<'PATTERNS'
34943 迷路
34944 ｷﾞｻﾞｷﾞｻﾞ
34945 ちぎり絵風
34949 裸眼立体視
34940 万華鏡
34941 照明効果
34942 ﾗｲﾝｸﾞﾗﾃﾞｰｼｮﾝ
PATTERNS
    echo "smoke-filters: maze, notch, pileup, stereogram, kaleidoscope, lighting and line gradation change the document and undo in one step"
}
# The mosaic and block dialogs against their baselines; then the tile with
# OK on the fixture document. Its render seeds from the clock, so the
# native engines try every second from before the dialog opened to after
# the save: one of them must give the saved pixels exactly. Ctrl+Z gives
# the fixture back.
block_checks() {
    local doc="$out/fx.qvf" t0 t1 s matched=""
    dialog_shots 34180:mosaic-dialog:ﾓｻﾞｲｸ 34194:twist-dialog:ﾂｲｽﾄ 34195:patchwork-dialog:ﾊﾟｯﾁﾜｰｸ \
        34196:bead-dialog:ﾋﾞｰｽﾞ 34197:circle-dialog:ｻｰｸﾙ
    t0=$(date +%s)
    open_dialog 34193 'ﾀｲﾙ'
    dialog_shot tile-dialog
    dialog_key Return
    wait_closed 'ﾀｲﾙ'
    fx_saved "$doc"
    t1=$(date +%s)
    fixture_tool pixels "$doc" "$out/fx-got.ppm" || fail "the tile: the saved document cannot be read"
    for ((s = t0; s <= t1; ++s)); do
        fixture_tool apply "$out/fx-fixture.qvf" 34193 "$out/fx-want.qvf" "$s" || fail "the native engines refused the tile"
        fixture_tool pixels "$out/fx-want.qvf" "$out/fx-want-34193.ppm" || fail "no pixels for the tile"
        if cmp -s "$out/fx-want-34193.ppm" "$out/fx-got.ppm"; then
            matched=$s
            break
        fi
    done
    [ -n "$matched" ] || fail "the tile's saved pixels match no second from $t0 to $t1"
    fx_undone "$doc" "$out/fx-fixture.ppm" "Ctrl+Z after the tile"
    echo "smoke-filters: the mosaic and block dialogs; the tile's pixels at second $matched"
    mosaic_pattern_checks
}

# The mosaic's types 6 and 5 (the list's last entries, by keys) draw the
# shipped patterns of "Env" beside the program, as the native engines do
# with the same files. With Grad.moz renamed away, type 6 draws plain
# squares (what the first row of the fixture run compared) and one message
# says so; a second run says nothing more.
mosaic_pattern_checks() {
    local doc="$out/fx.qvf" env type keys
    env="$(dirname "$program")/Env"
    # A run stopped half-way leaves the file renamed.
    [ -f "$env/Grad.moz.away" ] && mv "$env/Grad.moz.away" "$env/Grad.moz"
    [ -f "$env/Grad.moz" ] && [ -f "$env/Polygon.moz" ] || fail "no pattern files in $env"
    for type in 6 5; do
        keys=End
        [ "$type" = 5 ] && keys="End Up"
        fixture_tool mosaic "$out/fx-fixture.qvf" "$type" "$(dirname "$program")" "$out/fx-want.qvf" ||
            fail "the native engines refused mosaic type $type"
        fixture_tool pixels "$out/fx-want.qvf" "$out/fx-want-mosaic$type.ppm" || fail "no pixels for mosaic type $type"
        open_dialog 34180 'ﾓｻﾞｲｸ'
        xdotool key --window "$dialog" $keys
        sleep 0.3
        dialog_key Return
        wait_closed 'ﾓｻﾞｲｸ'
        fx_saved "$doc"
        fx_same "$doc" "$out/fx-want-mosaic$type.ppm" "mosaic type $type"
        fx_undo
    done
    # The message box has the main window's title: it is the new window of
    # that title.
    local before box=""
    before=$(win_search --onlyvisible --name '^Tarvelin$' | sort)
    mv "$env/Grad.moz" "$env/Grad.moz.away"
    open_dialog 34180 'ﾓｻﾞｲｸ'
    xdotool key --window "$dialog" End
    sleep 0.3
    dialog_key Return
    for _ in $(seq 100); do
        box=$(win_search --onlyvisible --name '^Tarvelin$' | sort | comm -13 <(echo "$before") - | head -1)
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || fail "mosaic type 6 without its pattern file showed no message"
    sleep 0.3
    xdotool key --window "$box" Return
    wait_closed 'ﾓｻﾞｲｸ'
    fx_saved "$doc"
    fx_same "$doc" "$out/fx-want-34180.ppm" "mosaic type 6 without Grad.moz"
    fx_undo
    # Said once a run: a message would hold the dialog open.
    open_dialog 34180 'ﾓｻﾞｲｸ'
    dialog_key Return
    wait_closed 'ﾓｻﾞｲｸ'
    [ "$(win_search --onlyvisible --name '^Tarvelin$' | sort)" = "$before" ] ||
        fail "the missing pattern file was reported twice"
    fx_saved "$doc"
    fx_same "$doc" "$out/fx-want-34180.ppm" "mosaic type 6 again without Grad.moz"
    fx_undo
    mv "$env/Grad.moz.away" "$env/Grad.moz"
    echo "smoke-filters: mosaic types 5 and 6 draw the shipped patterns; without Grad.moz squares and one message"
}

# The native tool's fixture $out/$1-fixture.qvf (96 x 64) with its pixels,
# and a copy of it, $out/$1.qvf, opened.
fx_fixture_document() {   # prefix
    fixture_tool make "$out/$1-fixture.qvf" 96 64 || fail "no fixture for the $1 commands"
    fixture_tool pixels "$out/$1-fixture.qvf" "$out/$1-fixture.ppm" || fail "the $1 fixture cannot be read"
    cp "$out/$1-fixture.qvf" "$out/$1.qvf"
    open_document "$out/$1.qvf"
}
# Command $3 run the way $5 on the document $2 made from the fixture
# $out/$1-fixture.qvf: Ctrl+S, and the saved pixels equal the native
# engines' ($out/$1-want-$3.ppm). With $4 "yes", Ctrl+Z then Ctrl+G gives
# them again; then, and with $6 "undo", Ctrl+Z with Ctrl+S gives the
# fixture's pixels back. Otherwise one Ctrl+Z is left unsaved.
fx_command() {   # prefix document id repeat way [undo]
    local pre="$out/$1" doc=$2 id=$3 repeat=$4 way=$5
    fixture_tool apply "$pre-fixture.qvf" "$id" "$pre-want.qvf" || fail "the native engines refused $id"
    fixture_tool pixels "$pre-want.qvf" "$pre-want-$id.ppm" || fail "no pixels for $id"
    fx_run "$id" "$way"
    fx_saved "$doc"
    fx_same "$doc" "$pre-want-$id.ppm" "command $id"
    if [ "$repeat" = yes ]; then
        fx_undo
        fx_repeat "$way"
        fx_saved "$doc"
        fx_same "$doc" "$pre-want-$id.ppm" "Ctrl+Z, Ctrl+G after $id"
    elif [ "${6:-}" != undo ]; then
        fx_undo
        return 0
    fi
    fx_undone "$doc" "$pre-fixture.ppm" "Ctrl+Z after $id"
}
# Ctrl+Z, unsaved. A command the helper posts next would go before keys
# still queued: they are given a moment.
fx_undo() {
    main_keys ctrl+z
    sleep 0.3
}
# Runs command $1 the way $2 says: "id" (sent by its id), "keys K..." (the
# Filter menu by keys), "dialog TITLE" (opened by its id, OK).
fx_run() {
    local id=$1 way=$2
    case $way in
    id)
        helper_run command "$id" || fail "command $id not sent"
        await_posted_render
        ;;
    keys\ *)
        main_keys alt+l
        for key in ${way#keys }; do
            sleep 0.3
            xdotool key "$key"
        done
        await_posted_render
        ;;
    dialog\ *)
        open_dialog "$id" "${way#dialog }"
        # The first time, a dialog opens centred over the main window.
        local mx my mw mh dx dy dw dh
        read -r mx my mw mh <<<"$(dialog_box "$main")"
        read -r dx dy dw dh <<<"$(dialog_box)"
        (( ${dx} + dw / 2 - mx - mw / 2 <= 2 && mx + mw / 2 - dx - dw / 2 <= 2 &&
           dy + dh / 2 - my - mh / 2 <= 2 && my + mh / 2 - dy - dh / 2 <= 2 )) ||
            fail "\"${way#dialog }\" did not open centred: $dx $dy ${dw}x$dh over $mx $my ${mw}x$mh"
        dialog_key Return
        wait_closed "${way#dialog }"
        ;;
    esac
}
# A command posted or keyed in is taken after the script's next look at the
# program may already have been answered: its render is waited for after a
# while. One closed by its dialog has greyed the menu bar before its window
# went (wait_closed).
await_posted_render() {
    sleep 1
    wait_render_done
}
# Ctrl+G: a dialog command reopens its dialog, which is accepted as it is.
fx_repeat() {
    main_keys ctrl+g
    case $1 in
    dialog\ *)
        await_dialog "${1#dialog }" "Ctrl+G"
        dialog_key Return
        wait_closed "${1#dialog }"
        ;;
    *) await_posted_render ;;
    esac
}
# Ctrl+S, then waits until the save has replaced the document $1.
fx_saved() { save_replaced "$1" || fail "Ctrl+S did not save $1"; }
# Ctrl+Z and Ctrl+S: the document $1's pixels are those of $2 again ($3
# says after what).
fx_undone() {   # document pixels what
    main_keys ctrl+z
    fx_saved "$1"
    fx_same "$1" "$2" "$3"
}
fx_same() {
    fixture_tool pixels "$1" "$out/fx-got.ppm" || fail "$3: the saved document cannot be read"
    cmp -s "$2" "$out/fx-got.ppm" ||
        fail "$3: the saved pixels differ from the native engines' in" \
            "$(compare -metric AE "$2" "$out/fx-got.ppm" null: 2>&1) pixels"
}

# The Filter menu's submenus, opened by the keys after Alt+L, against
# baselines: the items of registered commands enabled, the others greyed.
menu_shots() {
    local keys name popup
    while read -r name keys; do
        main_keys alt+l
        for key in $keys; do
            sleep 0.3
            xdotool key "$key"
        done
        sleep 0.5
        popup=$(win_search --onlyvisible --class tarvelin.exe | sort -n | tail -1)
        import -display ":$display" -window "$popup" "$out/$name.png" >/dev/null 2>&1 || fail "no shot of the $name"
        # The submenu, the Filter menu, then the menu bar's keyboard mode,
        # which would take the next clicks.
        xdotool key Escape Escape Escape
        sleep 0.3
        match_baseline "$out/$name.png" "$name"
    done <<'MENUS'
tone-menu t
blur-menu b
sharp-menu s
photo-menu p
outline-menu e
noise-menu n
other-menu o
MENUS
    echo "smoke-filters: the Filter menu's submenus"
}

# The emboss dial's square in the open dialog's shot $1, cut into $2.
dial_square() {
    local x y x2 y2
    read -r x y <<<"$(dialog_point 170 92 7 18)"
    read -r x2 y2 <<<"$(dialog_point 170 92 73 84)"
    convert "$1" -crop "$((x2 - x))x$((y2 - y))+$x+$y" +repage "$2" || fail "no dial square of $1"
}
# Differing pixels of two pictures of one size.
pixels_differing() { compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 | cut -d' ' -f1; }

# Across a restart, after artistic_checks: diffusion accepted with a
# strength of its own, the program ended and started again on the same
# prefix; both dialogs open where they were last closed and show the
# records last accepted (emboss its dragged dial), read from the
# window-state file "Env\DialogPos.dat" beside the program.
restart_checks() {
    local file state ex ey dx dy x y w h differ
    file="$(dirname "$program")/Env/DialogPos.dat"
    open_dialog 34146 '拡散'
    helper_run item '拡散' 3164 text 57 ||
        fail "the diffusion strength was not typed"
    sleep 0.5
    read -r dx dy w h <<<"$(dialog_box)"
    dialog_key Return
    wait_closed '拡散'
    open_dialog 34145 'ｴﾝﾎﾞｽ'
    read -r ex ey w h <<<"$(dialog_box)"
    dialog_key Escape
    wait_closed 'ｴﾝﾎﾞｽ'
    end_program discard
    [ -s "$file" ] || fail "no window-state file $file after the end"

    start_program "$out/f.png"
    open_dialog 34145 'ｴﾝﾎﾞｽ'
    read -r x y w h <<<"$(dialog_box)"
    [ "$x $y" = "$ex $ey" ] || fail "after a restart emboss opened at $x $y, not where it was closed ($ex $ey)"
    import -display ":$display" -window "$dialog" "$out/emboss-restarted.png" >/dev/null 2>&1 ||
        fail "no shot of the restarted emboss dialog"
    local base
    base="$(dirname "${BASH_SOURCE[0]}")/baselines"
    dial_square "$out/emboss-restarted.png" "$out/dial-restarted.png"
    dial_square "$base/emboss-dial-down.png" "$out/dial-accepted.png"
    dial_square "$base/emboss-dialog.png" "$out/dial-default.png"
    differ=$(pixels_differing "$out/dial-accepted.png" "$out/dial-restarted.png")
    [ "$differ" -le 40 ] 2>/dev/null || fail "after a restart the emboss dial differs from the accepted one in $differ pixels"
    differ=$(pixels_differing "$out/dial-default.png" "$out/dial-restarted.png")
    [ "$differ" -gt 40 ] 2>/dev/null || fail "after a restart the emboss dial shows the default direction"
    dialog_key Escape
    wait_closed 'ｴﾝﾎﾞｽ'
    open_dialog 34146 '拡散'
    read -r x y w h <<<"$(dialog_box)"
    [ "$x $y" = "$dx $dy" ] || fail "after a restart diffusion opened at $x $y, not where it was closed ($dx $dy)"
    state=$(helper_ask item '拡散' 3164 get | head -1 | tr -d '\r')
    [ "$state" = 57 ] || fail "after a restart diffusion shows the strength \"$state\", not 57"
    dialog_key Escape
    wait_closed '拡散'
    echo "smoke-filters: a restart reopens emboss and diffusion with their positions and records"
}

# The deformation dialogs against their baselines: shake, glass, and the
# curved-surface dialog on each sub-type (its sketch at the defaults), the
# sub-type picked by a click on its radio button.
deform_shots() {
    local row id name title tag
    for row in 34946:shake-dialog:揺らぎ 34938:glass-dialog:ｶﾞﾗｽ風; do
        IFS=: read -r id name title <<<"$row"
        open_dialog "$id" "$title"
        dialog_shot "$name"
        dialog_key Escape
        wait_closed "$title"
    done
    open_dialog 34161 '曲面変形'
    for tag in 3000 3001 3002 3003 3004 3005 3006; do
        helper_run item '曲面変形' "$tag" click ||
            fail "no sub-type $tag in the curved-surface dialog"
        sleep 0.5
        dialog_shot "curve-dialog-$tag"
    done
    dialog_key Escape
    wait_closed '曲面変形'
    echo "smoke-filters: the shake, glass and curved-surface dialogs"
}

# Keeps in $dialog the window titled $1 once it has settled: the window
# found first may go (another of the same title takes its place), and two
# dialogs share a title.
settled_dialog() {
    local found=""
    for _ in $(seq 20); do
        sleep 0.25
        found=$(win_search --onlyvisible --name "^$1\$" | tail -1)
        [ -n "$found" ] && [ "$found" = "$dialog" ] && xwininfo -id "$found" >/dev/null 2>&1 && return 0
        dialog=$found
    done
    fail "the dialog \"$1\" did not settle"
}
# Cancels the open dialog titled $1 and waits until the command has ended;
# a click on the main window's caption then makes it active again, as the
# rows of the fixture run do before their next command.
escape_dialog() {
    dialog_key Escape
    wait_closed "$1"
    main_click
}
# The tone, blur, photo and noise dialogs as they open on the fixture,
# each against its baseline; then the pictures in other states: the zoom's
# circular mode and its schematic dragged, the camera shake's and the
# mirage's dials, the backlight's second point dragged. Each ends with
# Escape, so the records stay the defaults.
value_dialog_shots() {
    local id name title
    while IFS=: read -r id name title; do
        open_dialog "$id" "$title"
        settled_dialog "$title"
        dialog_shot "$name-dialog"
        escape_dialog "$title"
    done <<'DIALOGS'
34067:twotone:2階調化
34068:posterise:ﾎﾟｽﾀﾘｾﾞｰｼｮﾝ
34097:gauss:ｶﾞｳｽ
34098:edgeblur:輪郭のみ
34099:noedgeblur:輪郭以外
34113:unsharp:ｱﾝｼｬｰﾌﾟﾏｽｸ
34115:edgesharp:輪郭のみ
34243:lightmax:明るさの最大値
34242:lightmin:明るさの最小値
34244:interlace:ｲﾝﾀﾚｰｽ
34245:custum:ｶｽﾀﾑ
34246:scroll:ｽｸﾛｰﾙ
34129:soft:ｿﾌﾄ
34130:camshake:手ぶれ
34131:mirage:ﾐﾗｰｼﾞｭ
34132:motionblur:ﾓｰｼｮﾝﾌﾞﾗｰ
34133:zoom:ｽﾞｰﾑ
34134:backlight:逆光
34135:crosslight:ｸﾛｽ
34136:solarise:ｿﾗﾘｾﾞｰｼｮﾝ
34209:outline:輪郭抽出
34210:emphasis:輪郭強調
34226:addnoise:ﾉｲｽﾞを加える
34227:scratchnoise:ｽｸﾗｯﾁﾉｲｽﾞ除去
DIALOGS
    # Zoom (243 x 118 units, the schematic's frame at 82,8 of 87 x 103):
    # circular, then the centre's circle dragged out.
    open_dialog 34133 'ｽﾞｰﾑ'
    settled_dialog 'ｽﾞｰﾑ'
    helper_run item 'ｽﾞｰﾑ' 3421 click ||
        fail "the zoom's circular mode was not clicked"
    sleep 0.5
    dialog_shot zoom-circular
    drag_in_dialog 243 118 125 59 150 59
    dialog_shot zoom-dragged
    escape_dialog 'ｽﾞｰﾑ'
    # The dials with other values typed.
    open_dialog 34130 '手ぶれ'
    settled_dialog '手ぶれ'
    helper_run item '手ぶれ' 3214 text 120 ||
        fail "the camera shake's angle was not typed"
    sleep 0.5
    dialog_shot camshake-dial
    escape_dialog '手ぶれ'
    open_dialog 34131 'ﾐﾗｰｼﾞｭ'
    settled_dialog 'ﾐﾗｰｼﾞｭ'
    helper_run item 'ﾐﾗｰｼﾞｭ' 3228 text 9 ||
        fail "the mirage's count was not typed"
    sleep 0.5
    dialog_shot mirage-dial
    escape_dialog 'ﾐﾗｰｼﾞｭ'
    # Backlight (245 x 93 units, the picture at 92,7 of 79 x 79): the
    # second point from 80 per cent to the top middle.
    open_dialog 34134 '逆光'
    settled_dialog '逆光'
    drag_in_dialog 245 93 155 70 131 15
    dialog_shot backlight-dragged
    escape_dialog '逆光'
    echo "smoke-filters: the tone, blur, photo and noise dialogs and their pictures"
}

# Waits until the view outside the open dialog differs from the shot $1 in
# many pixels and then changes in few between two shots in a row (the
# selection's edge keeps moving): the preview has been drawn.
preview_drawn() {
    local before=$1 name=$2 changed="" now
    for _ in $(seq 80); do
        sleep 0.3
        shot_outside_dialog "$name"
        if [ -z "$changed" ]; then
            now=$(compare -metric AE "$out/smoke-$before.png" "$out/smoke-$name.png" null: 2>&1)
            echo "changed? $now" >>"$out/preview-log.txt"
            [ "${now%% *}" -gt 1500 ] 2>/dev/null && changed=1
        else
            now=$(compare -metric AE "$out/smoke-$name-last.png" "$out/smoke-$name.png" null: 2>&1)
            echo "settled? $now" >>"$out/preview-log.txt"
            [ "${now%% *}" -lt 600 ] 2>/dev/null && return 0
        fi
        cp "$out/smoke-$name.png" "$out/smoke-$name-last.png"
    done
    [ -n "$changed" ] || fail "the $name did not change the view"
    fail "the $name did not settle"
}
# Opens the dialog titled $1 through the Filter menu by the keys $2...,
# shoots it against the baseline $solids_shot if set, moves it off the
# picture, turns its preview on and waits until the view shows it.
solids_glass_open() {
    local title=$1
    shift
    main_keys alt+l
    for key in "$@"; do
        sleep 0.3
        xdotool key "$key"
    done
    await_dialog "$title" "the Filter menu's keys $*"
    settled_dialog "$title"
    [ -z "${solids_shot:-}" ] || dialog_shot "$solids_shot"
    # It opens over the picture: moved off it, it opens there again.
    local x y w h
    read -r x y w h <<<"$(dialog_box)"
    [ "$x" -gt 500 ] || move_dialog 320 240
    shot_outside_dialog solids-before
    xdotool key --window "$dialog" alt+p
    preview_drawn solids-before solids-preview
    # Keys go to the active window: the dialog's caption makes it so.
    xdotool mousemove --window "$dialog" 40 10 click 1
    sleep 0.3
}
# The saved pixels against the fixture's: they must differ where the
# selection is and be the same on its unselected outer ring.
glass_changed_inside() {
    fixture_tool pixels "$1" "$out/fx-got.ppm" || fail "$2: the saved document cannot be read"
    cmp -s "$out/fx-fixture.ppm" "$out/fx-got.ppm" && fail "$2 changed no saved pixel"
    local w h edge
    read -r w h <<<"$(identify -format '%w %h' "$out/fx-fixture.ppm")"
    for edge in "${w}x1+0+0" "${w}x1+0+$((h - 1))" "1x${h}+0+0" "1x${h}+$((w - 1))+0"; do
        convert "$out/fx-fixture.ppm" -crop "$edge" +repage "$out/fx-edge-want.ppm" &&
            convert "$out/fx-got.ppm" -crop "$edge" +repage "$out/fx-edge-got.ppm" || fail "no edge $edge"
        cmp -s "$out/fx-edge-want.ppm" "$out/fx-edge-got.ppm" || fail "$2 changed pixels outside the selection ($edge)"
    done
}
# 3D geometry and stained glass on the fixture document, each from the
# Filter menu's keys with its preview on and OK. The 3D geometry's saved
# pixels equal the native engines' for its menu record; Ctrl+Z gives the
# fixture back and Ctrl+G reopens the dialog with the accepted values. The
# stained glass seeds from the clock: its pixels change inside the
# selection only. A dialog cancelled after its preview leaves the saved
# file byte for byte as it was.
solids_glass_checks() {
    local doc="$out/fx.qvf" bytes
    # What the previews' polls saw, for a failed run.
    rm -f "$out/preview-log.txt"
    fixture_tool apply "$out/fx-fixture.qvf" 34935 "$out/fx-want.qvf" || fail "the native engines refused the 3D geometry"
    fixture_tool pixels "$out/fx-want.qvf" "$out/fx-want-34935.ppm" || fail "no pixels for the 3D geometry"
    solids_shot=geometry-dialog solids_glass_open '3Dｼﾞｵﾒﾄﾘ' v g
    xdotool key --window "$dialog" alt+p
    sleep 0.5
    dialog_key Return
    wait_closed '3Dｼﾞｵﾒﾄﾘ'
    fx_saved "$doc"
    fx_same "$doc" "$out/fx-want-34935.ppm" "the 3D geometry"
    fx_undone "$doc" "$out/fx-fixture.ppm" "Ctrl+Z after the 3D geometry"
    fx_repeat "dialog 3Dｼﾞｵﾒﾄﾘ"
    fx_saved "$doc"
    fx_same "$doc" "$out/fx-want-34935.ppm" "Ctrl+G after the 3D geometry"
    fx_undone "$doc" "$out/fx-fixture.ppm" "Ctrl+Z after Ctrl+G of the 3D geometry"

    solids_shot=stainedglass-dialog solids_glass_open 'ｽﾃﾝﾄﾞｸﾞﾗｽ風' End Up Up Right s
    xdotool key --window "$dialog" alt+p
    sleep 0.5
    dialog_key Return
    wait_closed 'ｽﾃﾝﾄﾞｸﾞﾗｽ風'
    fx_saved "$doc"
    glass_changed_inside "$doc" "the stained glass"
    fx_undone "$doc" "$out/fx-fixture.ppm" "Ctrl+Z after the stained glass"
    fx_repeat "dialog ｽﾃﾝﾄﾞｸﾞﾗｽ風"
    fx_saved "$doc"
    glass_changed_inside "$doc" "Ctrl+G of the stained glass"
    fx_undone "$doc" "$out/fx-fixture.ppm" "Ctrl+Z after Ctrl+G of the stained glass"

    bytes=$(md5sum < "$doc")
    for row in '3Dｼﾞｵﾒﾄﾘ:v g' 'ｽﾃﾝﾄﾞｸﾞﾗｽ風:End Up Up Right s'; do
        # shellcheck disable=SC2086
        solids_glass_open "${row%%:*}" ${row#*:}
        dialog_key Escape
        wait_closed "${row%%:*}"
        main_keys ctrl+s
        sleep 1
        [ "$(md5sum < "$doc")" = "$bytes" ] || fail "the ${row%%:*} cancelled after its preview changed the saved file"
    done
    echo "smoke-filters: 3D geometry and stained glass from their menu keys, with previews, undo and Ctrl+G"
}
# The single hue and the specified-colour blur from the menu with their
# dialogs' defaults, on a document of their own: the saved pixels equal the
# native engines', Ctrl+G repeats the single hue, Ctrl+Z gives the fixture
# back.
hue_colour_checks() {
    local doc="$out/hue.qvf" id repeat title
    fx_fixture_document hue
    while read -r id repeat title; do
        fx_command hue "$doc" "$id" "$repeat" "dialog $title" undo
    done <<'COMMANDS'
34085 yes 単一色相に変換
34100 no 指定色
COMMANDS
    echo "smoke-filters: the hue and specified-colour commands' saved pixels equal the native engines'"
}
# The tone curve on the fixture document that the commands' checks leave
# open (their last Ctrl+Z gives the fixture back): from the menu with its
# dialog as it first opens (level correction, every channel's identity
# table) and OK; the saved pixels equal the native engine's, and Ctrl+Z
# with Ctrl+S gives the fixture back.
tone_curve_checks() {
    local doc="$out/fx.qvf"
    fixture_tool apply "$out/fx-fixture.qvf" 34081 "$out/tc-want.qvf" || fail "the native engines refused 34081"
    fixture_tool pixels "$out/tc-want.qvf" "$out/tc-want.ppm" || fail "no pixels for 34081"
    fx_run 34081 'dialog ﾄｰﾝｶｰﾌﾞ/ﾚﾍﾞﾙ補正'
    fx_saved "$doc"
    fx_same "$doc" "$out/tc-want.ppm" "command 34081"
    fx_undone "$doc" "$out/fx-fixture.ppm" "Ctrl+Z after 34081"
    echo "smoke-filters: the tone curve"
}

timed_part fixture_checks
timed_part tone_curve_checks
timed_part block_checks
timed_part solids_glass_checks
timed_part menu_shots
timed_part value_dialog_shots
timed_part artistic_checks
timed_part deform_shots
timed_part restart_checks
# Last: it leaves a document of its own open.
timed_part hue_colour_checks
# Parts of their own (smoke-filters-<part>.sh, a `<part>_checks` each), in
# name order.
for part in "$(dirname "$0")"/smoke-filters-*.sh; do
    [ -f "$part" ] || continue
    source "$part"
    name=$(basename "$part" .sh)
    timed_part "${name#smoke-filters-}_checks"
done

# The document was changed: leave it without saving.
timed_part end_program discard
fixture_serve_stop
echo "smoke-filters: passed"
