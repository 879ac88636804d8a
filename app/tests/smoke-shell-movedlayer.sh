# Sourced by smoke-shell.sh: tools on a layer smaller than the picture and
# placed at (100,100) in its group, as a file keeps it (the run's document
# tool writes it: a 640 x 480 picture whose one layer, pale and 300 x 250,
# has the red and blue markers in its corners and a white box at
# (140,140)-(199,199) in picture points). The brush's drag, the bucket's
# click in the box and the text tool's click land under the pointer: the
# saved document shows the ink there and nowhere else (a stroke taken in
# the layer's own points would land 100 pixels right and down), and so
# does the screen.
# Needs what smoke-shell.sh sets; leaves the program running.

source "$here/smoke-tools.sh"
source "$here/smoke-text.sh"

# Dark pixels of what the saved moved-layer document shows in a rectangle.
moved_dark() { qvf_tool shown-dark "$moved_win" "$@"; }

# Ctrl+S; fails saying $1 unless the file was replaced.
moved_save() { save_replaced "$moved_doc" || fail "$1 was not saved"; }

movedlayer_checks() {
    local W=640 H=480 n all brushed near
    moved_doc="$out/moved.qvf"
    rm -f "$moved_doc"
    moved_win=$(winpath "$moved_doc")
    qvf_tool make-moved "$moved_win" $W $H 100 100 300 250 >/dev/null
    [ -s "$moved_doc" ] || fail "no document with a moved layer"
    [ "$(moved_dark 0 0 $((W - 1)) $((H - 1)))" = 0 ] || fail "the moved layer's document is not clean"
    local panel was=hidden l t r b
    # Black and white first: an earlier part may have left another colour.
    cmdpanel_find panel "" was shown
    read -r l t r b <<<"$(panel_rect 1108)"
    [ -n "$b" ] || fail "no black-and-white button on the command panel"
    xdotool windowraise "$panel"
    click_at $(((l + r) / 2)) $(((t + b) / 2))
    cmdpanel_to "$panel" hidden
    open_document "$moved_doc"
    helper_ask maximize >/dev/null || fail "the moved layer's window was not maximised"
    # The markers are the layer's corners, at 1:1: to_screen takes picture points.
    fixture_corners "$out/smoke-moved-open.png"
    [ $((bx - rx)) = 300 ] && [ $((by - ry)) = 250 ] ||
        fail "the moved layer is not shown whole at 1:1 (markers at $rx,$ry and $bx,$by)"
    rx=$((rx - 100)) ry=$((ry - 100)) bx=$((rx + W)) by=$((ry + H))

    # The brush: a drag along y = 230 from x = 120 to 280.
    helper_ask tool 1113 >/dev/null || fail "the helper could not send the brush"
    drag_points 120 230 280 230 10
    local cx cy seen
    read -r cx cy <<<"$(to_screen 200 230)"
    import -display ":$display" -window root "$out/smoke-moved-brush.png" >/dev/null 2>&1
    seen=$(convert "$out/smoke-moved-brush.png" -format "%[fx:int(255*max(p{$cx,$cy}.r,max(p{$cx,$cy}.g,p{$cx,$cy}.b)))]" info: 2>/dev/null)
    moved_save "the brush's drag"
    n=$(moved_dark 110 220 290 240)
    all=$(moved_dark 0 0 $((W - 1)) $((H - 1)))
    echo "smoke: moved layer: the brush's drag left $n dark pixels along it, $all in all; the screen under its middle $seen"
    [ "${n:-0}" -gt 300 ] || fail "the brush's drag is not under the pointer on the moved layer ($n dark pixels along it, $all in all)"
    [ "$all" = "$n" ] || fail "the brush's drag painted away from the pointer: $all dark pixels, $n along the drag"
    [ "${seen:-255}" -lt 64 ] || fail "the screen does not show the drag under the pointer at $cx,$cy ($seen)"
    brushed=$n

    # The bucket: a click in the white box fills the box (60 x 60; its fill
    # reaches a pixel over the edge), nothing else.
    helper_ask tool 1119 >/dev/null || fail "the helper could not send the paint bucket"
    click_points single "170 170"
    moved_save "the bucket's fill"
    n=$(moved_dark 140 140 199 199)
    near=$(moved_dark 139 139 200 200)
    all=$(moved_dark 0 0 $((W - 1)) $((H - 1)))
    echo "smoke: moved layer: the bucket filled $n of the box's 3600 pixels, $near with its edge, $all dark in all"
    [ "${n:-0}" = 3600 ] && [ "$all" = $((near + brushed)) ] ||
        fail "the bucket did not fill the box under the pointer ($n of 3600, $all dark in all)"

    # The text tool: a click at (120,270), "Tv" at the tool's size.
    helper_ask tool 1128 >/dev/null || fail "the helper could not send the text tool"
    read -r cx cy <<<"$(to_screen 120 270)"
    xdotool mousemove "$cx" "$cy" sleep 0.2 click 1
    text_dialog_is 1 || fail "a click with the text tool showed no dialog"
    text_item_set 1702 'Tv' || fail "the text box was not set"
    text_item 1 click
    text_dialog_is 0 || fail "OK did not close the text dialog"
    local before
    before=$(moved_dark 0 0 $((W - 1)) $((H - 1)))
    moved_save "the text"
    n=$(moved_dark 120 270 300 349)
    all=$(moved_dark 0 0 $((W - 1)) $((H - 1)))
    echo "smoke: moved layer: the text left $n dark pixels right of and below its click, $((all - before)) added in all"
    [ "${n:-0}" -gt 50 ] && [ "$((all - before))" = "$n" ] ||
        fail "the text is not at its click on the moved layer ($n dark pixels there, $((all - before)) added in all)"

    helper_ask tool 1113 >/dev/null || fail "the helper could not send the brush back"
    cmdpanel_to "$panel" "$was"
    helper_run command 57602 || fail "the moved layer's document was not closed"
    for _ in {1..50}; do
        helper_ask titles | grep -qF "moved.qvf (" || return 0
        sleep 0.2
    done
    fail "the moved layer's document did not close"
}
