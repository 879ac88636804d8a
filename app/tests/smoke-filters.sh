#!/bin/bash
# The filters' process-level run: Tarvelin.exe opens a small image made
# here; each filter family's checks run in turn on it (one function per
# family below, called at the end); closing leaves the changed document
# without saving and ends the program with code 0.
#   smoke-filters.sh Tarvelin.exe helper.exe wine-run.sh out-dir [qvf-pixels.exe filter-fixture]
set -u
program=$1
helper=$2
winerun=$3
out=$4
pixels=${5:-}
fixture=${6:-}
mkdir -p "$out"
rm -f "$out"/smoke-*.png "$out"/f.png "$out"/exit-code.txt

source "$(dirname "$0")/../../scripts/own-display.sh"
source "$(dirname "$0")/smoke-end.sh"
source "$(dirname "$0")/smoke-common.sh"
own_display 250 299

export WINEDEBUG=-all
bash "$winerun" --init
bash "$winerun" --unmanaged "$(basename "$program")" "$(basename "$helper")"
# The window-state store of an earlier run would place windows and tools.
rm -f "$(dirname "$program")/Env/DialogPos.dat"

convert -size 48x32 gradient:red-blue "$out/f.png" || fail "no image for the run"

desktop="/desktop=tvfilters$$,1024x768"
run_group bash "$winerun" explorer "$desktop" "$(winpath "$helper")" run "$(winpath "$out")\\exit-code.txt" \
    "$(winpath "$program")" "$(winpath "$out/f.png")"
main=""
for _ in $(seq 300); do
    main=$(xdotool search --name '^Tarvelin' 2>/dev/null | head -1)
    [ -n "$main" ] && break
    sleep 0.1
done
[ -n "$main" ] || fail "no main window"
wait_no_splash
sleep 1

wait_closed() {
    local closed=""
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || { closed=1; break; }
        sleep 0.1
    done
    [ -n "$closed" ] || fail "the dialog \"$1\" stayed open"
    wait_render_done
}
# After OK the final render may go on in the background; the program greys
# its menu bar until it ends and takes no filter command meanwhile.
wait_render_done() {
    for _ in $(seq 150); do
        end_program_state | grep -q '^menubar: grayed' || return 0
        sleep 0.1
    done
    fail "a filter's render did not end"
}

# Ctrl+S, then the document's pixel sum once the file has changed from $2
# (or after a while when it has not).
saved_sum() {
    local doc=$1 before=$2 now=""
    main_keys ctrl+s
    for _ in $(seq 30); do
        now=$(qvf_tool sum "$(winpath "$doc")")
        [ -n "$now" ] && [ "$now" != "$before" ] && break
        sleep 0.2
    done
    echo "$now"
}

# The open dialog's rectangle on the screen: "left top width height"
# (xdotool's geometry counts the position twice without a window manager).
dialog_box() {
    xwininfo -id "$dialog" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}'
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
    shot emboss-dial
}

# Emboss and diffusion: emboss ends with OK and the repeat command opens it
# again; diffusion opens and is cancelled. Each dialog's shot is kept.
# On a fixture document: emboss with OK changes the saved pixels, one
# Ctrl+Z gives the original back; a cancelled diffusion leaves the saved
# file byte for byte as it was.
artistic_checks() {
    local doc="$out/art.qvf" original embossed bytes
    rm -f "$doc"
    qvf_tool make "$(winpath "$doc")" 96 64 >/dev/null
    [ -f "$doc" ] || fail "no fixture document"
    original=$(qvf_tool sum "$(winpath "$doc")")
    open_document "$doc"
    open_dialog 34145 'ｴﾝﾎﾞｽ'
    preview_follows_dial
    xdotool key --window "$dialog" Return
    wait_closed 'ｴﾝﾎﾞｽ'
    embossed=$(saved_sum "$doc" "$original")
    [ -n "$embossed" ] && [ "$embossed" != "$original" ] || fail "emboss with OK saved no change: \"$embossed\""
    main_keys ctrl+z
    sleep 0.3
    [ "$(saved_sum "$doc" "$embossed")" = "$original" ] || fail "Ctrl+Z after emboss did not give the original pixels"
    bytes=$(md5sum < "$doc")
    open_dialog 34146 '拡散'
    xdotool key --window "$dialog" Escape
    wait_closed '拡散'
    main_keys ctrl+s
    sleep 1
    [ "$(md5sum < "$doc")" = "$bytes" ] || fail "a cancelled diffusion changed the saved file"

    open_dialog 34145 'ｴﾝﾎﾞｽ'
    shot emboss
    xdotool key --window "$dialog" Return
    wait_closed 'ｴﾝﾎﾞｽ'
    # The repeat command opens the filter last accepted.
    open_dialog 34049 'ｴﾝﾎﾞｽ'
    xdotool key --window "$dialog" Escape
    wait_closed 'ｴﾝﾎﾞｽ'
    open_dialog 34146 '拡散'
    shot diffusion
    xdotool key --window "$dialog" Escape
    wait_closed '拡散'
    # After a Cancel the repeat command still opens the filter last accepted.
    open_dialog 34049 'ｴﾝﾎﾞｽ'
    xdotool key --window "$dialog" Escape
    wait_closed 'ｴﾝﾎﾞｽ'
    echo "smoke-filters: emboss and diffusion"
}

artistic_checks

# The photo, edge and noise commands on a fixture document made here (its
# layer moved inside its group, a soft-edged selection): noise removal and
# the backlight chosen through the Filter menu by keys,
# the others by their ids. After each, Ctrl+S, and the saved pixels equal
# those the native engines make of the fixture with the same record; Ctrl+Z
# and Ctrl+S give the fixture back; Ctrl+G repeats the last one.
photo_noise_checks() {
    local doc="$out/pn.qvf" sum id
    "$fixture" make "$out/pn-fixture.qvf" 96 64 || fail "no fixture for the photo and noise commands"
    cp "$out/pn-fixture.qvf" "$doc"
    pn_pixels() { rm -f "$2"; bash "$winerun" "$pixels" "$(winpath "$1")" "$(winpath "$2")" || fail "$1 cannot be read"; }
    # Ctrl+S, then waits until the file has changed and stays the same for
    # a moment (a larger file is still being written when it first differs).
    pn_saved() {
        local before=$1 now="" last=""
        xdotool key ctrl+s
        for _ in $(seq 100); do
            now=$(md5sum < "$doc")
            [ "$now" != "$before" ] && [ "$now" = "$last" ] && break
            last=$now
            sleep 0.2
        done
        echo "$now"
    }
    pn_same() {
        pn_pixels "$doc" "$out/pn-got.ppm"
        differing=$(compare -metric AE "$1" "$out/pn-got.ppm" null: 2>&1)
        [ "$differing" = "0" ] || fail "$2: the saved pixels differ from the native engines' in $differing pixels"
    }
    pn_pixels "$out/pn-fixture.qvf" "$out/pn-fixture.ppm"
    timeout 60 bash "$winerun" explorer "$desktop" "$(winpath "$program")" "$(winpath "$doc")"
    for _ in $(seq 100); do
        xdotool search --name 'pn.qvf' >/dev/null 2>&1 && break
        sleep 0.1
    done
    sleep 0.5
    sum=$(md5sum < "$doc")
    for id in 34225 34134 34129 34130 34131 34132 34133 34135 34136 34209 34210 34226 34227; do
        "$fixture" apply "$out/pn-fixture.qvf" $id "$out/pn-want.qvf" || fail "the native engines refused $id"
        pn_pixels "$out/pn-want.qvf" "$out/pn-want-$id.ppm"
        xdotool mousemove --window "$main" 120 8 click 1
        sleep 0.3
        case $id in
        34225) xdotool key alt+l; sleep 0.3; xdotool key n; sleep 0.3; xdotool key n ;;
        34134) xdotool key alt+l; sleep 0.3; xdotool key p; sleep 0.3; xdotool key f ;;
        *) bash "$winerun" explorer "$desktop" "$(winpath "$helper")" command $id || fail "command $id not sent" ;;
        esac
        sleep 1.5
        wait_render_done
        sum=$(pn_saved "$sum")
        pn_same "$out/pn-want-$id.ppm" "command $id"
        xdotool key ctrl+z
        sleep 0.3
        sum=$(pn_saved "$sum")
        pn_same "$out/pn-fixture.ppm" "Ctrl+Z after $id"
    done
    xdotool key ctrl+g
    sleep 1.5
    wait_render_done
    sum=$(pn_saved "$sum")
    pn_same "$out/pn-want-34227.ppm" "Ctrl+G after scratch-noise removal"
    xdotool key ctrl+z
    sleep 0.3
    sum=$(pn_saved "$sum")
    pn_menu_shot p photo-menu
    pn_menu_shot e outline-menu
    pn_menu_shot n noise-menu
    echo "smoke-filters: the photo, edge and noise commands"
}
# Opens the Filter menu's submenu of key $1 and compares the submenu's
# window (the popup opened last) with the baseline $2; TV_SMOKE_BASELINES=update
# writes it.
pn_menu_shot() {
    local popup base differ
    xdotool mousemove --window "$main" 120 8 click 1
    sleep 0.3
    xdotool key alt+l
    sleep 0.3
    xdotool key "$1"
    sleep 0.5
    popup=$(xdotool search --onlyvisible --class tarvelin.exe 2>/dev/null | sort -n | tail -1)
    import -display ":$display" -window "$popup" "$out/$2.png" >/dev/null 2>&1 || fail "no shot of the $2"
    xdotool key Escape Escape
    sleep 0.3
    base="$(dirname "${BASH_SOURCE[0]}")/baselines/$2.png"
    if [ "${TV_SMOKE_BASELINES:-}" = update ]; then
        mkdir -p "$(dirname "$base")" && cp "$out/$2.png" "$base"
    fi
    [ -f "$base" ] || fail "no baseline $base"
    [ "$(identify -format '%wx%h' "$base")" = "$(identify -format '%wx%h' "$out/$2.png")" ] ||
        fail "the $2 has another size than its baseline"
    differ=$(compare -metric AE -fuzz 10% "$base" "$out/$2.png" null: 2>&1)
    [ "${differ%% *}" -le 40 ] 2>/dev/null || fail "the $2 differs from its baseline in $differ pixels"
}
[ -n "$pixels" ] && [ -x "$fixture" ] && photo_noise_checks

# The tone, blur and sharpen and other filters: every command sent by its
# menu id (the dialog ones render their default records), each repeated
# with Ctrl+G; the program answers after each.
tone_blur_commands() {
    local id
    for id in 34067 34068 34087 34999 34097 34098 34099 34112 34113 34115 34243 34242 34244 34245 34246; do
        rm -f "$out/sent.txt"
        bash "$winerun" explorer "$desktop" "$(winpath "$helper")" tool "$id" "$(winpath "$out")\\sent.txt"
        # The helper writes the file once the program has handled the command.
        for _ in $(seq 300); do [ -s "$out/sent.txt" ] && break; sleep 0.1; done
        [ -s "$out/sent.txt" ] || fail "command $id not handled"
        xdotool key --window "$main" ctrl+g
        sleep 0.2
        wait_render_done
    done
    shot tone-blur
    echo "smoke-filters: tone, blur and other commands"
}
tone_blur_commands

# The document was changed: leave it without saving.
end_program discard
echo "smoke-filters: passed"
