# Sourced by the program's process-level runs: the run's end. The main
# window is asked to close; with "discard", each box asking to save a
# changed document is answered "No" by its handle (a key sent to the box's
# X window may arrive before the box is active and go to the frame). Any
# other box fails the run. The program must end with code 0.
#   end_program [discard]
# Needs: winerun, desktop, helper, out, winpath, wine_pid, fail.
end_program() {
    local discard=${1:-} st boxes end=$((SECONDS + 60))
    helper_run close || fail "the close was not sent"
    while [ $SECONDS -lt $end ]; do
        kill -0 "$wine_pid" 2>/dev/null || break
        if [ "$discard" = discard ]; then
            st=$(end_program_state)
            if [[ $st == *'box: '* ]]; then
                boxes=$(boxes_not_asking_to_save "$st")
                [ -z "$boxes" ] || fail "a box at the end: $boxes"
                helper_run answer 7
            fi
        fi
        sleep 0.1
    done
    kill -0 "$wine_pid" 2>/dev/null && fail "the program did not end"
    wait "$wine_pid"
    wine_pid=""
    for _ in {1..100}; do [ -f "$out/exit-code.txt" ] && break; sleep 0.1; done
    code=$(tr -d '\r\n' < "$out/exit-code.txt" 2>/dev/null)
    [ "$code" = "0" ] || fail "the program's exit code is \"$code\", not 0"
}
# The helper's look at the program (CP932 text), empty once it has gone.
# No helper is started once the program's exit code is recorded: one
# running keeps the desktop, and with it the run's Wine session, alive.
end_program_state() {
    [ -f "$out/exit-code.txt" ] && return 0
    program_state
}
# end_program_state into the variable named $1, without the last line
# break: the waits ask ten times a second, a command substitution is a
# process of its own.
end_program_state_to() {   # variable
    if [ -f "$out/exit-code.txt" ]; then
        printf -v "$1" %s ""
        return 0
    fi
    program_state_to "$1"
}
# The helper's look at the program as UTF-8 text.
program_state() {
    local look
    program_state_to look
    [ -n "$look" ] || return 0
    printf '%s\n' "$look"
}
# program_state into the variable named $1, without the last line break.
program_state_to() {   # variable
    helper_query state
    # No CP932 character holds the byte \r: it goes before the conversion,
    # here rather than in a process of its own. A look in plain ASCII reads
    # the same in either code and needs no conversion.
    local _look=${helper_answer//$'\r'/}
    _look=${_look%$'\n'}
    [[ $_look == *[![:ascii:]]* ]] && _look=$(iconv -f CP932 -t UTF-8 <<<"$_look")
    printf -v "$1" %s "$_look"
}
# The boxes of the look $1 that are not a question whether to save a
# document (its text asks to save changes to a document, its buttons are
# Yes, No and Cancel), each as "TEXT [buttons: IDS]"; nothing when all are.
boxes_not_asking_to_save() {   # look
    awk '/^box: / { text = substr($0, 6); next }
         /^buttons:/ { if (text !~ /への変更を保存しますか/ || !(/ 6( |$)/ && / 7( |$)/ && / 2( |$)/))
                           print text " [" $0 "]"
                       text = "" }' <<<"$1"
}
