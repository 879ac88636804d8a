# Sourced by smoke.sh: painting with the brush in the running program.
# A white fixture document larger than the view, with coloured corner
# markers, is handed to the program; the markers give the screen mapping;
# a click and a drag paint, Ctrl+S saves, and the saved pixels are read by
# the document tool. Ctrl+Z twice and Ctrl+S give back the original pixels,
# Ctrl+Y twice and Ctrl+S the painted ones.
# At the end the painted image on the screen, cut out between the markers,
# is compared with a baseline taken under the same Wine (no text in it, so
# fonts do not matter); TV_SMOKE_BASELINES=update writes the baseline.
# Needs: program, winerun, desktop, out, helper, winpath, qvf_tool, titles, shot, fail,
# click_points and drag_points (smoke-tools.sh), keys_apart and to_screen (smoke-kit.sh).

# The document tool's answer to "$1" about the saved document at the
# Windows path $2 once it is neither empty, $3 nor $4, within $5 tries of
# 0.1 s (the last answer when it never is). The tool is asked again only
# once the file has been replaced: an answer asked before the save lands is
# a start of Wine for nothing. The last answer and the file's stamp before
# it go to a file beside the run's, as callers take the answer by $(...).
tool_after_save() {   # command path before not tries
    local file mark stamp seen="" seen_what="" seen_answer="" now="" n
    file=$(unix_path "$2")
    mark="$out/after-save-${file##*/}"
    { IFS= read -r seen && IFS= read -r seen_what && IFS= read -r -d '' seen_answer; } 2>/dev/null <"$mark"
    for ((n = 0; n < $5; n++)); do
        stamp=$(file_stamp "$file")
        if [ "$stamp" != "$seen" ] || [ "$1" != "$seen_what" ]; then
            now=$(qvf_tool "$1" "$2")
            if [ -n "$now" ]; then
                seen=$stamp seen_what=$1 seen_answer=$now
                printf '%s\n%s\n%s' "$seen" "$seen_what" "$seen_answer" >"$mark"
            fi
        else
            now=$seen_answer
        fi
        [ -n "$now" ] && [ "$now" != "$3" ] && [ "$now" != "$4" ] && break
        sleep 0.1
    done
    echo "$now"
}

# The saved document's sum line once it differs from the given one.
sum_after_save() { tool_after_save sum "$fixture_win" "$1" "" 200; }

# A tool id to the main frame through the helper, which writes a file once
# the frame has taken it (the desktop's explorer returns before).
choose_tool() {
    helper_ask tool "$1" >/dev/null
}

# The command panel stays above the main window: it is hidden (View >
# Tool box, command 33544) while the brush paints and the picture is cut
# out, then shown again. Answers once the panel has the asked state.
panel_shown() {
    local panel
    panel=$(win_search --name '^CmdPanel$' | head -1)
    [ -n "$panel" ] && cmdpanel_reach "$panel" "$1"
}

brush_checks() {
    local W=1200 H=900
    panel_shown hidden || fail "the command panel did not hide for painting"
    fixture="$out/fixture.qvf"
    rm -f "$fixture"
    fixture_win=$(winpath "$fixture")
    qvf_tool make "$fixture_win" $W $H >/dev/null
    [ -f "$fixture" ] || fail "no fixture document"
    local original
    original=$(qvf_tool sum "$fixture_win")
    [ "${original##* }" = "0" ] || fail "the fixture is not clean: $original"

    open_by_start "$fixture_win" '^fixture.qvf (' "the fixture did not open"

    # The repaint runs from a timer: wait for both markers on the screen.
    local red="" blue=""
    for _ in {1..50}; do
        sleep 0.2
        shot brush-open
        red=$(colour_box "$out/smoke-brush-open.png" 'rgb(255,0,0)') || red=""
        blue=$(colour_box "$out/smoke-brush-open.png" 'rgb(0,0,255)') || blue=""
        [ -n "$red" ] && [ -n "$blue" ] && break
    done
    [ -n "$red" ] && [ -n "$blue" ] || fail "corner markers not found (red \"$red\", blue \"$blue\")"
    read -r rx ry _ _ <<<"$red"
    read -r _ _ bx by <<<"$blue"

    local cx cy
    click_points single "300 450"
    drag_points 600 300 900 300 12
    # The stroke shows on the screen.
    shot brush-painted
    read -r cx cy <<<"$(to_screen 750 300)"
    local seen
    seen=$(convert "$out/smoke-brush-painted.png" -format "%[fx:int(255*max(p{$cx,$cy}.r,max(p{$cx,$cy}.g,p{$cx,$cy}.b)))]" info: 2>/dev/null)
    [ "${seen:-255}" -lt 64 ] || fail "the drag does not show on the screen at $cx,$cy ($seen)"

    xdotool key ctrl+s
    local painted
    painted=$(sum_after_save "$original")
    [ "$painted" != "$original" ] || fail "Ctrl+S after painting wrote nothing new"
    local dot line middle total
    dot=$(qvf_tool dark "$fixture_win" 288 438 312 462)
    line=$(qvf_tool dark "$fixture_win" 588 288 912 312)
    middle=$(qvf_tool dark "$fixture_win" 745 295 755 305)
    total=${painted##* }
    [ "${dot:-0}" -gt 0 ] || fail "no dab where the click was (painted: $painted)"
    [ "${middle:-0}" -gt 0 ] || fail "the drag left a gap (line $line)"
    [ "$total" -eq $((dot + line)) ] || fail "paint outside the click and the drag: $total, $dot + $line"
    echo "smoke: brush painted $dot pixels at the click and $line along the drag"

    keys_apart ctrl+z ctrl+z ctrl+s
    local undone
    undone=$(sum_after_save "$painted")
    [ "$undone" = "$original" ] || fail "Ctrl+Z, Ctrl+S: \"$undone\", not the original \"$original\""

    keys_apart ctrl+y ctrl+y ctrl+s
    local redone
    redone=$(sum_after_save "$undone")
    [ "$redone" = "$painted" ] || fail "Ctrl+Y, Ctrl+S: \"$redone\", not the painted \"$painted\""

    # The pointer off the view: the brush outline goes at the next idle.
    xdotool mousemove 5 5
    sleep 0.5
    shot brush-final
    convert "$out/smoke-brush-final.png" -crop "$((bx - rx))x$((by - ry))+$rx+$ry" +repage "$out/brush-final.png" ||
        fail "cannot cut the image out of the screenshot"
    match_baseline "$out/brush-final.png" brush-painted

    # The tool ids of the tool box reach the panel: the eraser takes the
    # middle of the line back, then the brush paints again.
    choose_tool 1127 || fail "the helper could not send the eraser"
    drag_points 750 270 750 330 6
    xdotool key ctrl+s
    local erased
    erased=$(sum_after_save "$redone")
    middle=$(qvf_tool dark "$fixture_win" 745 295 755 305)
    [ "${middle:-1}" -eq 0 ] || fail "the eraser left $middle dark pixels in the line ($erased)"
    choose_tool 1113 || fail "the helper could not send the brush"
    click_points single "300 700"
    xdotool key ctrl+s
    sum_after_save "$erased" >/dev/null
    dot=$(qvf_tool dark "$fixture_win" 288 688 312 712)
    [ "${dot:-0}" -gt 0 ] || fail "the brush chosen by its id painted nothing"
    echo "smoke: the tool ids chose the eraser and the brush"

    # The path pen chosen by its id: three click-drags (each pulls out the
    # anchor's handles) and a click on the first anchor close a contour of
    # three units; Ctrl+Z opens it again.
    choose_tool 1146 || fail "the helper could not send the path pen"
    local x y n=0
    for p in "300 150" "500 150" "400 250" "300 150"; do
        n=$((n + 1))
        read -r x y <<<"$p"
        read -r cx cy <<<"$(to_screen "$x" "$y")"
        xdotool mousemove "$cx" "$cy"
        sleep 0.2
        if [ "$n" -lt 4 ]; then
            xdotool mousedown 1
            read -r cx cy <<<"$(to_screen "$((x + 30))" "$((y + 20))")"
            xdotool mousemove "$cx" "$cy"
            sleep 0.1
            xdotool mouseup 1
        else
            xdotool click 1
        fi
        sleep 0.3
    done
    xdotool key ctrl+s
    local paths
    paths=$(paths_after_save "")
    grep -q '^contour 0 closed$' <<<"$paths" || fail "no closed contour in the saved paths: \"$paths\""
    [ "$(grep -c '^-\?[0-9]' <<<"$paths")" -eq 3 ] || fail "the contour has not three units: \"$paths\""
    grep -q '^300,150 330,170 ' <<<"$paths" || fail "the first anchor's handle is not where the drag ended: \"$paths\""
    keys_apart ctrl+z ctrl+s
    local undone_paths
    undone_paths=$(paths_after_save "$paths")
    grep -q '^contour 0 open$' <<<"$undone_paths" || fail "Ctrl+Z left the contour closed: \"$undone_paths\""
    echo "smoke: the path pen drew a closed contour and Ctrl+Z opened it"
    panel_shown shown || fail "the command panel did not show again after painting"
}

# The saved document's path listing once it differs from the given one.
paths_after_save() { tool_after_save paths "$fixture_win" "$1" "set 0" 100; }
