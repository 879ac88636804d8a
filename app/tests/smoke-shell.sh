#!/bin/bash
# The application shell's process-level run: Tarvelin.exe starts on a small
# image made here; each part's checks (smoke-shell-<part>.sh, one function
# `<part>_checks` per file) run in the order of the list below; the end
# leaves any changed document without saving and the program must end with
# code 0 (and again after the parts' `<part>_next_start` checks, when a
# part has them).
# The parts are split into entries that run side by side, each on a program,
# a prefix and a display of its own: with an entry's number as the fifth
# argument only that entry's parts run (in their order); without, all.
#   smoke-shell.sh Tarvelin.exe helper.exe wine-run.sh out-dir [entry]
set -u
program=$1
helper=$2
winerun=$3
out=$4
entry=${5:-}
here="$(dirname "$0")"
mkdir -p "$out"
rm -f "$out"/smoke-*.png "$out"/s.png "$out"/exit-code.txt

source "$here/../../scripts/own-display.sh"
source "$here/smoke-end.sh"
source "$here/smoke-common.sh"
source "$here/smoke-kit.sh"
own_display 300 349
own_program

export WINEDEBUG=-all
bash "$winerun" --init
own_server
bash "$winerun" --unmanaged "$(basename "$program")" "$(basename "$helper")"
# The settings of an earlier run (the settings part changes the unit).
bash "$winerun" reg delete 'HKCU\Software\Brimlow' /f >/dev/null 2>&1
# The window-state store of an earlier run would place windows and tools.
rm -f "$(dirname "$program")/Env/DialogPos.dat"
# A collection of an earlier run would change the colour box.
rm -f "$(dirname "$program")/Env/ColSample.dat"*
# Recorders of an earlier run would change the recorder book.
rm -f "$(dirname "$program")/Env/Recorder.dat"

qvf_serve_start
convert -size 64x48 gradient:red-blue "$out/s.png" || fail "no image for the run"

desktop="/desktop=tvshell$$,1024x768"
timed_part start_program "$out/s.png"

# The parts in the order they run: a part may build on what the one before
# left (the recorder part's recorder for the rows part, the rulers shown
# for the settings part), and some restart the program or leave documents
# and windows changed (print, menu keys), so they go after the parts that
# need a plain start. A new part file is added here too.
parts=(
    adjust batch channels colour colourpages doc edit generators grid lighting mapping3d panelkeys patterns
    penpages recorder rulers settings text3d tooloption toolstate windows
    print        # ends and starts the program again on the run's image
    rows76       # uses the recorder part's recorder
    selectzoom   # after the print part's fresh start
    menukeys     # its commands change documents and windows
    savecopy     # after the parts that build on the document the one before left
    movedlayer   # sets black and white: after the parts whose shots show the colours
    idle         # reads the processor time once the others' work has ended
    tooltipidle  # hovers a panel button with every document closed, after the idle part
)
# The entries. The first keeps the list's order from the channels part to
# the rows76 part: from the doc part on, parts work on the document, the
# panel's colours and the windows the ones before left, which their
# baselines show. The others start on a fresh program as a part of theirs
# did in the list (print ends and starts it again; adjust and batch come
# first) or need none of that (selectzoom, menukeys, savecopy and
# movedlayer make documents of their own; idle and tooltipidle read the
# program's own time).
entries=(
    "channels colour colourpages doc edit generators grid lighting mapping3d panelkeys patterns penpages recorder rulers settings text3d tooloption toolstate windows rows76"
    "adjust batch print selectzoom menukeys savecopy"
    "movedlayer idle tooltipidle"
)
# A part file not in the list would never run, nor a part in no entry.
for part in "$here"/smoke-shell-*.sh; do
    name=$(basename "$part" .sh)
    name=${name#smoke-shell-}
    [[ " ${parts[*]} " == *" $name "* ]] || fail "the part $name is not in the run's list of parts"
done
for name in "${parts[@]}"; do
    n=0
    for e in "${entries[@]}"; do [[ " $e " == *" $name "* ]] && n=$((n + 1)); done
    [ "$n" = 1 ] || fail "the part $name is in $n of the run's entries, not one"
done
if [ -n "$entry" ]; then
    [ "$entry" -ge 1 ] 2>/dev/null && [ "$entry" -le "${#entries[@]}" ] || fail "no entry $entry"
    mine=" ${entries[entry - 1]} "
    chosen=()
    for name in "${parts[@]}"; do [[ $mine == *" $name "* ]] && chosen+=("$name"); done
    parts=("${chosen[@]}")
fi

# Each part in turn; a part may end and start the program again, but
# leaves it running with "main" set. TV_SMOKE_PARTS=PATTERN runs only the
# parts whose names match (e.g. "colour" or "s*").
for name in "${parts[@]}"; do
    # shellcheck disable=SC2053
    [[ $name == ${TV_SMOKE_PARTS:-*} ]] || continue
    part="$here/smoke-shell-$name.sh"
    [ -f "$part" ] || fail "the listed part $name has no file $part"
    source "$part"
    timed_part "${name}_checks"
    echo "smoke-shell: $name"
done

end_program discard
# What a part expects of the next start (its `<part>_next_start`): the
# program starts once more on the same image, and ends as before.
next_start=$(declare -F | awk '/_next_start$/ {print $3}')
if [ -n "$next_start" ]; then
    start_program "$out/s.png"
    for check in $next_start; do
        timed_part "$check"
        echo "smoke-shell: $check"
    done
    end_program discard
fi
# The settings part chose millimetres for the rulers: kept after the exit.
if declare -F settings_checks >/dev/null; then
    bash "$winerun" reg query 'HKCU\Software\Brimlow\Tarvelin\Status' /v unit 2>/dev/null | tr -d '\r' |
        grep -qE 'unit +REG_DWORD +0x1$' || fail "the registry does not hold unit 1 after the exit"
fi
qvf_serve_stop
echo "smoke-shell: passed"
