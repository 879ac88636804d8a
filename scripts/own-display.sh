# Sourced by the process-level smoke runs: an X display of the run's own,
# so other runs' windows cannot take the keys, stopped with the run.
#   own_display FIRST LAST   (display numbers to try; needs $out)
# Sets display, DISPLAY and wine_pid (the caller's Wine process, killed at
# exit when set; start it with run_group so that its whole group goes);
# defines shot NAME and fail MESSAGE.
own_display() {
    display=""
    local n claim
    claim=$(mktemp)
    for n in $(seq "$1" "$2"); do
        [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
        # Two runs starting together may both see a number free: the
        # server's lock decides, and only the server that took the number
        # writes it back once it accepts connections. The loser exits.
        : > "$claim"
        Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp -displayfd 3 3>"$claim" >/dev/null 2>&1 &
        xvfb=$!
        # Up to 60 s: a loaded machine can take seconds to start it.
        for _ in $(seq 1200); do
            [ -s "$claim" ] && break
            kill -0 "$xvfb" 2>/dev/null || break
            sleep 0.05
        done
        if [ "$(tr -d '\n' < "$claim")" = "$n" ]; then display=$n; break; fi
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null
    done
    rm -f "$claim"
    [ -n "$display" ] || { echo "no free X display"; exit 1; }
    wine_pid=""
    trap own_display_cleanup EXIT
    trap "exit 1" INT TERM
    export DISPLAY=:$display TV_OWN_DISPLAY=:$display
}
# Runs a command in a process group of its own, in the background, and
# sets wine_pid. Wine's processes leave their parent but keep the group:
# the clean-up ends the program of a failed run with them, which would
# otherwise hold the prefix's single-instance lock for the next run.
run_group() {
    setsid "$@" &
    wine_pid=$!
}
own_display_cleanup() {
    if [ -n "$wine_pid" ]; then
        kill -- -"$wine_pid" 2>/dev/null || kill "$wine_pid" 2>/dev/null
        # The group's processes are given up to 5 s to end on their own.
        for _ in $(seq 50); do
            kill -0 -- -"$wine_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL -- -"$wine_pid" 2>/dev/null
    fi
    kill "$xvfb" 2>/dev/null
}
# xdotool search on the run's display. xdotool stops with BadWindow and
# no result when a window it walks past is destroyed meanwhile (the
# program's tips and menus come and go all the time): that says nothing
# about the windows asked for, so only such a stop is repeated. Prints the
# windows found; status 0 when there is one, 1 when there is none. A search
# that stops every time tells nothing either, so it fails the run, also from
# the command substitutions and pipes most callers use (where fail would end
# only the subshell, and an empty answer would read as no such window).
win_search() {
    local _ws_all _ws_n
    for ((_ws_n = 0; _ws_n < 50; _ws_n++)); do
        _ws_all=$(xdotool search "$@" 2>&1)
        [[ $_ws_all == *'X Error'* ]] && continue
        _ws_all=$(grep -E '^[0-9]+$' <<<"$_ws_all")
        [ -n "$_ws_all" ] || return 1
        echo "$_ws_all"
        return 0
    done
    # The run's shell ends on its TERM trap once the subshell has ended.
    [ "$BASHPID" = "$$" ] || kill -TERM "$$"
    fail "xdotool search $* stopped on an X error 50 times" >&2
}
shot() { import -display ":$display" -window root "$out/smoke-$1.png" >/dev/null 2>&1; }
fail() {
    echo "smoke: $*"
    # Where the run stood: the calls that led here and, when the run can
    # ask, which window of the program had the keys.
    local i where=""
    for ((i = 1; i < ${#FUNCNAME[@]}; i++)); do
        where+=" ${FUNCNAME[$i]}:${BASH_LINENO[$((i - 1))]}"
    done
    echo "smoke: at$where"
    if [ -z "${failing:-}" ] && declare -F end_program_state >/dev/null; then
        failing=1
        end_program_state | grep -E '^(answered|hung|menubar|active|focus|foreground|capture|box|menu)' | sed 's/^/smoke: /'
    fi
    shot failure
    exit 1
}
