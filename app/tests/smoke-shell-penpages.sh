# Sourced by smoke-shell.sh: the pen box's sample, tone gradation, tone
# texture and image brush pages, each shown once by its tab and shot
# against a baseline. A click on a sample cell makes its gradient the
# panel's tone, which the tool box's tone view then shows. The image brush
# page stands in for the brush page while the image hose is the tool, and
# a press of the hose with no picture chosen says so in a box. At
# the end the brush is the tool again, the tone is switched off by a click
# on its view and the box is back on its first tab.
# Needs what smoke-shell.sh sets; leaves the program running.

# Makes tool $1 the panel's tool (a tool command to the main window).
penpages_tool() {
    helper_ask tool "$1" >/dev/null || fail "the helper could not choose the tool $1"
}

penpages_click() {   # x y
    xdotool windowraise "$penpages_panel"
    sleep 0.2
    xdotool mousemove "$1" "$2" click 1
    sleep 0.5
    xdotool mousemove 1000 740
    sleep 0.2
}

# Clicks tab $1 of the pen box. Its strip is wider than the panel: the
# strip's arrows scroll it all the way left, then right until the tab
# shows (a tab scrolled out has no rectangle).
penpages_tab() {   # tab index, a control of its page
    local wl wt wr wb l t r b i
    read -r wl wt wr wb <<<"$(helper_read window 1005)"
    [ -n "$wb" ] || fail "no pen box tabs"
    for i in 1 2 3; do penpages_click $((wr - 26)) $((wt + 9)); done
    for i in 1 2 3 4; do
        l="" t="" r="" b=""
        read -r l t r b <<<"$(helper_read tab 1005 "$1")"
        if [ -n "$b" ] && [ $((l + 12)) -lt $((wr - 38)) ]; then
            [ "$r" -le $((wr - 38)) ] || r=$((wr - 38))
            penpages_click $(((l + r) / 2)) $(((t + b) / 2))
            panel_rect "$2" >/dev/null || fail "tab $1 did not show the control $2"
            return 0
        fi
        penpages_click $((wr - 11)) $((wt + 9))
    done
    fail "the pen box's tab $1 does not show"
}

# The pen box as it shows, against a baseline.
penpages_shot() {   # name
    local l t r b
    read -r l t r b <<<"$(helper_read window 1005)"
    [ -n "$b" ] || fail "no pen box"
    xdotool windowraise "$penpages_panel"
    sleep 0.3
    shot "$1"
    # The box's two left columns show what lies behind the panel (the
    # document windows): blacked out, in the baselines too.
    convert "$out/smoke-$1.png" -crop "$((r - l - 8))x$((b - t))+$l+$t" +repage \
        -fill black -draw "rectangle 0,0 1,$((b - t))" "$out/$1.png" || fail "cannot cut the pen box out"
    match_baseline "$out/$1.png" "$1" 60
}

# The tool box's tone view as it shows.
penpages_tone() { panel_control_shot "$penpages_panel" 1132 "$1"; }   # name

# With no picture chosen, a press of the image hose on the document says
# so in one box, which is then answered.
penpages_hose_press() {
    local l t r b st box="" X Y WIDTH HEIGHT WINDOW SCREEN x y at=""
    read -r l t r b <<<"$(helper_ask docwindow view | tr -d '\r')"
    [ -n "$b" ] || fail "no document view for the image hose's press"
    # A place in the view that the command panel does not cover.
    eval "$(xdotool getwindowgeometry --shell "$penpages_panel")"
    for at in "$(((l + r) / 2)) $(((t + b) / 2))" "$((l + 12)) $((t + 12))" "$((r - 12)) $((b - 12))" \
        "$((l + 12)) $((b - 12))" "$((r - 12)) $((t + 12))"; do
        read -r x y <<<"$at"
        [ "$x" -lt "$X" ] || [ "$x" -ge $((X + WIDTH)) ] || [ "$y" -lt "$Y" ] || [ "$y" -ge $((Y + HEIGHT)) ] && break
        at=""
    done
    [ -n "$at" ] || fail "the command panel covers the document view"
    xdotool windowraise "$main"
    sleep 0.3
    click_at "$x" "$y"
    for _ in {1..100}; do
        end_program_state_to st
        state_lines_to box box "$st"
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ "$box" = "ｲﾒｰｼﾞﾎｰｽのｲﾒｰｼﾞがありません。" ] ||
        fail "a press of the image hose without pictures showed the box \"$box\""
    helper_run answer || fail "the image hose's box was not answered"
    for _ in {1..50}; do
        end_program_state_to st
        state_lines_to box box "$st"
        [ -z "$box" ] && break
        sleep 0.1
    done
    [ -z "$box" ] || fail "the image hose's box stayed: \"$box\""
    echo "smoke-shell: a press of the image hose without pictures said so"
}

penpages_checks() {
    local was
    cmdpanel_find penpages_panel "" was shown
    penpages_tool 1113

    # The sample page; its second cell becomes the panel's tone.
    penpages_tab 2 1290
    penpages_shot penpages-sample
    penpages_tone penpages-tone-before
    local l t r b
    read -r l t r b <<<"$(panel_rect 1291)"
    [ -n "$b" ] || fail "no second sample cell"
    penpages_click $(((l + r) / 2)) $(((t + b) / 2))
    penpages_tone penpages-tone-after
    local differ
    differ=$(compare -metric AE -fuzz 10% "$out/penpages-tone-before.png" "$out/penpages-tone-after.png" null: 2>&1)
    [ "${differ%% *}" -gt 100 ] 2>/dev/null || fail "the sample cell did not change the tool box's tone ($differ)"
    echo "smoke-shell: a pen sample changed the tone view in $differ pixels"

    penpages_tab 3 1230
    penpages_shot penpages-grad
    penpages_tab 4 1253
    penpages_shot penpages-texture

    # The image hose: the first tab shows the image brush page.
    penpages_tool 1139
    penpages_tab 0 1885
    penpages_shot penpages-image
    penpages_hose_press
    penpages_tool 1113
    penpages_tab 0 1210
    # A click on the tone view switches the tone off again.
    read -r l t r b <<<"$(panel_rect 1132)"
    penpages_click $(((l + r) / 2)) $(((t + b) / 2))
    penpages_tone penpages-tone-end
    differ=$(compare -metric AE -fuzz 10% "$out/penpages-tone-before.png" "$out/penpages-tone-end.png" null: 2>&1)
    [ "${differ%% *}" -le 20 ] 2>/dev/null || fail "the tone view did not switch off ($differ)"
    cmdpanel_to "$penpages_panel" "$was"
}
