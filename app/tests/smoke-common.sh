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
exec {smoke_stderr}>&2
# Pauses without a process of their own: a read that times out on a pipe
# that this shell holds open at both ends, so no line and no end comes.
# The waits pause thousands of times a run.
smoke_pause=$(mktemp -u "${TMPDIR:-/tmp}/smoke-pause.XXXXXX")
if mkfifo "$smoke_pause" 2>/dev/null && exec {smoke_pause_fd}<>"$smoke_pause"; then
    sleep() {
        local _
        read -r -t "$1" -u "$smoke_pause_fd" _
        return 0
    }
fi
rm -f "$smoke_pause"
# Runs the part "$@" and logs its time: "smoke-time: NAME SECONDS".
timed_part() {
    local t0=${EPOCHREALTIME/./} t
    "$@"
    t=$(( ${EPOCHREALTIME/./} - t0 ))
    # The answer files of the part's shells (helper_ask).
    rm -f "$out"/ask-*.txt
    printf 'smoke-time: %s %d.%01ds\n' "$1" $((t / 1000000)) $((t / 100000 % 10))
}

# What follows "$2: " on the lines of the look $3 that start so, one a
# line, into the variable named $1 (as sed would cut them, without its
# process: the waits ask ten times a second).
state_lines_to() {   # variable key look
    local _l _found=""
    while IFS= read -r _l; do
        [[ $_l == "$2: "* ]] && _found+=${_found:+$'\n'}${_l#"$2: "}
    done <<<"$3"
    printf -v "$1" %s "$_found"
}

winpath() {
    local w
    winpath_to w "$1"
    echo "$w"
}
# winpath into the variable named $1: no command substitution, which is a
# process of its own.
winpath_to() {   # variable path
    local _wp=$2
    # A plain absolute path needs no look at the disk (runs ask thousands).
    [[ $_wp == /* && $_wp != *//* && $_wp != */. && $_wp != */./* && $_wp != */.. && $_wp != */../* && $_wp != */ ]] ||
        _wp=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
    _wp="Z:$_wp"
    printf -v "$1" %s "${_wp//\//\\}"
}

# The run's document tool (fixture documents and the sums of their pixels):
# its output, CR-less, and its status. A run that started its server
# (qvf_serve_start) asks that; otherwise each request is a start of its own.
qvf_tool() {
    if [ -n "$qvf_serve_pid" ]; then
        qvf_serve_request "$@"
        return
    fi
    bash "$winerun" "$(dirname "$helper")/tarvelin_qvf_tool.exe" "$@" 2>/dev/null | tr -d '\r'
    return "${PIPESTATUS[0]}"
}
# One start of the tool under Wine answers every request of the run: a
# start costs a few tenths of a second of processor. Programs started
# later hold its input too: it is told to end rather than left to see the
# input's end.
qvf_serve_pid=""
qvf_serve_start() {
    [ -z "$qvf_serve_pid" ] && [ "$BASHPID" = "$$" ] || return 0
    local pipe="$out/qvf-serve" line=""
    rm -f "$pipe.in" "$pipe.out"
    mkfifo "$pipe.in" "$pipe.out" || fail "no pipes for the document tool"
    bash "$winerun" "$(dirname "$helper")/tarvelin_qvf_tool.exe" serve <"$pipe.in" >"$pipe.out" 2>/dev/null &
    qvf_serve_pid=$!
    exec {qvf_serve_in}>"$pipe.in" {qvf_serve_out}<"$pipe.out"
    rm -f "$pipe.in" "$pipe.out"
    read -r -t 60 -u "$qvf_serve_out" line
    [ "${line%$'\r'}" = ready ] || { qvf_serve_stop; fail "the document tool's server did not start (it said \"$line\")"; }
}
qvf_serve_stop() {
    [ -n "$qvf_serve_pid" ] && [ "$BASHPID" = "$$" ] || return 0
    kill -0 "$qvf_serve_pid" 2>/dev/null && echo exit >&"$qvf_serve_in"
    exec {qvf_serve_in}>&-
    for _ in {1..100}; do
        kill -0 "$qvf_serve_pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$qvf_serve_pid" 2>/dev/null && kill "$qvf_serve_pid"
    wait "$qvf_serve_pid" 2>/dev/null
    exec {qvf_serve_out}<&-
    qvf_serve_pid=""
}
# One request to the server: its answer lines as the tool prints them
# (CR-less), up to the line of the unit separator with its status. An
# argument that is not plain ASCII, or holds a tab or a line break, goes to
# a start of its own, where Wine gives the tool its arguments.
qvf_serve_request() {
    local line arg status=""
    for arg in "$@"; do
        if [[ $arg == *[$'\t\n\r']* || $arg == *[![:ascii:]]* ]]; then
            qvf_serve_pid="" qvf_tool "$@"
            return
        fi
    done
    printf -v line '%s\t' "$@"
    kill -0 "$qvf_serve_pid" 2>/dev/null || qvf_serve_fail "it has ended (asked \"$*\")"
    printf '%s\n' "${line%$'\t'}" >&"$qvf_serve_in"
    while :; do
        IFS= read -r -t 120 -u "$qvf_serve_out" line || qvf_serve_fail "no answer to \"$*\""
        line=${line%$'\r'}
        if [[ $line == $'\x1f'* ]]; then
            status=${line#$'\x1f'}
            break
        fi
        printf '%s\n' "$line"
    done
    [[ $status =~ ^[0-9]+$ ]] || qvf_serve_fail "it answered \"$status\" to \"$*\""
    return "$status"
}
# A request made inside $(...) has its output taken: the reason goes to
# the run's own error output as well.
qvf_serve_fail() {
    echo "smoke: the document tool's server: $1" >&"$smoke_stderr"
    fail "the document tool's server: $1"
}

# A Wine prefix and a copy of the program folder of the run's own: the
# program's single-instance lock is per prefix and its stored state is in
# its folder's Env, so runs go side by side with each other and with the
# test programs, and none changes the build's program folder.
own_program() {
    own_prefix "$out/wineprefix"
    rm -rf "$out/program" "$out"/ask-*.txt
    cp -a "$(dirname "$program")" "$out/program" || fail "no copy of the program folder"
    program="$out/program/$(basename "$program")"
}

# The prefix $1, a copy of the build tree's (ready before the tests start,
# and made ready here otherwise): a start of Wine's own in a new prefix
# costs a run 10 to 20 s of processor. The system files are linked, as no
# program changes them; what Wine writes (registry, users) is copied.
own_prefix() {
    local tree f
    tree=$(TV_WINEPREFIX="" bash "$winerun" --prefix "$program") || fail "no build tree prefix for $program"
    TV_WINEPREFIX="$tree" bash "$winerun" --init || fail "the build tree's Wine prefix $tree cannot be made"
    # A server left by a stopped run would go on serving the old files.
    [ -f "$1/.tv-ready" ] && TV_WINEPREFIX="$1" bash "$winerun" --kill >/dev/null 2>&1
    rm -rf "$1"
    mkdir -p "$1/drive_c"
    # The tree's test programs may add or remove files meanwhile: what a
    # run needs is checked after the copy.
    for f in "$tree"/* "$tree"/.[!.]* "$tree"/drive_c/*; do
        case $f in
        "$tree/drive_c") ;;
        "$tree/drive_c/windows") cp -al "$f" "$1/drive_c/" ;;
        "$tree/drive_c/"*) cp -a "$f" "$1/drive_c/" 2>/dev/null ;;
        *) cp -a "$f" "$1/" ;;
        esac
    done
    [ -f "$1/.tv-ready" ] && [ -f "$1/system.reg" ] && [ -f "$1/user.reg" ] && [ -d "$1/drive_c/windows/system32" ] &&
        [ -d "$1/drive_c/users" ] || fail "the Wine prefix $1 was not copied from $tree"
    export TV_WINEPREFIX="$1"
}

# A server for the run's prefix kept from now to the run's end: Wine's
# services then start once, not again at each start of the program after
# the last one ended (seconds of processor each time). Ended at the exit.
own_server() {
    bash "$winerun" --server || fail "no Wine server for $TV_WINEPREFIX"
    own_server_prefix=$TV_WINEPREFIX
    trap own_server_cleanup EXIT
}
own_server_cleanup() {
    TV_WINEPREFIX="$own_server_prefix" bash "$winerun" --kill >/dev/null 2>&1
    own_display_cleanup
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
    # A loaded machine can take half a minute and more to show it. The
    # start's command lasts as long as the desktop it made; one that ended
    # with a failure (Wine's start says why on the run's output) brings no
    # window. One that ended well handed the start to a desktop still there.
    local starting=$wine_pid start_status
    for _ in {1..1200}; do
        main=$(win_search --name '^Tarvelin' | head -1)
        [ -n "$main" ] && break
        if [ -n "$starting" ] && ! kill -0 "$starting" 2>/dev/null; then
            start_status=0
            wait "$starting" || start_status=$?
            starting=""
            [ "$start_status" = 0 ] || fail "the start of the program ended with status $start_status and no main window"
        fi
        sleep 0.1
    done
    [ -n "$main" ] || fail "no main window"
    helper_serve_start
    wait_no_splash
    sleep 1
}

# Waits until the program has handled everything that reached it so far
# (keys, clicks, posted commands, the painting they caused): the helper
# posts marks that the program's outermost loop answers once its queue is
# empty (framework/Wnd.h, WM_QUEUEMARK). While a modal dialog of the
# framework is in front, its own loop answers them instead. With a
# dialog's title as $2, the marks go to that dialog (a system dialog
# answers none: "unmarked", taken as settled). Answers 0 when the main
# window settled; 1 when a modal window holds it (program_settle_said is
# "dialog" once the framework's dialog in front has settled, "modal" at
# once for a box, a system dialog or one on its way) or a menu is open
# ("menu": its loop holds the marks); fails the run when none came within
# $1 whole seconds (60) or the window is not there.
program_settled() {   # [seconds [dialog-title]]
    local code=0
    program_settled_within "$@" || code=$?
    [ "$code" != 2 ] || fail "the program did not settle within ${1:-60} s (${2:+the dialog \"$2\": }\"$program_settle_said\")"
    return "$code"
}
# program_settled that answers 2 rather than failing when the program has
# not settled in time (a press that a control holds in a loop of its own
# until the release, say).
program_settled_within() {   # [seconds [dialog-title]]
    local limit=${1:-60}
    # A program that has ended has nothing left to handle.
    if [ -f "$out/exit-code.txt" ]; then
        program_settle_said=ended
        return 0
    fi
    helper_query settle @file "$((limit * 1000))" ${2:+"$2"}
    program_settle_said=${helper_answer%%[$'\r\n']*}
    case $program_settle_said in
    settled | unmarked) return 0 ;;
    dialog | modal | menu | movesize) return 1 ;;
    # A dialog that has ended has nothing left to handle.
    gone) [ -n "${2:-}" ] && return 0 ;;
    esac
    return 2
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
# $1: how many tenths of a second to wait (60 s by default: a render on a
# loaded machine).
wait_menubar_enabled() {
    local _st _i
    for ((_i = 0; _i < ${1:-600}; ++_i)); do
        end_program_state_to state_now
        state_lines_to _st menubar "$state_now"
        [[ $'\n'$_st == *$'\n'grayed* ]] || return 0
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
    # Up to 60 s: runs share a loaded machine with the test programs.
    for _ in {1..600}; do
        dialog=$(win_search --onlyvisible --name "^$1\$" | head -1)
        [ -n "$dialog" ] && break
        sleep 0.1
    done
    [ -n "$dialog" ] || fail "$2 showed no dialog \"$1\""
    # Shown is not yet active: a key sent before would go to the window
    # that had the keys.
    local active=""
    for _ in {1..300}; do
        end_program_state_to state_now
        state_lines_to active active "$state_now"
        [ "${active##* \"}" = "$1\"" ] && break
        sleep 0.1
    done
    [ "${active##* \"}" = "$1\"" ] || fail "the dialog \"$1\" did not become the active window"
    sleep 0.3
}
# Waits until the framework's modal dialog titled $1 has handled what
# reached it so far (a nested dialog over it ends the wait); a dialog of
# the system's (a file dialog) answers no marks and is taken as it is.
dialog_settled() {   # title
    program_settled 60 "$1" || :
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
    if [ -n "$helper_serve_pid" ]; then
        case $1 in
        # The end must not wait for the server's hold on the desktop.
        close) helper_serve_stop ;;
        # The clipboard's owner and a wait for the program's end stay a
        # start's own.
        run | clipread | clipboard | cliptext) ;;
        *)
            helper_serve_request "$@"
            return
            ;;
        esac
    fi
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

# While the program runs, one start of the helper answers the run's
# questions and commands ("serve"): a start of Wine for each cost 0.1 to
# 0.3 s, thousands of times a run. It is started from the run's own shell
# once the program's window is there, and ended before the program is
# asked to close (a helper on the desktop would keep the desktop, and with
# it the program's Wine session, alive). Any failure of it fails the run.
helper_serve_pid=""
helper_serve_start() {
    [ -z "$helper_serve_pid" ] && [ "$BASHPID" = "$$" ] || return 0
    local name=${desktop#/desktop=} pipe="$out/helper-serve" line try
    for try in 1 2; do
        rm -f "$pipe.in" "$pipe.out"
        mkfifo "$pipe.in" "$pipe.out" || fail "no pipes for the helper's server"
        bash "$winerun" "$helper" "--desktop=${name%%,*}" serve <"$pipe.in" >"$pipe.out" &
        helper_serve_pid=$!
        exec {helper_serve_in}>"$pipe.in" {helper_serve_out}<"$pipe.out"
        rm -f "$pipe.in" "$pipe.out"
        line=""
        read -r -t 60 -u "$helper_serve_out" line
        [ "${line%$'\r'}" = ready ] && return 0
        helper_serve_stop
        echo "smoke: the helper's server did not start (it said \"$line\", $helper_serve_end)" >&2
    done
    fail "the helper's server did not start"
}
# Ends the server and says how in helper_serve_end. Programs started
# meanwhile hold its input too: it is told to end rather than left to see
# the input's end.
helper_serve_stop() {
    [ -n "$helper_serve_pid" ] && [ "$BASHPID" = "$$" ] || return 0
    local status=0
    kill -0 "$helper_serve_pid" 2>/dev/null && echo exit >&"$helper_serve_in"
    exec {helper_serve_in}>&-
    for _ in {1..200}; do
        kill -0 "$helper_serve_pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$helper_serve_pid" 2>/dev/null && kill "$helper_serve_pid" && echo "smoke: the helper's server did not end: killed" >&2
    wait "$helper_serve_pid" || status=$?
    exec {helper_serve_out}<&-
    helper_serve_pid=""
    helper_serve_end="status $status"
}
# One request to the server; its status is the helper's. Arguments that a
# line cannot carry, or that Wine's code page may give otherwise than
# iconv's, go to a start of their own.
helper_serve_request() {
    local line status="" arg
    for arg in "$@"; do
        if [[ $arg == *[$'\t\n']* || $arg == *[〜～−－‖—¢£¬¦]* ]]; then
            helper_serve_pid="" helper_run "$@"
            return
        fi
    done
    # Joined by tabs in this shell: a command substitution is a fork a request.
    printf -v line '%s\t' "$@"
    line=${line%$'\t'}
    [[ $line == *[![:ascii:]]* ]] && { line=$(iconv -f UTF-8 -t CP932 <<<"$line") || helper_serve_fail "\"$*\" is not CP932"; }
    kill -0 "$helper_serve_pid" 2>/dev/null || helper_serve_fail "it has ended (asked \"$*\")"
    printf '%s%s\n' "${helper_quiet:+-$'\t'}" "$line" >&"$helper_serve_in"
    read -r -t 120 -u "$helper_serve_out" status || helper_serve_fail "no answer to \"$*\""
    status=${status%$'\r'}
    [[ $status =~ ^[0-9]+$ ]] || helper_serve_fail "it answered \"$status\" to \"$*\""
    return "$status"
}
# A question asked inside $(...) has its output taken: the reason goes to
# the run's own error output as well.
helper_serve_fail() {
    echo "smoke: the helper's server: $1" >&"$smoke_stderr"
    fail "the helper's server: $1"
}

# Asks the helper a question whose answer is a file and prints the file as
# written (nothing when the helper wrote none); the file's name goes where
# an argument "@file" stands, else last. The status is the helper's.
# The file is one per shell, emptied before and read by the shell itself:
# runs ask thousands of times, and each process started costs a loaded
# machine a tenth of a second. The helper writes it aside and renames.
helper_ask() {
    local code=0
    helper_query "$@" || code=$?
    printf '%s' "$helper_answer"
    return "$code"
}
# helper_ask with the answer in helper_answer rather than printed.
helper_query() {
    local file win arg args=() placed="" code=0
    file="$out/ask-$BASHPID.txt"
    : >"$file" || fail "no answer file $file"
    winpath_to win "$file"
    for arg in "$@"; do
        if [ "$arg" = @file ]; then
            args+=("$win")
            placed=1
        else
            args+=("$arg")
        fi
    done
    [ -n "$placed" ] || args+=("$win")
    helper_quiet=1 helper_run "${args[@]}" >/dev/null 2>&1 || code=$?
    helper_answer=""
    IFS= read -r -d '' helper_answer 2>/dev/null <"$file"
    return "$code"
}

# The helper's answer file to "$1 FILE $2..." (CR-less), with its status.
helper_read() {   # what args...
    local what=$1
    shift
    helper_ask "$what" @file "$@" | tr -d '\r'
    return "${PIPESTATUS[0]}"
}
# The screen rectangle of the shown panel control $1 ("left top right
# bottom").
panel_rect() {
    helper_ask panel "$1" | tr -d '\r' | head -1
    return "${PIPESTATUS[0]}"
}

# A white fixture document with corner markers, $1 (W $2, H $3), made by
# the run's tool for $4 and opened: its Windows path in fixture_doc_win.
open_fixture_document() {   # path W H what
    rm -f "$1"
    fixture_doc_win=$(winpath "$1")
    qvf_tool make "$fixture_doc_win" "$2" "$3" >/dev/null
    [ -s "$1" ] || fail "no fixture document for $4"
    open_document "$1"
}

# Opens a document by a second start and waits for its window (the
# helper lists the document windows' titles).
open_document() {
    local name
    name=$(basename "$1")
    timeout 60 bash "$winerun" explorer "$desktop" "$(winpath "$program")" "$(winpath "$1")"
    for _ in {1..150}; do
        helper_query titles
        [[ $helper_answer == *"$name ("* ]] && return 0
        sleep 0.2
    done
    fail "$1 did not open"
}

# A save writes beside the document and renames: a file whose inode, size
# or time changed has been replaced whole.
file_stamp() { stat -c '%i %s %y' "$1" 2>/dev/null; }
unix_path() { local p=${1#Z:}; echo "${p//\\//}"; }
# The sum line of the saved document at the Windows path $1 ("shown-" as
# $3: of what it shows) once it differs from $2; the last one read when it
# did not in 20 s. It is read again only when the file has been replaced.
changed_sum() {   # document-path before [shown-]
    local file stamp="" now="" s
    file=$(unix_path "$1")
    for _ in {1..200}; do
        s=$(file_stamp "$file")
        if [ "$s" != "$stamp" ]; then
            now=$(qvf_tool "${3:-}sum" "$1")
            [ -n "$now" ] && [ "$now" != "$2" ] && break
            stamp=$s
        fi
        sleep 0.1
    done
    echo "$now"
}
# Ctrl+S to the main window, then the sum line ("shown-" as $2: of what it
# shows) of the document at the Windows path $1 once the save has replaced
# it (after $3 tries of 0.1 s when it has not; 200).
save_and_sum() {   # document-path [shown-] [tries]
    save_replaced "$(unix_path "$1")" "${3:-200}"
    qvf_tool "${2:-}sum" "$1"
}
# Ctrl+S to the main window; waits until the save has replaced the file $1
# (a path here), for $2 tries of 0.1 s (200), else answers 1.
save_replaced() {   # file [tries]
    local stamp
    stamp=$(file_stamp "$1")
    main_keys ctrl+s
    local _n
    for ((_n = 0; _n < ${2:-200}; _n++)); do
        [ "$(file_stamp "$1")" != "$stamp" ] && return 0
        sleep 0.1
    done
    return 1
}
# Ctrl+S to the main window; fails saying that $3 were not saved unless
# the sum line of the saved document (its Windows path $1; with "shown-" as
# $4 of what it shows) differs from $2.
save_until_changed() {   # document-path before what [shown-]
    [ "$(save_and_sum "$1" "${4:-}")" != "$2" ] || fail "$3 were not saved"
}

# File > Save As by keys: the name $1 typed (a key each $2 ms; 30) over
# the name box's text, and Return.
save_as_by_keys() {   # name [delay]
    file_save_by_keys a "Save As" "$1" "${2:-30}"
}

# The save dialog of the File menu's item with letter $1 ($2 in messages)
# by keys: the name $3 typed (a key each $4 ms) over the name box's text,
# and Return.
file_save_by_keys() {   # letter what name delay
    local active=""
    main_keys alt+f
    menu_opened "File > $2"
    xdotool key "$1"
    for _ in {1..300}; do
        end_program_state_to state_now
        state_lines_to active active "$state_now"
        [[ $active == '#32770 '* ]] && break
        sleep 0.1
    done
    [[ $active == '#32770 '* ]] || fail "File > $2 showed no dialog (active: $active)"
    sleep 0.3
    xdotool key alt+n
    sleep 0.2
    xdotool key End shift+Home
    xdotool type --delay "$4" "$3"
    sleep 0.2
    xdotool key Return
}
# Waits (up to 30 s) until a menu of the program is open; $1 says what
# opened it.
menu_opened() {   # what
    local _st
    for _ in {1..300}; do
        end_program_state_to _st
        [[ $'\n'$_st$'\n' == *$'\n'menu$'\n'* ]] && return 0
        sleep 0.1
    done
    fail "$1 opened no menu"
}
# Waits (up to 30 s) until no menu of the program is open, its menu bar's
# loop has ended too, and the program has handled what closing it queued.
menu_closed() {   # what
    local _st
    for _ in {1..300}; do
        end_program_state_to _st
        if [[ $'\n'$_st$'\n' != *$'\n'menu$'\n'* && $'\n'$_st$'\n' != *$'\n'menumode$'\n'* ]]; then
            program_settled || :
            [ "$program_settle_said" != menu ] && return 0
        fi
        sleep 0.1
    done
    fail "$1 left a menu open"
}

# Pixels by which the screen (the pointer moved aside) differs from shot
# $1 (whole-screen shots: a window's own picture keeps what an overlapping
# dialog left).
screen_differ() {
    xdotool mousemove 1000 700
    shot screen-now
    local d
    d=$(compare -metric AE -fuzz 10% "$out/smoke-$1.png" "$out/smoke-screen-now.png" null: 2>&1)
    echo "${d%% *}"
}
# No selection of an earlier part (its moving outline would differ from
# shot to shot), then shot $1 once the screen stays still for longer than
# a step of such an outline; $2 says what waits for it.
screen_settled() {   # shot what
    local n=""
    wait_menubar_enabled
    main_keys Escape
    xdotool mousemove 1000 700
    for _ in {1..20}; do
        sleep 0.4
        shot "$1"
        sleep 0.6
        n=$(screen_differ "$1")
        [ "$n" -le 5 ] 2>/dev/null && return 0
    done
    fail "$2: the screen does not settle ($n pixels move)"
}
# Shot $1 of the screen once what is on its way to it has arrived: the
# program has handled its queue, then two shots in a row (a tenth of a
# second apart) are the same in the rectangle "W H X Y" $2 (the X server
# sends a raised or uncovered window's exposure to the program after the
# raise, which a settled queue does not yet show). Fails after 20 s of
# change, saying $3.
steady_shot() {   # shot "w h x y" what
    local sw sh sx sy crop prev="" now
    read -r sw sh sx sy <<<"$2"
    crop="${sw}x${sh}+${sx}+${sy}"
    program_settled 60 || :
    for _ in {1..100}; do
        shot "$1"
        now=$(convert "$out/smoke-$1.png" -crop "$crop" +repage -depth 8 rgb:- 2>/dev/null | md5sum)
        [ -n "$prev" ] && [ "$now" = "$prev" ] && return 0
        prev=$now
        sleep 0.1
    done
    fail "$3: the screen kept changing"
}
# "完了" has floated something over the document (the screen differs from
# shot $1), and Ctrl+Z takes it away; $2 says what did it.
pasted_and_undone() {   # shot what
    screen_until "$1" -gt 50 || fail "$2: \"完了\" floated nothing over the document ($screen_n pixels changed)"
    main_keys ctrl+z
    screen_until "$1" -le 40 || fail "$2: Ctrl+Z did not give the document back ($screen_n pixels differ)"
}
# Waits up to 10 s until the pixels by which the screen differs from shot
# $1 compare with $3 as the test operator $2 says; the last count in
# screen_n.
screen_until() {   # shot -gt|-le pixels
    for _ in {1..50}; do
        sleep 0.2
        screen_n=$(screen_differ "$1")
        [ "$screen_n" "$2" "$3" ] 2>/dev/null && return 0
    done
    return 1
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
    main_click
    xdotool key "$@"
}
# The click, and a wait (up to 10 s) until the program has made the main
# window the active one. Clicks in a row go to two places of the caption
# by turns: two at one place within the double-click time would maximise
# the window.
main_click() {
    local active x=120
    read -r x 2>/dev/null <"$out/caption-x"
    [ "$x" = 120 ] && x=160 || x=120
    echo "$x" >"$out/caption-x"
    xdotool mousemove --window "$main" "$x" 8 click 1
    for _ in {1..100}; do
        end_program_state_to state_now
        state_lines_to active active "$state_now"
        [[ $active == *' "Tarvelin'* && $active != '#32770 '* ]] && return 0
        sleep 0.1
    done
}

# The start-up picture takes the first key or button press while it shows
# (750 ms at most): keys and clicks wait until it has gone.
wait_no_splash() {
    # The main window exists before the start-up picture shows: once the
    # program answers, the picture is up if it is to come at all.
    end_program_state >/dev/null
    for _ in {1..300}; do
        win_search --name '^TarvSplash$' >/dev/null || return 0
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
    local sizes base_size got_size
    png_size_to base_size "$base" && png_size_to got_size "$1" && sizes=$base_size$'\n'$got_size ||
        # One look at both sizes: a start of ImageMagick costs a third of a second.
        sizes=$(identify -format '%wx%h\n' "$base" "$1" 2>/dev/null)
    [[ $sizes =~ ^([0-9]+x[0-9]+)$'\n'([0-9]+x[0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" = "${BASH_REMATCH[2]}" ] ||
        fail "the $2 has another size than its baseline"
    if [ -n "${4:-}" ]; then
        convert "$base" -crop "x$4+0+0" +repage -write "$out/$2-base-top.png" +delete \
            "$1" -crop "x$4+0+0" +repage "$out/$2-top.png" || fail "the $2 cannot be cut to $4 rows"
        base="$out/$2-base-top.png"
        got="$out/$2-top.png"
    fi
    differ=$(compare -metric AE -fuzz 10% "$base" "$got" null: 2>&1)
    [ "${differ%% *}" -le "${3:-40}" ] 2>/dev/null || fail "the $2 differs from its baseline in $differ pixels"
}

# The size "WxH" of the PNG file $2 from its header into the variable named
# $1; answers 1 for a file that is no PNG.
png_size_to() {   # variable file
    local b
    b=$(od -An -v -tu1 -w24 -N24 "$2" 2>/dev/null) || return 1
    read -r -a b <<<"$b"
    # The signature, then the first chunk: IHDR with width and height.
    [ "${#b[@]}" = 24 ] && [ "${b[*]:0:8}" = "137 80 78 71 13 10 26 10" ] && [ "${b[*]:12:4}" = "73 72 68 82" ] ||
        return 1
    printf -v "$1" '%dx%d' $(((b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19])) \
        $(((b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23]))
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

# View > Tool box (33544) toggles the command panel $1 until it is $2;
# answers 1 when it did not get there.
cmdpanel_reach() {   # window shown|hidden
    local now i
    for i in {1..300}; do
        now=hidden
        cmdpanel_shown "$1" && now=shown
        [ "$now" = "$2" ] && return 0
        [ "$i" = 1 ] && helper_run command 33544
        sleep 0.1
    done
    return 1
}
cmdpanel_to() { cmdpanel_reach "$@" || fail "the command panel is not $2"; }

# The fixture's red and blue corner markers on the screen, as "left top
# right bottom" of the image between them (shots into $1 until both show);
# nothing when they do not. Other marker colours and a fuzz may be given.
fixture_markers() {   # shot file [first colour, last colour, fuzz]
    local red="" blue=""
    for _ in {1..50}; do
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
