# Waits shared by the parts of the program runs. Sourced after
# smoke-common.sh; needs what it needs.

# Whether no visible window is titled exactly $1 within $2 tenths of a
# second (100 when not given).
window_gone() {   # title [tenths]
    local _n
    for ((_n = 0; _n < ${2:-100}; _n++)); do
        win_search --onlyvisible --name "^$1\$" >/dev/null || return 0
        sleep 0.1
    done
    ! win_search --onlyvisible --name "^$1\$" >/dev/null
}

# The documents' titles, one a line.
document_titles() { helper_ask titles | tr -d '\r'; }

# Whether the titles the command $1 lists lose every one holding $2 within
# $3 tenths of a second.
titles_lose() {   # titles-command text tenths
    local _n
    for ((_n = 0; _n < $3; _n++)); do
        "$1" | grep -qF "$2" || return 0
        sleep 0.1
    done
    ! "$1" | grep -qF "$2"
}

# Ctrl+W on the active document, its question to save answered "いいえ".
close_unsaved() {
    main_keys ctrl+w
    for _ in {1..30}; do
        end_program_state_to state_now
        [[ $state_now == *'box: '* ]] && break
        sleep 0.1
    done
    helper_run answer 7
    sleep 0.5
}

# The command panel: its window into the variable named $1 (the run fails
# with $2 without one); with $3, how it stood ("shown" or "hidden") into the
# variable named $3, and with $4, brought to $4.
cmdpanel_find() {   # panel-variable [failure [was-variable [shown|hidden]]]
    local kit_panel
    kit_panel=$(win_search --name '^CmdPanel$' | head -1)
    [ -n "$kit_panel" ] || fail "${2:-no command panel}"
    printf -v "$1" %s "$kit_panel"
    [ -n "${3:-}" ] || return 0
    if cmdpanel_shown "$kit_panel"; then printf -v "$3" shown; else printf -v "$3" hidden; fi
    [ -z "${4:-}" ] || cmdpanel_to "$kit_panel" "$4"
}

# open_fixture_document, then the fixture alone in the main window (no
# other document's colours meet its markers); its sum in fixture_sum.
open_fixture_alone() {   # path W H what
    open_fixture_document "$@"
    fixture_sum=$(qvf_tool sum "$fixture_doc_win")
    helper_ask maximize >/dev/null || fail "the fixture's window was not maximised"
}

# A click at the screen point ($1, $2) pressed and released apart, which
# the panels' owner-drawn buttons take where a bare click went unseen.
# One xdotool for the whole click, its waits its own.
click_at() {   # x y
    xdotool mousemove "$1" "$2" sleep 0.2 mousedown 1 sleep 0.1 mouseup 1 sleep 0.4
}

# The panel control $2 as it shows with the panel $1 on top, cut out of the
# shot $3 into $out/$3.png (no further right than x 1018).
panel_control_shot() {   # panel id name
    local l t r b
    read -r l t r b <<<"$(panel_rect "$2")"
    [ -n "$b" ] || fail "no control $2 on the panel"
    [ "$r" -le 1018 ] || r=1018
    xdotool windowraise "$1"
    sleep 0.3
    shot "$3"
    convert "$out/smoke-$3.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage "$out/$3.png" ||
        fail "cannot cut the control $2 out"
}

# The keys to the window with the keys, 0.2 s apart.
# One xdotool for them all.
keys_apart() {   # key...
    local k chain=(key "$1")
    shift
    for k in "$@"; do
        chain+=(sleep 0.2 key "$k")
    done
    xdotool "${chain[@]}"
}

# An image point of the W x H fixture to the screen point, by its corner
# markers' screen points (rx, ry) and (bx, by) that the caller holds (the
# desktop window sits at the screen's origin).
to_screen() { echo "$((rx + $1 * (bx - rx) / W)) $((ry + $2 * (by - ry) / H))"; }

# The fixture's corner markers in the shot $1 into the caller's rx ry bx by.
fixture_corners() {   # shot
    read -r rx ry bx by <<<"$(fixture_markers "$1")"
    [ -n "$by" ] || fail "the fixture's corner markers are not on the screen"
}

# The zoom in the title of the document window of $1, e.g. "1:2".
doc_zoom() {   # document-name
    helper_ask titles | tr -d '\r' | LC_ALL=C sed -n "s/^${1//./\\.} (.*,\([0-9]*:[0-9]*\))\$/\1/p" | head -1
}

# A zoom as one number: 1:n is 1 - n, n:1 is n - 1.
zoom_level() { case $1 in 1:*) echo $((1 - ${1#1:})) ;; *) echo $((${1%:1} - 1)) ;; esac; }

# Zoom commands (in 33539, out 33540) on the active document $1 until its
# title shows $2.
doc_zoom_to() {   # document-name zoom
    local now
    for _ in {1..8}; do
        now=$(doc_zoom "$1")
        [ -n "$now" ] || fail "no zoom in the title of $1: \"$(helper_ask titles | tr -d '\r')\""
        [ "$now" = "$2" ] && return 0
        if [ "$(zoom_level "$now")" -lt "$(zoom_level "$2")" ]; then
            helper_ask tool 33539 >/dev/null
        else
            helper_ask tool 33540 >/dev/null
        fi
        sleep 0.3
    done
    fail "$1 did not come to $2 (title zoom \"$(doc_zoom "$1")\")"
}
