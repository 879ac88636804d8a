# Sourced by smoke-shell.sh: the program's shortcuts after a click in a
# panel. The book's layer tab and the colour box's first tab are clicked in
# turn (the panel keeps the keys then); after each, Ctrl+O as the keyboard
# gives it must open the Open dialog, which is cancelled, and Alt+F the
# main window's File menu, which is closed.
# Needs what smoke-shell.sh sets; leaves the program running.

panelkeys_click() {   # "left top right bottom" what
    local l t r b
    read -r l t r b <<<"$1"
    [ -n "$b" ] || fail "panel keys: no $2 on the screen"
    xdotool windowraise "$panelkeys_panel"
    sleep 0.2
    click_at "$(((l + r) / 2))" "$(((t + b) / 2))"
}

panelkeys_checks() {
    local was place
    cmdpanel_find panelkeys_panel "panel keys: no command panel" was shown
    for place in "1088 0:the book's layer tab" "1845 0:the colour box's first tab"; do
        panelkeys_click "$(helper_ask tab @file ${place%%:*} | tr -d '\r')" "${place#*:}"
        xdotool key ctrl+o
        await_dialog '開く' "Ctrl+O after a click on ${place#*:}"
        dialog_key Escape
        window_gone '開く' || fail "panel keys: the Open dialog stayed after Cancel"
        panelkeys_click "$(helper_ask tab @file ${place%%:*} | tr -d '\r')" "${place#*:}"
        xdotool key alt+f
        menu_opened "panel keys: Alt+F after a click on ${place#*:}"
        xdotool key Escape Escape
        sleep 0.2
    done
    [ "$was" = shown ] || cmdpanel_to "$panelkeys_panel" hidden
}
