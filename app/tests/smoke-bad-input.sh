# Sourced by smoke.sh: bad files and long names given to the running
# program. Each bad file goes in once by a second start and once through the
# Open dialog, with and without a document open. After each: exactly one
# message box with the expected text, answered by Enter (or, when the box
# did not get the keyboard focus, by its handle, and the run says so); the
# program answers, a menu opens, the open documents are as before; a
# second start has ended within 2 s of its box showing. With a document
# open, that document is still modified and holds the same pixels, and a
# stroke on it paints.
# Needs: program, winerun, desktop, out, helper, main, winpath, qvf_tool,
# main_keys, choose_tool, colour_box, panel_shown, titles, shot, fail,
# await_dialog, helper_query.

# What a user would see, in one look (see the helper's "state").
state() { program_state; }
boxes_of() { sed -n 's/^box: //p' <<<"$1"; }
# Whether the look $1 shows a box with a text (what boxes_of would print),
# asked in this shell: the waits ask it ten times a second.
has_box() { [[ $'\n'$1 == *$'\n''box: '[!$'\n']* ]]; }
docs_of() {
    local d
    state_lines_to d doc "$1"
    [ -z "$d" ] || sort <<<"$d"
}

# The look as the helper wrote it (CP932, CRs taken out) into look: the
# waits ask ten times a second, and the lines they wait for ("box: ...",
# "menu") start alike in either code. look_text prints it as state would.
look_now() {
    helper_query state
    look=${helper_answer//$'\r'/}
}
look_text() {
    [ -n "$look" ] || return 0
    iconv -f CP932 -t UTF-8 <<<"${look%$'\n'}"
}

# Waits for a message box; prints the state that shows it.
wait_boxes() {
    for _ in {1..80}; do
        look_now
        has_box "$look" && break
        sleep 0.1
    done
    look_text
}

answer_box() {
    local what=$1 st=$2
    if grep -qx foreground <<<"$st"; then
        xdotool key Return
    else
        echo "smoke: $what: the box did not get the keyboard focus; answered by its handle"
        helper_run answer
    fi
}

# Waits up to 10 s until the program shows no message box.
boxes_gone() {
    for _ in {1..100}; do
        look_now
        has_box "$look" || return 0
        sleep 0.1
    done
    return 1
}

# The box is gone (and no other came), the program answers, a menu opens,
# the documents are as before: one look with the File menu open.
still_answers() {
    local what=$1 want=$2 st
    # The answered box goes first (a box still there, or another, shows in
    # the look below).
    boxes_gone
    main_keys alt+f
    # The look once the menu is open (or after 3 s).
    for _ in {1..30}; do
        look_now
        [[ $'\n'$look$'\n' == *$'\n'menu$'\n'* ]] && break
        sleep 0.1
    done
    st=$(look_text)
    xdotool key Escape
    sleep 0.1
    xdotool key Escape
    ! has_box "$st" || fail "$what: a box after the answer: $(boxes_of "$st")"
    grep -qx answered <<<"$st" || fail "$what: the program does not answer"
    [ "$(docs_of "$st")" = "$want" ] || fail "$what: documents \"$(docs_of "$st")\", not \"$want\""
    grep -qx menu <<<"$st" || fail "$what: no menu opens afterwards"
    last_docs=$want
    [ -z "$bad_doc" ] || bad_doc_intact "$what"
}

# The document open during the second round: a fixture with corner
# markers, modified (a stroke undone) and holding its file's pixels.
bad_doc=""
bad_doc_mtime() { stat -c %y "$bad_doc" 2>/dev/null; }
# The document tool's answer about the round's document into bad_doc_got,
# kept by the file's bytes: the cases save the same bytes again and again,
# and each answer asked is a start of Wine. Only an answer read while the
# bytes stayed the same is kept.
declare -A bad_doc_answers=()
bad_doc_tool() {   # command [L T R B]
    local key after
    key=$(md5sum <"$bad_doc") || { bad_doc_got=""; return; }
    key="${key%% *} $*"
    if [ -n "${bad_doc_answers[$key]+set}" ]; then
        bad_doc_got=${bad_doc_answers[$key]}
        return
    fi
    bad_doc_got=$(qvf_tool "$1" "$(winpath "$bad_doc")" "${@:2}")
    after=$(md5sum <"$bad_doc")
    [ -n "$bad_doc_got" ] && [ "${after%% *} $*" = "$key" ] && bad_doc_answers[$key]=$bad_doc_got
}
# Ctrl+S, then the sum line of the file once it has been written again,
# into bad_doc_got.
bad_doc_save() {
    local before
    before=$(bad_doc_mtime)
    main_keys ctrl+s
    for _ in {1..50}; do [ "$(bad_doc_mtime)" != "$before" ] && break; sleep 0.1; done
    for _ in {1..25}; do
        bad_doc_tool sum
        [ -n "$bad_doc_got" ] && break
        sleep 0.2
    done
}
# A drag of the brush along image row y from x0 to x1 (image pixels at 1:1).
# One xdotool for the whole drag: the round draws forty of them.
bad_doc_stroke() {
    local y=$1 x moves=()
    for ((x = $2; x <= $3; x += 10)); do
        moves+=(mousemove "$((bad_doc_x + x))" "$((bad_doc_y + y))" sleep 0.02)
    done
    xdotool mousemove "$((bad_doc_x + $2))" "$((bad_doc_y + y))" mousedown 1 "${moves[@]}" mouseup 1
    sleep 0.3
}
bad_doc_open() {
    bad_doc="$out/bad/open.qvf"
    rm -f "$bad_doc"
    qvf_tool make "$(winpath "$bad_doc")" 160 120 >/dev/null
    [ -f "$bad_doc" ] || fail "no document for the bad-input round"
    bad_doc_sum=$(qvf_tool sum "$(winpath "$bad_doc")")
    timeout 60 bash "$winerun" explorer "$desktop" "$(winpath "$program")" "$(winpath "$bad_doc")"
    for _ in {1..100}; do grep -q '^open.qvf (' <<<"$(titles)" && break; sleep 0.1; done
    grep -q '^open.qvf (' <<<"$(titles)" || fail "open.qvf did not open"
    # The markers give the image's place; the panel, which may show pure
    # colours too, is hidden while they are looked for.
    panel_shown hidden || fail "the command panel did not hide"
    local red=""
    for _ in {1..50}; do
        sleep 0.2
        shot bad-doc
        red=$(colour_box "$out/smoke-bad-doc.png" 'rgb(255,0,0)') || red=""
        [ -n "$red" ] && break
    done
    panel_shown shown || fail "the command panel did not show again"
    [ -n "$red" ] || fail "the bad-input round's document is not on the screen"
    read -r bad_doc_x bad_doc_y _ _ <<<"$red"
    choose_tool 1113 || fail "the helper could not send the brush"
    main_click
    # Modified, with the file's pixels: a stroke undone.
    bad_doc_stroke 60 40 120
    main_keys ctrl+z
    sleep 0.3
}
# Closing asks (the document is still modified) and Cancel keeps it; saved,
# its pixels are the file's; a stroke paints, and Ctrl+Z takes it back.
bad_doc_intact() {
    local what=$1 st got now
    main_keys ctrl+w
    st=$(wait_boxes)
    got=$(boxes_of "$st")
    grep -qF 'open.qvf' <<<"$got" || fail "$what: closing the document did not ask (\"$got\"): it lost its changes"
    if grep -qx foreground <<<"$st"; then
        xdotool key Escape
    else
        helper_run answer 2
    fi
    # The answer is taken when the box has gone; the document stays.
    for _ in {1..25}; do
        sleep 0.2
        st=$(state)
        ! has_box "$st" && [ "$(docs_of "$st")" = "$last_docs" ] && break
    done
    ! has_box "$st" || fail "$what: the box stayed after Cancel: $(boxes_of "$st")"
    [ "$(docs_of "$st")" = "$last_docs" ] ||
        fail "$what: Cancel did not keep the document: \"$(docs_of "$st")\", not \"$last_docs\""
    bad_doc_save
    now=$bad_doc_got
    [ "$now" = "$bad_doc_sum" ] || fail "$what: the document's pixels changed: \"$now\", not \"$bad_doc_sum\""
    bad_doc_stroke 70 30 130
    bad_doc_save
    now=$bad_doc_got
    [ -n "$now" ] && [ "$now" != "$bad_doc_sum" ] || fail "$what: a stroke on the document painted nothing"
    bad_doc_tool dark 40 66 120 74
    [ "$bad_doc_got" -gt 0 ] 2>/dev/null || fail "$what: the stroke is not where it was drawn"
    main_keys ctrl+z
    sleep 0.3
}

# second_start_case NAME PATH TEXT [OPENS]: a second start with PATH; with
# OPENS, the file opens after its message, as a document whose title starts
# so, and is closed again.
second_start_case() {
    local what="$1 by a second start" path=$2 text=$3 opens=${4:-} want st got second
    want=${last_docs-$(docs_of "$(state)")}
    bash "$winerun" explorer "$desktop" "$(winpath "$program")" "$path" &
    second=$!
    st=$(wait_boxes)
    got=$(boxes_of "$st")
    [ -n "$got" ] || { kill "$second" 2>/dev/null; fail "$what: no message box"; }
    # Handed over: the second start ends without waiting for the answer.
    for _ in {1..20}; do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$second" 2>/dev/null; then
        kill "$second" 2>/dev/null
        fail "$what: the second start has not ended 2 s after its box showed"
    fi
    wait "$second" 2>/dev/null
    [ "$(wc -l <<<"$got")" -eq 1 ] || fail "$what: $(wc -l <<<"$got") boxes: $got"
    grep -qF -- "$text" <<<"$got" || fail "$what: box \"$got\", not \"$text\""
    answer_box "$what" "$st"
    if [ -n "$opens" ]; then
        local t
        for _ in {1..50}; do t=$(docs_of "$(state)"); grep -qF "$opens" <<<"$t" && break; sleep 0.1; done
        grep -qF "$opens" <<<"$t" || fail "$what: no document \"$opens\": \"$t\""
        xdotool key ctrl+w
        for _ in {1..50}; do [ "$(docs_of "$(state)")" = "$want" ] && break; sleep 0.1; done
    fi
    still_answers "$what" "$want"
}

# dialog_case NAME PATH TEXT [paste]: PATH typed into the Open dialog's
# name box; with "paste", pasted from the clipboard instead (xdotool types
# no Japanese). The clipboard is set inside Wine, and Return waits until
# the box holds the whole name: text put on the X selection reached Wine's
# clipboard late under load, and an empty box was "opened".
dialog_case() {
    local what="$1 through the Open dialog" path=$2 text=$3 want st got name
    want=${last_docs-$(docs_of "$(state)")}
    if [ "${4:-}" = paste ]; then
        helper_run cliptext "$path" || fail "$what: the name was not put on the clipboard"
    fi
    main_keys ctrl+o
    await_dialog '開く' "Ctrl+O"
    xdotool key alt+n
    sleep 0.2
    if [ "${4:-}" = paste ]; then
        xdotool key ctrl+v
        for _ in {1..100}; do
            name=$(dialog_item_text '開く' 1148)
            [ "$name" = "$path" ] && break
            sleep 0.1
        done
        [ "$name" = "$path" ] || fail "$what: the name box holds \"$name\" after the paste, not \"$path\""
    else
        xdotool type --delay 5 "$path"
        sleep 0.2
    fi
    xdotool key Return
    st=$(wait_boxes)
    got=$(boxes_of "$st")
    [ -n "$got" ] || fail "$what: no message box"
    [ "$(wc -l <<<"$got")" -eq 1 ] || fail "$what: $(wc -l <<<"$got") boxes: $got"
    grep -qF -- "$text" <<<"$got" || fail "$what: box \"$got\", not \"$text\""
    answer_box "$what" "$st"
    # A name the dialog itself refused leaves it open.
    sleep 0.5
    xdotool key Escape
    still_answers "$what" "$want"
}

bad_input_checks() {
    local bad="$out/bad"
    rm -rf "$bad"
    mkdir -p "$bad/a folder"
    : > "$bad/empty.png"
    echo "plain text, not an image" > "$bad/text.png"
    convert -size 64x48 gradient:red-blue "PNG24:$bad/whole.png" || fail "no image for the run"
    head -c $(($(stat -c %s "$bad/whole.png") / 2)) "$bad/whole.png" > "$bad/cut.png"
    convert -size 256x192 plasma:fractal -quality 90 "$bad/whole.jpg" 2>/dev/null ||
        convert -size 256x192 gradient:red-blue -quality 90 "$bad/whole.jpg" || fail "no image for the run"
    head -c $(($(stat -c %s "$bad/whole.jpg") / 3)) "$bad/whole.jpg" > "$bad/cut.jpg"
    # Scan data overwritten past the headers.
    python3 - "$bad/whole.jpg" "$bad/broken.jpg" <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
sos = data.find(b'\xff\xda')
for i in range(sos + 40, len(data) - 2, 7):
    data[i] = 0xFF
    data[i + 1] = 0xD0 + (i % 8) if i % 3 == 0 else 0x13
open(sys.argv[2], 'wb').write(bytes(data))
PY
    # A hundred bytes of a smooth picture's scan data inverted: the decoder
    # meets a marker in them and fills the rest in.
    convert -size 256x192 gradient:red-blue -quality 90 "$bad/smooth.jpg" || fail "no image for the run"
    python3 - "$bad/smooth.jpg" "$bad/damaged.jpg" <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
sos = data.find(b'\xff\xda')
start = sos + 2 + (data[sos + 2] << 8 | data[sos + 3]) + 200
for i in range(start, start + 100):
    data[i] ^= 0xFF
open(sys.argv[2], 'wb').write(bytes(data))
PY
    python3 - "$bad/huge.png" "$bad/huge.bmp" <<'PY'
import struct, sys, zlib
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 100000, 100000, 8, 2, 0, 0, 0))
png += chunk(b'IDAT', zlib.compress(b'\0' * 64)) + chunk(b'IEND', b'')
open(sys.argv[1], 'wb').write(png)
info = struct.pack('<IiiHHIIiiII', 40, 100000, 100000, 1, 24, 0, 0, 2835, 2835, 0, 0)
open(sys.argv[2], 'wb').write(b'BM' + struct.pack('<IHHI', 14 + 40 + 64, 0, 0, 54) + info + b'\0' * 64)
PY
    local japanese="$bad/表 ソ 画像.png"
    : > "$japanese"
    # 271 characters: the folder's name and a file name of the rest.
    local base long
    base=$(winpath "$bad")
    long="$base\\$(printf 'l%.0s' $(seq $((271 - ${#base} - 5)))).png"
    local unreadable="このファイルは読み込めません。"
    local damaged="このファイルは壊れている可能性があります。"
    local too_large="イメージデータが大きすぎます。"
    local cases=(
        "empty|$bad/empty.png|$unreadable"
        "text|$bad/text.png|$unreadable"
        "cut PNG|$bad/cut.png|$damaged"
        "corrupted JPEG|$bad/broken.jpg|$unreadable"
        "PNG 100000²|$bad/huge.png|$too_large"
        "BMP 100000²|$bad/huge.bmp|$too_large"
        "Japanese name|$japanese|$unreadable"
        "a folder|$bad/a folder|$unreadable"
        "a missing path|$bad/missing.png|ファイルのオープンに失敗しました。"
    )
    local round entry name path text
    unset last_docs
    for round in "without a document" "with a document"; do
        if [ "$round" = "with a document" ]; then
            unset last_docs
            bad_doc_open
        fi
        for entry in "${cases[@]}"; do
            IFS='|' read -r name path text <<<"$entry"
            second_start_case "$name, $round" "$(winpath "$path")" "$text"
        done
        # Cut short: the rows it lacks are filled in and the loss is told.
        second_start_case "cut JPEG, $round" "$(winpath "$bad/cut.jpg")" "一部は読み込めませんでした" "cut.jpg ("
        second_start_case "damaged JPEG, $round" "$(winpath "$bad/damaged.jpg")" "一部は読み込めませんでした" "damaged.jpg ("
        # The same through the Open dialog (names typed in ASCII, the
        # Japanese one pasted; the dialog's own refusals leave it open,
        # Escape ends it; a folder's name opens the folder there).
        for entry in "${cases[@]:0:6}"; do
            IFS='|' read -r name path text <<<"$entry"
            dialog_case "$name, $round" "$(winpath "$path")" "$text"
        done
        dialog_case "Japanese name, $round" "$(winpath "$japanese")" "$unreadable" paste
        dialog_case "a missing path, $round" "$(winpath "$bad/missing.png")" ""
        dialog_case "271 characters, $round" "$long" "無効なﾌｧｲﾙ名の指定があります。"
        second_start_case "271 characters, $round" "$long" "ファイルを開けませんでした。"
    done
    bad_doc=""
    echo "smoke: through every bad input the open document kept its changes and pixels, and a stroke painted"
}

# The second start's box left open past the hand-over's time-out (made
# short here), then a new document: the program lives on.
box_past_timeout_check() {
    local what="a box left open past the hand-over's time-out" got second had
    had=$(titles)
    TV_HANDOVER_TIMEOUT_MS=500 bash "$winerun" explorer "$desktop" "$(winpath "$program")" \
        "$(winpath "$out/bad/empty.png")" &
    second=$!
    got=$(wait_boxes)
    has_box "$got" || fail "$what: no message box"
    sleep 1.5
    wait "$second" 2>/dev/null
    answer_box "$what" "$got"
    # The failed open's frame lives, hidden, until the box's handler ends;
    # counted before that, it took the place of the new document.
    boxes_gone || fail "$what: the answered box stayed"
    program_settled 60 || :
    [ "$(titles)" = "$had" ] ||
        fail "$what: the documents after the box are not those before it (before: $(tr '\n' '|' <<<"$had"), now: $(titles | tr '\n' '|'))"
    local before
    before=$(titles | wc -l)
    main_keys ctrl+n
    # The new-document dialog: its defaults.
    await_dialog '新規作成' "Ctrl+N"
    # OK through the helper: a key sent to the dialog's X window reaches
    # it only most of the time. A loaded machine may take seconds to make
    # the document once the dialog has gone.
    dialog_key Return
    window_gone '新規作成' || fail "$what: OK left the new-document dialog open"
    for _ in {1..300}; do [ "$(titles | wc -l)" -gt "$before" ] && break; sleep 0.1; done
    [ "$(titles | wc -l)" -gt "$before" ] ||
        fail "$what: Ctrl+N made no document (titles before $before, now: $(titles | tr '\n' '|'))"
    grep -qx answered <<<"$(state)" || fail "$what: the program does not answer"
}

# Names as the shell gives them: a name of 271 characters beside one of 259
# that its first 259 bytes name; the program refuses the long one by name
# and opens nothing in its place. With the shell hiding known extensions a
# valid file still opens.
name_checks() {
    local dir="$out/names" base fits long want
    rm -rf "$dir"
    mkdir -p "$dir"
    base=$(winpath "$dir")
    local xname
    xname="$(printf 'x%.0s' $(seq $((259 - ${#base} - 5)))).png"
    fits="$base\\$xname"
    long="$fits - copy.png"
    [ ${#fits} -eq 259 ] || fail "the 259-character name has ${#fits}"
    convert -size 10x10 xc:red "PNG24:$dir/$xname" || fail "no image for the run"
    unset last_docs
    second_start_case "271 characters beside 259" "$long" "ファイルを開けませんでした。"

    bash "$winerun" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Advanced' \
        /v HideFileExt /t REG_DWORD /d 1 /f >/dev/null 2>&1
    convert -size 12x8 xc:green "PNG24:$dir/hidden ext.png" || fail "no image for the run"
    timeout 60 bash "$winerun" explorer "$desktop" "$(winpath "$program")" "$(winpath "$dir/hidden ext.png")"
    local t
    for _ in {1..100}; do t=$(titles); grep -qF 'hidden ext.png (' <<<"$t" && break; sleep 0.1; done
    bash "$winerun" reg delete 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Advanced' \
        /v HideFileExt /f >/dev/null 2>&1
    grep -qF 'hidden ext.png (' <<<"$t" || fail "with hidden extensions the file did not open: \"$t\" $(boxes_of "$(state)")"
}

# The idle figure: CPU time of the program, and of its Wine server, over
# 10 s with one document open and nothing happening. Printed, not judged
# (the machine is shared).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }
idle_figure() {
    local want pid="" server="" d
    want=$(winpath "$program")
    local c
    for d in /proc/[0-9]*; do
        # Processes come and go while this looks. The first word is read
        # by the shell itself: a shared machine runs a thousand processes.
        c=""
        { IFS= read -r -d '' c <"$d/cmdline"; } 2>/dev/null
        [ "$c" = "$want" ] && pid=${d#/proc/}
        case "$c" in
        */wineserver*)
            { tr '\0' '\n' < "$d/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$TV_WINEPREFIX" && server=${d#/proc/} ;;
        esac
    done
    [ -n "$pid" ] || { echo "smoke: idle figure: the program's process was not found"; return 0; }
    timeout 60 bash "$winerun" explorer "$desktop" "$(winpath "$program")" "$(winpath "$out/bad/whole.png")"
    for _ in {1..100}; do grep -q '^whole.png (' <<<"$(titles)" && break; sleep 0.1; done
    sleep 3
    local hz p0 s0 p1 s1
    hz=$(getconf CLK_TCK)
    p0=$(cpu_ticks "$pid")
    s0=$(cpu_ticks "$server")
    sleep 10
    p1=$(cpu_ticks "$pid")
    s1=$(cpu_ticks "$server")
    echo "smoke: idle over 10 s with one document: program $(( (p1 - p0) * 1000 / hz / 100 ))% of a core" \
        "(${p0}->${p1} ticks), Wine server $(( (${s1:-0} - ${s0:-0}) * 1000 / hz / 100 ))%"
    main_keys ctrl+w
}

# A .qvf save into a folder that cannot be written (immutable: as root only
# that stops Wine's writes): the message names the document, not the hidden
# file the save writes first beside it.
unwritable_save_check() {
    local dir="$out/locked" what="a .qvf save into a folder that cannot be written" st got
    chattr -i "$dir" 2>/dev/null
    rm -rf "$dir"
    mkdir -p "$dir"
    chattr +i "$dir" || { echo "smoke: $what: skipped, the folder cannot be made immutable"; return 0; }
    touch "$dir/probe" 2>/dev/null && { chattr -i "$dir"; fail "$what: the immutable folder takes files"; }
    timeout 60 bash "$winerun" explorer "$desktop" "$(winpath "$program")" "$(winpath "$out/bad/whole.png")"
    for _ in {1..100}; do grep -q '^whole.png (' <<<"$(titles)" && break; sleep 0.1; done
    grep -q '^whole.png (' <<<"$(titles)" || { chattr -i "$dir"; fail "$what: whole.png did not open"; }
    local want
    want=$(docs_of "$(state)")
    save_as_by_keys "$(winpath "$dir")\\locked.qvf" 5
    st=$(wait_boxes)
    chattr -i "$dir"
    got=$(boxes_of "$st")
    [ -n "$got" ] || fail "$what: no message box"
    [ "$(wc -l <<<"$got")" -eq 1 ] || fail "$what: $(wc -l <<<"$got") boxes: $got"
    grep -qF 'locked.qvf' <<<"$got" || fail "$what: the box does not name the document: \"$got\""
    grep -q '\.tmp' <<<"$got" && fail "$what: the box names the temporary file: \"$got\""
    answer_box "$what" "$st"
    still_answers "$what" "$want"
    [ -z "$(ls -A "$dir")" ] || fail "$what: files left in the folder: $(ls -A "$dir")"
    echo "smoke: $what names the document: $got"
}
