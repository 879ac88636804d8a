# Sourced by smoke-shell.sh: the selection and channel pages of the book.
# On a fixture document Ctrl+A selects everything, the selection page's
# menu records it (its row shot against a baseline) and recalls it after
# the selection was dropped; the channel page's menu adds a display mask
# and the list, scrolled down by its bar, shows its row (shot). The
# document is closed unsaved and the command panel left as it was.
# Needs what smoke-shell.sh sets; leaves the program running.

channels_click_rect() {   # l t r b
    xdotool windowraise "$channels_panel"
    sleep 0.2
    xdotool mousemove "$((($1 + $3) / 2))" "$((($2 + $4) / 2))" click 1
    sleep 0.4
}

channels_tab() {   # tab index, the page's list id
    local rect
    rect=$(helper_read tab 1088 "$1") || fail "the book has no tab $1"
    channels_click_rect $rect
    helper_read window "$2" >/dev/null || fail "tab $1 did not show the list $2"
}

# The page's menu button, then the menu's item by its place.
channels_menu() {   # button id, downs
    local rect
    rect=$(helper_read window "$1") || fail "no menu button $1"
    channels_click_rect $rect
    xdotool key --delay 80 $(printf 'Down %.0s' $(seq "$2")) Return
    sleep 0.6
}

# The list's first rows as they show (the panel raised over the main window).
channels_list_shot() {   # list id, rows, name
    local l t r b h
    read -r l t r b <<<"$(helper_read window "$1")" || fail "no list $1"
    h=$((37 * $2 + 1))
    [ "$h" -le $((b - t)) ] || h=$((b - t))
    xdotool windowraise "$channels_panel"
    xdotool mousemove 1000 740
    steady_shot "$3" "$((r - l)) $h $l $t" "the list $1's shot"
    convert "$out/smoke-$3.png" -crop "$((r - l))x$h+$l+$t" +repage "$out/$3.png" ||
        fail "cannot cut the list $1 out"
    match_baseline "$out/$3.png" "$3" 60
}

channels_checks() {
    local was
    cmdpanel_find channels_panel "" was
    open_fixture_document "$out/channels-fixture.qvf" 120 90 "the channels"
    cmdpanel_to "$channels_panel" shown

    # Record the whole-image selection; the page lists it.
    main_keys ctrl+a
    sleep 0.3
    channels_tab 2 1393
    channels_menu 1390 1
    helper_read window 1393 1816 >/dev/null || fail "\"記録\" showed no name box"
    channels_list_shot 1393 1 channels-selection-page
    # Dropped, then recalled: the selection is back, so "記録" works again.
    main_keys Escape
    sleep 0.3
    channels_menu 1390 2
    channels_menu 1390 1
    channels_list_shot 1393 2 channels-selection-two

    # The channel page: a display mask for the layer, its row shown.
    channels_tab 1 1373
    channels_menu 1370 1
    # Scrolled two rows down by the bar's lower arrow: the mask's row shows.
    local l t r b
    read -r l t r b <<<"$(helper_read window 1374)" || fail "no scroll bar beside the channel list"
    xdotool windowraise "$channels_panel"
    for _ in 1 2; do
        xdotool mousemove "$(((l + r) / 2))" "$((b - 6))" click 1
        sleep 0.3
    done
    # Five rows, so that the mask's row is in the shot whether the list
    # scrolled or is tall enough for all of them (the panel's height).
    channels_list_shot 1373 5 channels-channel-page

    # Back to the layer page; the document goes unsaved.
    channels_tab 0 1009
    close_unsaved
    cmdpanel_to "$channels_panel" "$was"
}
