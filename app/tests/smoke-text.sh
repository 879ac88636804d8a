# Sourced by smoke.sh: the text tool on a document of its own. The tool is
# chosen by its id, a click opens the text dialog, whose fields are set by
# message (no input method runs here); on OK the text becomes a float at the
# click point, and the saved document holds the drawing colour from that
# point on and nothing before it. A second click opens the dialog with the
# last settings and writes vertically. The dialog and the rendered text are
# compared with baselines made under the same Wine and fonts
# (TV_SMOKE_BASELINES=update writes them).
# Needs: winerun, desktop, helper, program, out, main, fail, shot, titles,
# colour_box, choose_tool, qvf_tool, panel_shown, sum_after_save and
# compare_with_baseline (which read fixture_win, to_screen (smoke-kit.sh), rx ry bx by, W H:
# set here for this document).

text_dialog_title="文字ﾂｰﾙ"

text_item() { helper_run item "$text_dialog_title" "$@"; }

# Waits for the text dialog to be shown (1) or gone (0).
text_dialog_is() {
    local want=$1 found
    for _ in {1..100}; do
        found=$(win_search --onlyvisible --name "^$text_dialog_title\$" | head -1)
        if [ "$want" = 1 ] && [ -n "$found" ]; then
            text_dialog=$found
            sleep 0.3
            return 0
        fi
        [ "$want" = 0 ] && [ -z "$found" ] && return 0
        sleep 0.1
    done
    return 1
}

# The control's text (lines joined by "|") and check state, as
# "TEXT|check N".
text_item_state() {
    helper_ask item "$text_dialog_title" "$1" get | iconv -f CP932 -t UTF-8 | tr -d '\r' | paste -sd '|'
}

# A polygon selection in the empty lower right places the floats into the
# layer.
text_anchor() {
    choose_tool 1111 || fail "the helper could not send the polygon selection"
    click_points double "470 330" "580 330" "580 390" "470 390"
}

# Waits until the control's reading matches a pattern; prints the last
# reading when it never does.
text_item_reads() {   # id pattern
    local got=""
    for _ in {1..10}; do
        got=$(text_item_state "$1")
        [[ $got == $2 ]] && return 0
        sleep 0.1
    done
    echo "$got"
    return 1
}

# Sets a text field and waits until it reads back so ("\n" parts a
# line; the reading joins lines by "|"). The desktop's shell returns once
# it has started the helper, so on a loaded machine a field's helper may
# run after later steps: the set is ordered by its reading, and sent again
# while a reading still finds the old text.
text_item_set() {
    local id=$1 text=$2 want=${2//\\n/|} got
    for _ in 1 2 3; do
        text_item "$id" text "$text" || return 1
        got=$(text_item_reads "$id" "$want|check *") && return 0
        echo "smoke: the dialog's field $id read \"${got%|check *}\" after it was set; setting it again"
    done
    return 1
}

# Clicks a check box or alignment button and waits until it is checked.
text_item_check() {
    text_item "$1" click
    text_item_reads "$1" "*|check 1" >/dev/null
}

text_checks() {
    local W=600 H=400
    panel_shown hidden || fail "the command panel did not hide for the text tool"
    local doc="$out/text.qvf" doc_win fixture_win
    rm -f "$doc"
    doc_win=$(winpath "$doc")
    fixture_win=$doc_win
    qvf_tool make "$doc_win" $W $H >/dev/null
    [ -f "$doc" ] || fail "no text fixture document"
    open_by_start "$doc_win" '^text.qvf (' "the text fixture did not open"
    cascade_documents
    local red="" blue="" rx ry bx by
    for _ in {1..50}; do
        sleep 0.2
        shot text-open
        red=$(colour_box "$out/smoke-text-open.png" 'rgb(255,0,0)') || red=""
        blue=""
        # Blue only within the document's reach from its red corner: an
        # earlier fixture's window may show its own blue marker.
        if [ -n "$red" ]; then
            read -r rx ry _ _ <<<"$red"
            convert "$out/smoke-text-open.png" -crop "$((W + 40))x$((H + 40))+$rx+$ry" +repage \
                "$out/text-open-doc.png" 2>/dev/null
            blue=$(colour_box "$out/text-open-doc.png" 'rgb(0,0,255)') || blue=""
            [ -n "$blue" ] && blue=$(awk -v x="$rx" -v y="$ry" '{print $1 + x, $2 + y, $3 + x, $4 + y}' <<<"$blue")
        fi
        [ -n "$red" ] && [ -n "$blue" ] && break
    done
    [ -n "$red" ] && [ -n "$blue" ] || fail "text fixture markers not found"
    read -r rx ry _ _ <<<"$red"
    read -r _ _ bx by <<<"$blue"
    # Screen point to image point, for this document (to_screen the other way).
    to_image() { echo "$((($1 - rx) * W / (bx - rx))) $((($2 - ry) * H / (by - ry)))"; }

    # Across, 40 points (40 pixels at 72 dpi), bold and anti-aliased.
    choose_tool 1128 || fail "the helper could not send the text tool"
    local cx cy
    read -r cx cy <<<"$(to_screen 100 120)"
    xdotool mousemove "$cx" "$cy"
    sleep 0.2
    xdotool click 1
    text_dialog_is 1 || fail "a click with the text tool showed no dialog"
    text_item_set 1702 'AB文字\nTv' || fail "the text box was not set"
    text_item_set 1690 '40' || fail "the size was not set"
    text_item_check 1699 || fail "bold was not checked"
    text_item_check 1701 || fail "anti-aliasing was not checked"
    local l t r b ix0 iy0 ix1 iy1
    read -r l t r b <<<"$(helper_ask item "$text_dialog_title" 0 rect | tr -d '\r')"
    [ -n "$b" ] || fail "no place of the text dialog"
    read -r ix0 iy0 <<<"$(to_image "$l" "$t")"
    read -r ix1 iy1 <<<"$(to_image "$r" "$b")"
    compare_with_baseline text-dialog "$ix0" "$iy0" "$ix1" "$iy1" 300
    local held
    held=$(text_item_state 1702)
    [ "${held%|check *}" = "AB文字|Tv" ] || fail "the text box held \"$held\" at OK"
    text_item 1 click
    text_dialog_is 0 || fail "OK did not close the text dialog"
    sleep 0.5
    text_anchor
    local sum n before
    before=$(qvf_tool sum "$doc_win")
    xdotool key ctrl+s
    sum=$(sum_after_save "$before")
    n=$(qvf_tool dark "$doc_win" 100 120 $((W - 1)) $((H - 1)))
    [ "${n:-0}" -gt 200 ] || fail "no text after the click point ($n dark pixels; $sum)"
    [ "${sum##* }" = "$n" ] || fail "dark pixels outside the text: ${sum##* } in all, $n from the click point"
    n=$(qvf_tool dark "$doc_win" 100 120 130 200)
    [ "${n:-0}" -gt 0 ] || fail "the text does not start at the click point"
    echo "smoke: text at the click point, bold and anti-aliased ($n dark pixels where it starts)"
    # Placed into the layer, the text shows without a float's outline.
    compare_with_baseline text-rendered 90 110 400 230 300

    # The second click brings the last settings back; then vertical writing.
    choose_tool 1128 || fail "the helper could not send the text tool"
    read -r cx cy <<<"$(to_screen 500 40)"
    xdotool mousemove "$cx" "$cy"
    sleep 0.2
    xdotool click 1
    text_dialog_is 1 || fail "the second click showed no dialog"
    local state
    state=$(text_item_state 1690)
    [ "${state%%|*}" = "40.0" ] || fail "the size came back as \"$state\""
    state=$(text_item_state 1699)
    [ "${state##*|}" = "check 1" ] || fail "bold came back as \"$state\""
    state=$(text_item_state 1702)
    [ "${state%%|*}" = "AB文字" ] || fail "the text came back as \"$state\""
    text_item_set 1702 '縦書' || fail "the text box was not set"
    text_item_check 1696 || fail "the vertical alignment was not chosen"
    text_item 1 click
    text_dialog_is 0 || fail "OK did not close the text dialog"
    sleep 0.5
    text_anchor
    xdotool key ctrl+s
    local total
    total=$(sum_after_save "$sum")
    # Columns run leftwards from the click point and down from it.
    n=$(qvf_tool dark "$doc_win" 300 40 500 $((H - 1)))
    local right
    right=$(qvf_tool dark "$doc_win" 503 0 $((W - 1)) $((H - 1)))
    [ "${n:-0}" -gt 100 ] || fail "no vertical text left of and below the second point ($n)"
    [ "${right:-1}" -eq 0 ] || fail "vertical text right of its point ($right dark pixels)"
    echo "smoke: vertical text at the second point ($n dark pixels; $total)"
    xdotool key ctrl+w
    sleep 0.5
}
