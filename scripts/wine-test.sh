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

# TV_WINE_OWN=1: the program gets a Wine prefix and an X display of its
# own, so that programs which need the focus, the clipboard or the
# foreground window run side by side instead of one at a time. The prefix
# is the tree's, copied once it is ready: the read-only system files are
# linked, the registry and the user's folders copied.
own=""
own_xvfb=""
end_own() {
    if [ -n "$own" ]; then
        WINEPREFIX="$own/prefix" "${WINESERVER_BIN:-/usr/lib/wine/wineserver64}" -k >/dev/null 2>&1 || true
        [ -n "$own_xvfb" ] && kill "$own_xvfb" 2>/dev/null
        rm -rf "$own"
    fi
}
if [ -n "$TV_WINE_OWN" ]; then
    TV_WINEPREFIX="$prefix" bash "$here/wine-run.sh" --init || exit 1
    WINESERVER_BIN=/usr/lib/wine/wineserver64
    [ -x "$WINESERVER_BIN" ] || WINESERVER_BIN=/usr/lib/wine/wineserver
    own=$(mktemp -d "$prefix-own.XXXXXX") || exit 1
    trap end_own EXIT
    mkdir "$own/prefix"
    for f in "$prefix"/* "$prefix"/.[!.]*; do
        [ -e "$f" ] || [ -L "$f" ] || continue
        case $(basename -- "$f") in
            drive_c) ;;
            *) cp -a "$f" "$own/prefix/" || exit 1 ;;
        esac
    done
    mkdir "$own/prefix/drive_c"
    for f in "$prefix"/drive_c/*; do
        case $(basename -- "$f") in
            windows) cp -al "$f" "$own/prefix/drive_c/" || exit 1 ;;
            # Programs beside this one make and remove temporary files as
            # the copy runs: the own prefix starts with empty Temp folders.
            users) tar -C "$prefix/drive_c" --exclude='users/*/Temp/*' -cf - users |
                       tar -C "$own/prefix/drive_c" -xf - || exit 1 ;;
            *) cp -a "$f" "$own/prefix/drive_c/" || exit 1 ;;
        esac
    done
    # Xvfb picks a free display itself and names it on the descriptor.
    exec 7< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null & echo "pid $!")
    display=""
    while read -t 30 -r word rest <&7; do
        if [ "$word" = pid ]; then own_xvfb=$rest; else display=$word; fi
        [ -n "$own_xvfb" ] && [ -n "$display" ] && break
    done
    exec 7<&-
    [ -n "$display" ] || { echo "wine-test.sh: no X display of its own" >&2; exit 1; }
    export DISPLAY=":$display" TV_OWN_DISPLAY=":$display"
    export TV_WINEPREFIX="$own/prefix"
    prefix="$own/prefix"
fi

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
# Into a file, not through a pipe: a process Wine starts on the program's
# behalf (its desktop, a service) inherits the program's output and may
# outlive it, and a pipe's reader would wait for that process too.
bash "$here/wine-run.sh" "$@" > "$out" 2>&1
rc=$?
cat "$out"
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
end_own
own=""
exit "$rc"
