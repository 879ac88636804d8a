#!/bin/bash
# The program's memory over opened and closed documents, in two parts.
# First one large picture: a 6000x4000 JPEG opened by a second start, ten
# filters applied, the document closed unsaved, three rounds; the program
# process's resident memory (VmRSS of the Tarvelin.exe Wine process) after
# each close is within 150 MB of the figure before the first open, as a
# closed document's memory is given back rather than kept for the next.
# Then ten 4000x3000 JPEGs opened by a second start and closed all, five
# times; the helper reads the process's private bytes and working set with
# the ten open and after each round into the log. What must hold there is:
# with the ten open, the private bytes of the fifth round exceed those of
# the first by a tenth at most (a round's documents kept would add their
# size on top), and after the fifth close they are no more than with the
# ten open in the first.
#   smoke-memory.sh Tarvelin.exe helper.exe wine-run.sh out-dir
set -u
program=$1
helper=$2
winerun=$3
out=$4
here="$(dirname "$0")"
mkdir -p "$out"
rm -f "$out"/smoke-*.png "$out"/m*.jpg "$out"/big.jpg "$out"/exit-code.txt "$out"/memory.log

source "$here/../../scripts/own-display.sh"
source "$here/smoke-end.sh"
source "$here/smoke-common.sh"
source "$here/smoke-kit.sh"
own_display 350 399
own_program

export WINEDEBUG=-all
own_server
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

documents_list() { helper_ask titles | tr -d '\r'; }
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

# The resident memory of the program's process in kB, once settled, in rss.
program_pid=""
rss_kb() {
    sleep 3
    rss=$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$program_pid/status" 2>/dev/null)
    [ -n "$rss" ] || fail "no VmRSS of the program's process $program_pid"
}
# The program's Wine process: the one started from this run's program
# folder (another tree's run of this same script may run beside it).
program_win=$(winpath "$program")
for p in /proc/[0-9]*; do
    IFS= read -r -d '' cmd 2>/dev/null <"$p/cmdline" || continue
    [ "${cmd,,}" = "${program_win,,}" ] || continue
    [ -z "$program_pid" ] || fail "two program processes ($program_pid, ${p#/proc/})"
    program_pid=${p#/proc/}
done
[ -n "$program_pid" ] || fail "no process of the program found"

# Filters without a dialog, ten in a row; each waits for the one before
# (a render over 24 million pixels may take a while on a loaded machine:
# two minutes at most).
ten_filters=(34065 34112 34087 34225 34999 34065 34112 34225 34065 34112)

convert -seed 7 -size 600x400 plasma:red-blue -resize 6000x4000! -quality 90 "$out/big.jpg" ||
    fail "no large image for the run"
rss_kb
before=$rss
over=""
echo "large picture: before open VmRSS $((before >> 10)) MB" | tee -a "$out/memory.log"
for round in 1 2 3; do
    timeout 120 bash "$winerun" explorer "$desktop" "$(winpath "$program")" "$(winpath "$out/big.jpg")"
    for _ in {1..600}; do
        documents_list | grep -qF 'big.jpg (' && break
        sleep 0.2
    done
    documents_list | grep -qF 'big.jpg (' || fail "round $round: the large picture did not open"
    rss_kb
    opened=$rss
    for f in "${ten_filters[@]}"; do
        wait_menubar_enabled 1200
        helper_run command "$f" || fail "round $round: filter $f was not sent"
        sleep 0.5
    done
    wait_menubar_enabled 1200
    rss_kb
    filtered=$rss
    close_unsaved
    titles_lose documents_list 'big.jpg (' 300 || fail "round $round: the large picture stayed open"
    rss_kb
    echo "large picture round $round: open $((opened >> 10)) MB, after ten filters $((filtered >> 10)) MB, after close $((rss >> 10)) MB" |
        tee -a "$out/memory.log"
    [ "$rss" -le $((before + 150 * 1024)) ] || over="$over round $round: $((rss >> 10)) MB;"
done
[ -z "$over" ] || fail "VmRSS after the close more than 150 MB over the $((before >> 10)) MB before the open:$over"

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
