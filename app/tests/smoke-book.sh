# Sourced by smoke.sh: the book at the bottom of the command panel. A
# document of three named layers made by the document tool is opened; the
# panel's book is cut out of a screenshot and compared with a baseline taken
# under the same Wine (TV_SMOKE_BASELINES=update writes it); a click on the
# top row's eye hides that layer, Ctrl+S saves, and the tool reads it back;
# a second click and Ctrl+S show it again. Dragging the bottom row to the
# top reorders the layers, and Ctrl+Z puts them back; both saved and read.
# Needs: program, winerun, desktop, out, helper, winpath, qvf_tool, titles, shot, fail,
# match_baseline.

book_layers() { qvf_tool layers "$1"; }

# The layer listing once it differs from the given one.
book_layers_after_save() { tool_after_save layers "$book_win" "$1" "" 100; }

# After a pause for the click or key, Ctrl+S; the listing read back must be
# the wanted one.
book_save_check() {   # listing before, wanted listing, what was done
    sleep 0.3
    xdotool key ctrl+s
    local now
    now=$(book_layers_after_save "$1")
    [ "$now" = "$2" ] || fail "$3 saved \"$now\""
}

book_checks() {
    local doc="$out/book.qvf"
    rm -f "$doc"
    book_win=$(winpath "$doc")
    bash "$winerun" "$(dirname "$helper")/tarvelin_qvf_tool.exe" make-layers "$book_win" >/dev/null 2>&1
    [ -f "$doc" ] || fail "no three-layer document"
    local first
    first=$(book_layers "$book_win")
    [ "$first" = $'top 1\nmiddle 1\nbottom 1' ] || fail "the three-layer document reads \"$first\""

    open_by_start "$book_win" '^book.qvf (' "book.qvf did not open"

    # The panel: a popup 272 pixels wide with a 3-pixel frame, the book 434
    # pixels below the top of its client area, the list 43 below that and
    # flush with the window's left edge. Its place comes from xwininfo:
    # xdotool counts the offset of a window inside the Wine desktop twice.
    local panel geometry px py
    panel=$(win_search --name '^CmdPanel$' | head -1)
    [ -n "$panel" ] || fail "no command panel window"
    geometry=$(xwininfo -id "$panel")
    px=$(awk '/Absolute upper-left X/ {print $4}' <<<"$geometry")
    py=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$geometry")
    [ -n "$px" ] && [ -n "$py" ] || fail "no place of the command panel: $geometry"
    [ "$px" -ge 0 ] && [ $((px + 272)) -le 1024 ] && [ "$py" -ge 0 ] && [ $((py + 578)) -le 768 ] ||
        fail "the command panel lies outside the desktop at $px,$py"
    # Activating the main window (also the focus the book hands back after
    # each click) puts its X window above the panel's; the panel is raised
    # on the display before it is shot or clicked.
    xdotool windowraise "$panel"
    local lx=$px ly=$((py + 3 + 434 + 43))

    # Idle passes bring the thumbnails up to date.
    xdotool mousemove 5 5
    sleep 1.5
    shot book
    convert "$out/smoke-book.png" -crop "272x130+$px+$((py + 3 + 434))" +repage "$out/book.png" ||
        fail "cannot cut the book out of the screenshot"
    match_baseline "$out/book.png" book-layers 200

    # The eye of the top row hides the top layer; the click hands the focus
    # back to the main window, so Ctrl+S reaches the document.
    local hidden=$'top 0\nmiddle 1\nbottom 1' moved=$'bottom 1\ntop 1\nmiddle 1'
    xdotool mousemove "$((lx + 8))" "$((ly + 8))" click 1
    book_save_check "$first" "$hidden" "the eye click"
    xdotool windowraise "$panel"
    sleep 0.6   # past the double-click time: this is a click of its own
    xdotool mousemove "$((lx + 8))" "$((ly + 8))" click 1
    book_save_check "$hidden" "$first" "the second eye click"
    echo "smoke: the book lists the layers and its eye cell hides and shows one"

    # The bottom row dragged by its picture (the selected row's editors cover
    # its middle) above the top row; Ctrl+Z undoes the move.
    xdotool windowraise "$panel"
    sleep 0.6
    xdotool mousemove "$((lx + 40))" "$((ly + 2 * 37 + 12))" mousedown 1
    for y in 40 3; do
        sleep 0.2
        xdotool mousemove "$((lx + 40))" "$((ly + y))"
    done
    sleep 0.2
    xdotool mouseup 1
    book_save_check "$first" "$moved" "the drag to the top"
    xdotool key ctrl+z
    book_save_check "$moved" "$first" "Ctrl+Z after the drag"
    echo "smoke: a row dragged in the book reorders the layers and Ctrl+Z undoes it"
    xdotool key ctrl+w
    sleep 0.5
}
