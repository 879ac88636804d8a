# Sourced by smoke-shell.sh: a panel's tool tip, once left, leaves the
# program idle. With no document the pointer rests on the tool box's brush
# button until its tip "ﾌﾞﾗｼ" shows, moves to a spot of the same page
# without a control, then out of the panel; the program's processor time
# over 10 s is then 2 % of one core at most, as in the idle part (the tip's
# check of the pointer ran on ten times a second, each of its timer
# messages starting the program's idle passes anew).
# Needs what smoke-shell.sh sets and the readers of the idle part; leaves
# the program running on the run's image.

# Every document closed, changes left unsaved.
tooltipidle_close_all() {
    helper_run command 34561 || fail "close all was not sent"
    for _ in {1..100}; do
        end_program_state_to state_now
        [[ $state_now == *'box: '* ]] && helper_run answer 7
        [[ $state_now == *'doc: '* ]] || return 0
        sleep 0.2
    done
    fail "the documents did not close"
}

# The program's tips into tips_now ("tips N", then "shown TEXT" a line).
tooltipidle_tips() {
    tips_now=$(helper_read tips | iconv -f CP932 -t UTF-8)
}

tooltipidle_checks() {
    local panel was l t r b x y window=10 limit log="$out/tooltip-idle.log"
    [ "$(type -t idle_read)" = function ] || source "$here/smoke-shell-idle.sh"
    tooltipidle_close_all
    cmdpanel_find panel "no command panel" was shown
    read -r l t r b <<<"$(panel_rect 1113)"
    [ -n "$b" ] || fail "the tool box's brush button is not shown"
    # The pointer comes from outside the panel, as a user's would.
    xdotool mousemove 1270 1010 sleep 0.5 mousemove $(((l + r) / 2)) $(((t + b) / 2))
    for _ in {1..50}; do
        sleep 0.2
        tooltipidle_tips
        [[ $tips_now == *$'\nshown ﾌﾞﾗｼ'* ]] && break
    done
    [[ $tips_now == *$'\nshown ﾌﾞﾗｼ'* ]] || fail "the brush button's tip did not show: $tips_now"
    # The spot of the tool box page without a control nearest the button.
    read -r x y <<<"$(helper_ask panelblank 1113 | tr -d '\r')"
    [ -n "$y" ] || fail "the tool box page shows no spot without a control"
    xdotool mousemove "$x" "$y"
    sleep 1
    xdotool mousemove 1270 1010
    sleep 1
    idle_read "$window"
    limit=$((window * 100 * 2 / 100))
    echo "smoke-shell: after a tip: program $idle_program_ticks ticks, Wine's server ${idle_server_ticks:-?} ticks in $window s" |
        tee -a "$log"
    [ "$idle_program_ticks" -le "$limit" ] ||
        fail "after the brush button's tip the program used $idle_program_ticks ticks of processor in $window s (at most $limit)"
    cmdpanel_to "$panel" "$was"
    open_document "$out/s.png"
    return 0
}
