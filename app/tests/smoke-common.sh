# Sourced by the program's process-level runs: what more than one of them
# does with the started program.
# Needs: winerun, desktop, helper, program, out, main, fail.
# TV_SMOKE_TRACE=FILE: every command of the run with its start time, to see
# where the time goes (scripts/smoke-profile.sh sums it up).
if [ -n "${TV_SMOKE_TRACE:-}" ]; then
    exec {smoke_trace_fd}>"$TV_SMOKE_TRACE"
    BASH_XTRACEFD=$smoke_trace_fd
    PS4='+${EPOCHREALTIME} ${BASH_SOURCE[0]##*/}:${LINENO} ${FUNCNAME[0]:-main} '
    set -x
fi
# Runs the part "$@" and logs its time: "smoke-time: NAME SECONDS".
timed_part() {
    local t0=${EPOCHREALTIME/./} t
    "$@"
    t=$(( ${EPOCHREALTIME/./} - t0 ))
    printf 'smoke-time: %s %d.%01ds\n' "$1" $((t / 1000000)) $((t / 100000 % 10))
}

winpath() { local p; p=$(cd "$(dirname "$1")" && pwd)/$(basename "$1"); p="Z:$p"; echo "${p//\//\\}"; }

# The run's document tool (fixture documents and the sums of their pixels).
qvf_tool() { bash "$winerun" "$(dirname "$helper")/tarvelin_qvf_tool.exe" "$@" 2>/dev/null | tr -d '\r'; }

# A Wine prefix and a copy of the program folder of the run's own: the
# program's single-instance lock is per prefix and its stored state is in
# its folder's Env, so runs go side by side with each other and with the
# test programs, and none changes the build's program folder.
own_program() {
    export TV_WINEPREFIX="$out/wineprefix"
    rm -rf "$out/program"
    cp -a "$(dirname "$program")" "$out/program" || fail "no copy of the program folder"
    program="$out/program/$(basename "$program")"
}

# The run's prefix as at a first start: Wine ready, the program's windows
# left to Wine, no settings or window places of an earlier run.
first_start_state() {
    bash "$winerun" --init
    bash "$winerun" --unmanaged "$(basename "$program")" "$(basename "$helper")"
    bash "$winerun" reg delete 'HKCU\Software\Brimlow' /f >/dev/null 2>&1
    rm -f "$(dirname "$program")/Env/DialogPos.dat"
}

# Starts the program on the image $1 (none when empty) through the helper,
# which records the program's exit code; waits for the main window (in $main).
start_program() {
    rm -f "$out/exit-code.txt"
    run_group bash "$winerun" explorer "$desktop" "$(winpath "$helper")" run "$(winpath "$out")\\exit-code.txt" \
        "$(winpath "$program")" ${1:+"$(winpath "$1")"}
    main=""
    for _ in $(seq 300); do
        main=$(xdotool search --name '^Tarvelin' 2>/dev/null | head -1)
        [ -n "$main" ] && break
        sleep 0.1
    done
    [ -n "$main" ] || fail "no main window"
    wait_no_splash
    sleep 1
}

# Sends a menu command and waits for the dialog titled $2 to show. As a
# user would, it first waits while the menu bar is greyed (a filter's final
# render; the program drops a command whose item is greyed).
open_dialog() {
    wait_menubar_enabled
    helper_run command "$1" || fail "command $1 not sent (the helper answered $?)"
    await_dialog "$2" "command $1"
}
# After OK a filter's final render may go on in the background; the program
# greys its menu bar until it ends and takes no command from it meanwhile.
wait_menubar_enabled() {
    for _ in $(seq 150); do
        end_program_state | grep -q '^menubar: grayed' || return 0
        sleep 0.1
    done
    fail "the menu bar stayed greyed (a filter's render did not end)"
}
# Waits for the dialog titled $1 (opened by what $2 says) to show and keeps
# its window in $dialog; keys go to it once it is on the screen (its window
# exists before it is shown).
await_dialog() {
    dialog=""
    dialog_title=$1
    # Up to 30 s: runs share a loaded machine with the test programs.
    for _ in $(seq 300); do
        dialog=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
        [ -n "$dialog" ] && break
        sleep 0.1
    done
    [ -n "$dialog" ] || fail "$2 showed no dialog \"$1\""
    # Shown is not yet active: a key sent before would go to the window
    # that had the keys.
    local active=""
    for _ in $(seq 50); do
        active=$(end_program_state | sed -n 's/^active: //p')
        [ "${active##* \"}" = "$1\"" ] && break
        sleep 0.1
    done
    [ "${active##* \"}" = "$1\"" ] || fail "the dialog \"$1\" did not become the active window"
    sleep 0.3
}
# Return or Escape in the open dialog: its OK or Cancel button is clicked
# through the helper. A key sent to its X window reached the dialog only
# most of the time (Wine routes it by its own focus, and a release sent to
# a window already gone left the key held down).
dialog_key() {
    local id
    case $1 in
    Return) id=1 ;;
    Escape) id=2 ;;
    *) fail "dialog_key: no button for $1" ;;
    esac
    helper_run item "$dialog_title" "$id" click ||
        fail "the $1 button of \"$dialog_title\" was not clicked"
}

# The text of control $2 of the dialog titled $1 (as UTF-8).
dialog_item_text() {
    helper_ask item "$1" "$2" get | tr -d '\r' | head -1 | iconv -f CP932 -t UTF-8
}

# Runs the helper on the run's desktop and answers with its status. It is
# started by Wine directly and joins the desktop itself: the desktop's
# explorer would answer with a status of its own, not the helper's.
# A helper that Wine did not start at all (it makes the file TV_HELPER_RAN
# names first thing) has done nothing: it is started once more, and the run
# says so; what a helper that ran answers always stands.
helper_run() {
    local name=${desktop#/desktop=} ran status try
    ran="$out/ran-$BASHPID-$RANDOM"
    for try in 1 2; do
        rm -f "$ran"
        status=0
        TV_HELPER_RAN="$(winpath "$ran")" bash "$winerun" "$helper" "--desktop=${name%%,*}" "$@" || status=$?
        if [ -f "$ran" ]; then
            rm -f "$ran"
            return "$status"
        fi
        echo "smoke: Wine did not start the helper for \"$1\" (status $status)" >&2
    done
    return "$status"
}

# Asks the helper a question whose answer is a file and prints the file as
# written (nothing when the helper wrote none); the file's name goes where
# an argument "@file" stands, else last. The status is the helper's.
helper_ask() {
    local file arg args=() placed="" code=0
    file="$out/ask-$BASHPID-$(date +%s%N).txt"
    for arg in "$@"; do
        if [ "$arg" = @file ]; then
            args+=("$(winpath "$file")")
            placed=1
        else
            args+=("$arg")
        fi
    done
    [ -n "$placed" ] || args+=("$(winpath "$file")")
    helper_run "${args[@]}" >/dev/null 2>&1 || code=$?
    [ -f "$file" ] && cat "$file"
    rm -f "$file"
    return "$code"
}

# Opens a document by a second start and waits for its window (the
# helper lists the document windows' titles).
open_document() {
    local name
    name=$(basename "$1")
    timeout 60 bash "$winerun" explorer "$desktop" "$(winpath "$program")" "$(winpath "$1")"
    for _ in $(seq 50); do
        helper_ask titles | grep -qF "$name (" && return 0
        sleep 0.2
    done
    fail "$1 did not open"
}

# Ctrl+S to the main window; waits until the sum line of the saved document
# (its Windows path $1; with "shown-" as $4 of what it shows) differs from
# $2, else fails saying that $3 were not saved.
save_until_changed() {   # document-path before what [shown-]
    local now=""
    main_keys ctrl+s
    for _ in $(seq 50); do
        now=$(qvf_tool "${4:-}sum" "$1")
        [ -n "$now" ] && [ "$now" != "$2" ] && return 0
        sleep 0.2
    done
    fail "$3 were not saved"
}

# Window > 重ねて表示: the document windows from the top left. A new window
# is centred over the documents' area, where the dialogs come too; a check
# that cuts a dialog's shot by image points cascades first.
cascade_documents() {
    helper_run command 57650 || fail "Window > 重ねて表示 was not sent"
    sleep 0.5
}

# Keys to the main window: a click on its caption gives it the keyboard.
main_keys() {
    xdotool mousemove --window "$main" 120 8 click 1
    sleep 0.3
    xdotool key "$@"
}

# The start-up picture takes the first key or button press while it shows
# (750 ms at most): keys and clicks wait until it has gone.
wait_no_splash() {
    # The main window exists before the start-up picture shows: once the
    # program answers, the picture is up if it is to come at all.
    end_program_state >/dev/null
    for _ in $(seq 100); do
        xdotool search --name '^TarvSplash$' >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the start-up picture did not go"
}

# Compares the picture $1 with the baseline $2 (app/tests/baselines/$2.png,
# taken under the same Wine and fonts) allowing $3 differing pixels; with
# $4, only the top $4 rows of both; TV_SMOKE_BASELINES=update writes the
# baseline first.
match_baseline() {
    local base differ got=$1
    base="$(dirname "${BASH_SOURCE[0]}")/baselines/$2.png"
    if [ "${TV_SMOKE_BASELINES:-}" = update ]; then
        mkdir -p "$(dirname "$base")" && cp "$1" "$base"
    fi
    [ -f "$base" ] || fail "no baseline $base"
    [ "$(identify -format '%wx%h' "$base")" = "$(identify -format '%wx%h' "$1")" ] ||
        fail "the $2 has another size than its baseline"
    if [ -n "${4:-}" ]; then
        convert "$base" -crop "x$4+0+0" +repage "$out/$2-base-top.png" &&
            convert "$1" -crop "x$4+0+0" +repage "$out/$2-top.png" || fail "the $2 cannot be cut to $4 rows"
        base="$out/$2-base-top.png"
        got="$out/$2-top.png"
    fi
    differ=$(compare -metric AE -fuzz 10% "$base" "$got" null: 2>&1)
    [ "${differ%% *}" -le "${3:-40}" ] 2>/dev/null || fail "the $2 differs from its baseline in $differ pixels"
}

# The screen box of one exact colour in a screenshot: "left top right bottom";
# with $3, of the colours within that fuzz of it.
colour_box() {
    local g
    g=$(convert "$1" -alpha off ${3:+-fuzz "$3"} -fill black +opaque "$2" -format '%@' info: 2>/dev/null) || return 1
    # WxH+X+Y; a box as large as the screen means the colour is missing.
    [[ $g =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
    local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    [ "$w" -lt 200 ] && [ "$h" -lt 200 ] || return 1
    echo "$x $y $((x + w)) $((y + h))"
}

# Whether the command panel's window $1 is on the screen.
cmdpanel_shown() { xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }

# View > Tool box (33544) toggles the command panel $1 until it is $2.
cmdpanel_to() {   # window shown|hidden
    local now i
    for i in $(seq 50); do
        now=hidden
        cmdpanel_shown "$1" && now=shown
        [ "$now" = "$2" ] && return 0
        [ "$i" = 1 ] && helper_run command 33544
        sleep 0.1
    done
    fail "the command panel is not $2"
}

# The fixture's red and blue corner markers on the screen, as "left top
# right bottom" of the image between them (shots into $1 until both show);
# nothing when they do not. Other marker colours and a fuzz may be given.
fixture_markers() {   # shot file [first colour, last colour, fuzz]
    local red="" blue=""
    for _ in $(seq 50); do
        sleep 0.2
        import -display ":$display" -window root "$1" >/dev/null 2>&1 || continue
        red=$(colour_box "$1" "${2:-rgb(255,0,0)}" "${4:-}") || red=""
        blue=$(colour_box "$1" "${3:-rgb(0,0,255)}" "${4:-}") || blue=""""
        [ -n "$red" ] && [ -n "$blue" ] && break
    done
    [ -n "$red" ] && [ -n "$blue" ] || return 1
    local rx ry bx by
    read -r rx ry _ _ <<<"$red"
    read -r _ _ bx by <<<"$blue"
    echo "$rx $ry $bx $by"
}
