# Sourced by smoke.sh: the book at the bottom of the command panel. A
# document of three named layers made by the document tool is opened; the
# panel's book is cut out of a screenshot and compared with a baseline taken
# under the same Wine (TV_SMOKE_BASELINES=update writes it); a click on the
# top row's eye hides that layer, Ctrl+S saves, and the tool reads it back;
# a second click and Ctrl+S show it again.
# Off unless TV_SMOKE_BOOK=on: in the run's 1024 x 768 desktop the command
# panel starts outside the desktop (x 1496), so its book cannot be clicked.
# Needs: program, winerun, desktop, out, helper, winpath, titles, shot, fail.

book_layers() { bash "$winerun" "$(dirname "$helper")/tarvelin_qvf_tool.exe" layers "$1" 2>/dev/null | tr -d '\r'; }

# The layer listing once it differs from the given one.
book_layers_after_save() {
    local before=$1 now=""
    for _ in $(seq 50); do
        now=$(book_layers "$book_win")
        [ -n "$now" ] && [ "$now" != "$before" ] && break
        sleep 0.2
    done
    echo "$now"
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

    timeout 60 bash "$winerun" explorer "$desktop" "$(winpath "$program")" "$book_win"
    local t
    for _ in $(seq 100); do
        t=$(titles)
        grep -q '^book.qvf (' <<<"$t" && break
        sleep 0.1
    done
    grep -q '^book.qvf (' <<<"$t" || fail "book.qvf did not open: \"$t\""

    # The panel: a popup of the panel's width plus its frame, the book 434
    # pixels below the top of its client area, the list 43 below that.
    local panel geometry px py pw border
    panel=$(xdotool search --name '^CmdPanel$' 2>/dev/null | head -1)
    [ -n "$panel" ] || fail "no command panel window"
    geometry=$(xdotool getwindowgeometry "$panel")
    [[ $geometry =~ Position:\ ([0-9-]+),([0-9-]+).*Geometry:\ ([0-9]+)x([0-9]+) ]] ||
        fail "no geometry of the command panel: $geometry"
    px=${BASH_REMATCH[1]} py=${BASH_REMATCH[2]} pw=${BASH_REMATCH[3]}
    border=$(((pw - 272) / 2))
    local lx=$((px + border)) ly=$((py + border + 434 + 43))

    # Idle passes bring the thumbnails up to date.
    xdotool mousemove 5 5
    sleep 1.5
    shot book
    convert "$out/smoke-book.png" -crop "272x130+$((px + border))+$((py + border + 434))" +repage "$out/book.png" ||
        fail "cannot cut the book out of the screenshot"
    local base
    base="$(dirname "${BASH_SOURCE[0]}")/baselines/book-layers.png"
    if [ "${TV_SMOKE_BASELINES:-}" = update ]; then
        mkdir -p "$(dirname "$base")" && cp "$out/book.png" "$base"
    fi
    [ -f "$base" ] || fail "no baseline $base"
    local differ
    differ=$(compare -metric AE -fuzz 10% "$base" "$out/book.png" null: 2>&1)
    [ "${differ%% *}" -le 200 ] 2>/dev/null || fail "the book differs from the baseline in $differ pixels"

    # The eye of the top row hides the top layer; the click hands the focus
    # back to the main window, so Ctrl+S reaches the document.
    xdotool mousemove "$((lx + 8))" "$((ly + 8))" click 1
    sleep 0.3
    xdotool key ctrl+s
    local hidden
    hidden=$(book_layers_after_save "$first")
    [ "$hidden" = $'top 0\nmiddle 1\nbottom 1' ] || fail "the eye click saved \"$hidden\""
    xdotool mousemove "$((lx + 8))" "$((ly + 8))" click 1
    sleep 0.3
    xdotool key ctrl+s
    local shown
    shown=$(book_layers_after_save "$hidden")
    [ "$shown" = "$first" ] || fail "the second eye click saved \"$shown\""
    echo "smoke: the book lists the layers and its eye cell hides and shows one"
    xdotool key ctrl+w
    sleep 0.5
}
