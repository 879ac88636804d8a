# Sourced by smoke-shell.sh: where a new document window goes. An image
# that fits is shown whole at 1:1 in a window centred across the main
# window; a larger one starts at the reduction that shows it whole. Shots
# of both (smoke-windows-*.png). The windows are closed again.
# Needs what smoke-shell.sh sets; leaves the program running.

# The screen box "left top width height" of the colour $2 in the shot $1
# (the display correction may move a channel by a level or two).
windows_box() {
    local g
    g=$(convert "$1" -alpha off -fuzz 3% -fill black +opaque "$2" -format '%@' info: 2>/dev/null) || return 1
    [[ $g =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    echo "${BASH_REMATCH[3]} ${BASH_REMATCH[4]} ${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
}

# Shots into smoke-windows-$1.png until the colour $2 shows the same box
# twice (the tiles are drawn from a timer); the box in windows_at.
windows_shown() {
    local before=""
    windows_at=""
    for _ in {1..30}; do
        sleep 0.3
        shot "windows-$1"
        windows_at=$(windows_box "$out/smoke-windows-$1.png" "$2") || windows_at=""
        [ -n "$windows_at" ] && [ "$windows_at" = "$before" ] && break
        before=$windows_at
    done
    [ -n "$windows_at" ] || fail "the $1 image is not on the screen"
}

# Whether the X window $1 is stacked above its sibling $2 (what the screen
# shows where they overlap).
windows_x_above() {   # upper lower
    local parent order first
    parent=$(xwininfo -id "$1" -tree | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    order=$(xwininfo -id "$parent" -children | grep -oE '^ +0x[0-9a-f]+' | tr -d ' ')
    first=$(grep -m1 -xE "$(printf '0x%x' "$1")|$(printf '0x%x' "$2")" <<<"$order")
    [ "$first" = "$(printf '0x%x' "$1")" ]
}

windows_close_all_checks() {
    local panel was questions=0 text last=""
    cmdpanel_find panel "" was shown
    convert -size 300x200 'xc:rgb(200,40,40)' "$out/windows-a.png" &&
        convert -size 300x200 'xc:rgb(40,200,40)' "$out/windows-b.png" || fail "no images for すべてを閉じる"
    local name
    for name in a b; do
        open_document "$out/windows-$name.png"
        helper_run command 34065 || fail "階調の反転 was not sent"
        wait_menubar_enabled
    done
    # ﾌｧｲﾙ > すべてを閉じる by its keys; every question answered いいえ.
    main_keys alt+f
    sleep 0.3
    xdotool key l
    for _ in {1..100}; do
        end_program_state_to state_now
        text=$(grep -m1 '^box: ' <<<"$state_now")
        if [ -n "$text" ] && [ "$text" != "$last" ]; then
            # Settled: the box has the keys.
            sleep 0.5
            windows_x_above "$panel" "$main" || fail "the command panel is behind the main window while \"${text#box: }\" is asked"
            questions=$((questions + 1))
            last=$text
            helper_run answer 7
        elif [ -z "$text" ] && [ "$questions" -ge 2 ] && ! document_titles | grep -q .; then
            break
        fi
        sleep 0.1
    done
    [ "$questions" -ge 2 ] || fail "すべてを閉じる asked $questions questions for two changed documents"
    document_titles | grep -q . && fail "すべてを閉じる left documents open: $(document_titles)"
    open_document "$out/windows-b.png"
    local active=""
    for _ in {1..30}; do
        end_program_state_to state_now
        state_lines_to active active "$state_now"
        [[ $active == *' "Tarvelin'* && $active != '#32770 '* ]] && break
        sleep 0.1
    done
    [[ $active == *' "Tarvelin'* && $active != '#32770 '* ]] || fail "after すべてを閉じる and an open the active window is \"$active\", not the main window"
    cmdpanel_shown "$panel" || fail "after すべてを閉じる and an open the command panel is not shown"
    windows_x_above "$panel" "$main" || fail "after すべてを閉じる and an open the command panel is behind the main window"
    echo "smoke-shell: すべてを閉じる asked $questions questions with the command panel above the main window; the next open found the main window active"
    helper_run command 57602 || fail "File > 閉じる was not sent"
    open_document "$out/s.png"
    cmdpanel_to "$panel" "$was"
}

windows_checks() {
    local colour='rgb(13,171,97)' x y w h ml mr n
    convert -size 300x200 "xc:$colour" "$out/windows-small.png" || fail "no image for the windows part"
    convert -size 2400x1600 "xc:$colour" "$out/windows-large.png" || fail "no image for the windows part"
    read -r ml _ mr _ _ _ < <(helper_ask frame | tr -d '\r' | head -1)
    [ -n "$mr" ] || fail "the helper gave no main window frame"
    # The command panel floats over the documents' area: out of the shots.
    local panel was=hidden
    cmdpanel_find panel "" was hidden

    open_document "$out/windows-small.png"
    windows_shown small "$colour"
    read -r x y w h <<<"$windows_at"
    [ "$w" = 300 ] && [ "$h" = 200 ] || fail "the 300 x 200 image shows as ${w} x ${h}, not whole at 1:1"
    # Centred across the main window (its frame is the same on both sides).
    local centre=$(((ml + mr) / 2)) shown=$((x + w / 2))
    [ $((shown - centre)) -le 8 ] && [ $((centre - shown)) -le 8 ] ||
        fail "the new window is not centred: image centre at $shown, main window centre at $centre"
    echo "smoke-shell: a new 300 x 200 window shows its image at 1:1, centred ($x,$y)"
    helper_run command 57602 || fail "File > 閉じる was not sent"
    sleep 0.5

    open_document "$out/windows-large.png"
    windows_shown large "$colour"
    read -r x y w h <<<"$windows_at"
    # Shown whole at 1:n for one n: both sides divided alike.
    n=$(((2400 + w - 1) / w))
    [ "$n" -ge 2 ] && [ $(((2400 + n - 1) / n - w)) -le 1 ] && [ $(((1600 + n - 1) / n - h)) -le 1 ] &&
        [ $((1600 / n - h)) -ge -1 ] || fail "the 2400 x 1600 image shows as ${w} x ${h}, not whole at one reduction"
    [ $((x + w)) -le "$mr" ] || fail "the large image's window reaches past the main window"
    echo "smoke-shell: a new 2400 x 1600 window starts at 1:$n, the image whole ($w x $h)"
    helper_run command 57602 || fail "File > 閉じる was not sent"
    sleep 0.5
    cmdpanel_to "$panel" "$was"
    windows_close_all_checks
}
