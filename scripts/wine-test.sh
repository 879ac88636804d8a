#!/bin/bash
# Runs a test program under Wine (see wine-run.sh) and says how it ended
# when it failed: a program that dies before its first line of output
# leaves nothing else to go on. Wine reports an unhandled exception or a
# library that would not load on the channels let through here; this script
# adds the status, the time, whether anything was printed and what became
# of the prefix's Wine server (a server that ends takes its programs with
# it, and what they still held in their output buffers).
export TV_WINEDEBUG="${TV_WINEDEBUG:-err+seh,err+module}"
here=$(dirname -- "$0")
prefix=$(bash "$here/wine-run.sh" --prefix "$1") || exit 1

# The process id of the prefix's Wine server (the newest, as an ending one
# may linger), or nothing.
server_pid() {
    local p
    for p in $(pgrep -x 'wineserver|wineserver64' 2>/dev/null | sort -rn); do
        { tr '\0' '\n' < "/proc/$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$prefix" && { echo "$p"; return; }
    done
}

# Programs of one prefix share one server. Without one, each program of a
# parallel run would start its own and the losers would wait for the
# winner; a server that is not persistent ends three seconds after its
# last program, just as the next one may connect. One persistent server,
# started once under the prefix's lock, has none of that.
if [ -z "$(server_pid)" ]; then
    exec 9>"$prefix.server.lock"
    flock 9
    [ -n "$(server_pid)" ] || bash "$here/wine-run.sh" --server
    flock -u 9
    exec 9>&-
fi

before=$(server_pid)
start=$(date +%s%N)
out=$(mktemp)
bash "$here/wine-run.sh" "$@" 2>&1 | tee "$out"
rc=${PIPESTATUS[0]}
after=$(server_pid)
# A program whose server goes away ends at once with status 0: its status
# then says nothing.
why="ended with status $rc"
if [ "$rc" -eq 0 ] && [ -n "$before" ] && [ "$after" != "$before" ]; then
    rc=1
    why="ended with status 0, the server's doing"
fi
# The same for a test program that ends with status 0 before its last word
# (the server may still be ending when it is looked for above).
if [ "$rc" -eq 0 ] && [[ " $* " == *" --gtest_"* ]] && ! grep -q '^\[  PASSED  \]' "$out"; then
    rc=1
    why="ended with status 0 before GoogleTest's last line"
fi
if [ "$rc" -ne 0 ]; then
    ms=$(( ($(date +%s%N) - start) / 1000000 ))
    [ "$rc" -gt 128 ] && why="was killed by signal $(kill -l $((rc - 128)) 2>/dev/null || echo $((rc - 128)))"
    [ -s "$out" ] || why+=" with no output"
    if [ -z "$before" ]; then
        server="no Wine server was running for $prefix at its start"
    elif [ "$after" != "$before" ]; then
        server="the Wine server of $prefix (process $before) ended during the run"
    else
        server="the Wine server (process $before) ran throughout"
    fi
    printf 'wine-test.sh: %s %s after %d.%03d s; %s\n' "$(basename -- "$1")" "$why" \
        $((ms / 1000)) $((ms % 1000)) "$server" >&2
fi
rm -f "$out"
exit "$rc"
