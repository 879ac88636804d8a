#!/bin/bash
# The program runs' window search with an xdotool that stops on an X error
# a given number of times before it answers: a few stops are repeated and
# the window is found; a search that stops every time fails the run, from a
# command substitution as from the run's own shell, and never reads as no
# such window.
set -u
scripts=$(cd "$(dirname "$0")/.." && pwd)
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
cat > "$bin/xdotool" <<'STUB'
#!/bin/bash
n=0
[ -f "$STOPS_SEEN" ] && read -r n < "$STOPS_SEEN"
echo $((n + 1)) > "$STOPS_SEEN"
if [ "$n" -lt "$STOPS" ]; then
    echo "X Error of failed request:  BadWindow (invalid Window parameter)"
    exit 1
fi
echo 4194305
STUB
chmod +x "$bin/xdotool"

# search STOPS HOW: a run that searches as HOW says (substitution or
# direct) and then says what it read; prints its output and status.
search() {
    rm -f "$bin/seen"
    STOPS_SEEN=$bin/seen STOPS=$1 PATH="$bin:$PATH" out=$bin bash -c '
        source "$1/own-display.sh"
        trap "exit 1" INT TERM
        if [ "$2" = substitution ]; then
            w=$(win_search --name "^x\$" | head -1)
            echo "read [$w]"
        else
            win_search --name "^x\$" >/dev/null && echo "read a window" || echo "read none"
        fi
    ' _ "$scripts" "$2" 2>&1
    echo "status $?"
}

fail=0
expect() {   # what, output, pattern that must match, pattern that must not
    [[ $2 == $3 ]] || { echo "$1: expected $3 in: $2"; fail=1; }
    [ -z "$4" ] || [[ $2 != $4 ]] || { echo "$1: did not expect $4 in: $2"; fail=1; }
}
for how in substitution direct; do
    out=$(search 3 "$how")
    expect "$how, three stops" "$out" "*status 0*" "*stopped on an X error*"
    [ "$how" = direct ] || expect "$how, three stops" "$out" "*read \[4194305\]*" ""
    out=$(search 1000 "$how")
    expect "$how, stopping every time" "$out" "*stopped on an X error 50 times*status 1*" "*read*"
done
exit $fail
