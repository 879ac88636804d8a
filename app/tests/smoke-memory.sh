#!/bin/bash
# The program's memory over opened and closed documents: Tarvelin.exe in a
# Wine desktop of its own opens ten 4000x3000 JPEGs by a second start and
# closes them all, five times; the helper reads the process's private bytes
# and working set with the ten open and after each round into the log.
# Wine's heap keeps most of what was freed resident: after a close the
# figure wanders from round to round (371 MB after the first, 417 to 444
# after the later ones, while it stayed at 459 MB with the ten open, so
# the next round reuses it). What must hold is: with the ten open, the private bytes of the fifth
# round exceed those of the first by a tenth at most (a round's documents
# kept would add their size on top), and after the fifth close they are no
# more than with the ten open in the first.
#   smoke-memory.sh Tarvelin.exe helper.exe wine-run.sh out-dir
set -u
program=$1
helper=$2
winerun=$3
out=$4
here="$(dirname "$0")"
mkdir -p "$out"
rm -f "$out"/smoke-*.png "$out"/m*.jpg "$out"/exit-code.txt "$out"/memory.log

source "$here/../../scripts/own-display.sh"
source "$here/smoke-end.sh"
source "$here/smoke-common.sh"
own_display 350 399
own_program

export WINEDEBUG=-all
first_start_state

# One picture under ten names: each opens as a document of its own.
convert -size 4000x3000 gradient:red-blue -quality 90 "$out/m0.jpg" || fail "no image for the run"
files=("$out/m0.jpg")
for i in $(seq 1 9); do
    cp "$out/m0.jpg" "$out/m$i.jpg"
    files+=("$out/m$i.jpg")
done
args=()
for f in "${files[@]}"; do args+=("$(winpath "$f")"); done

desktop="/desktop=tvmem$$,1024x768"
start_program ""

documents() { helper_ask titles | tr -d '\r' | grep -c '^m[0-9]\.jpg (' ; }
# Waits up to $2 tries of 0.2 s until $1 documents are open; leaves the count in n.
await_documents() {
    for _ in $(seq "$2"); do
        n=$(documents)
        [ "$n" = "$1" ] && return 0
        sleep 0.2
    done
    return 1
}
# Counts once the program has settled: a read taken while a closed
# document's memory is still being given back would say too much.
memory() {
    local line
    sleep 2
    line=$(helper_ask memory | tr -d '\r' | tr '\n' ' ')
    [[ $line =~ ^private\ ([0-9]+)\ workingset\ ([0-9]+) ]] || fail "the helper read no memory: \"$line\""
    private=${BASH_REMATCH[1]}
    workingset=${BASH_REMATCH[2]}
}

memory
echo "start: private $((private >> 20)) MB, working set $((workingset >> 20)) MB" | tee -a "$out/memory.log"
first_open=""
for round in 1 2 3 4 5; do
    timeout 120 bash "$winerun" explorer "$desktop" "$(winpath "$program")" "${args[@]}"
    # Ten large pictures on a loaded machine: up to 3 minutes.
    await_documents 10 900 || fail "round $round: $n of the ten documents opened"
    memory
    [ -n "$first_open" ] || first_open=$private
    last_open=$private
    opened="private $((private >> 20)) MB, working set $((workingset >> 20)) MB"
    # File > すべてを閉じる; nothing was changed, so no box asks.
    helper_run command 34561 || fail "close all was not sent"
    await_documents 0 300 || fail "round $round: $n documents left open"
    memory
    echo "round $round: open $opened; closed private $((private >> 20)) MB, working set $((workingset >> 20)) MB" |
        tee -a "$out/memory.log"
done
end_program discard

[ "$last_open" -le $((first_open + first_open / 10)) ] ||
    fail "private bytes with ten open: $((first_open >> 20)) MB in the first round, $((last_open >> 20)) MB in the fifth"
[ "$private" -le "$first_open" ] ||
    fail "private bytes after the fifth close $((private >> 20)) MB, more than with ten open in the first round ($((first_open >> 20)) MB)"
echo "smoke-memory: passed"
