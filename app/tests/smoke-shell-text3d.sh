# Sourced by smoke-shell.sh: Tools > "3D文字(&D)..." on the open document,
# "次へ(&N) >" with the default text and font; the second page, once its
# preview has settled, against a baseline; "完了": the letters float over
# the document (the main window against a baseline, the float's moving
# outline masked) and Ctrl+Z gives the document back. The selection of an
# earlier part is dropped first. Leaves the program running. Baselines are
# taken under the same Wine and fonts (TV_SMOKE_BASELINES=update).

# Pixels by which the screen differs from shot $1 (whole-screen shots: a
# window's own picture keeps what an overlapping dialog left).
text3d_differ() {
    xdotool mousemove 1000 700
    shot text3d-now
    local d
    d=$(compare -metric AE -fuzz 10% "$out/smoke-$1.png" "$out/smoke-text3d-now.png" null: 2>&1)
    echo "${d%% *}"
}

# Cuts the screen rectangle in file $1 ("left top right bottom") out of
# shot $2 into $3.
text3d_cut() {
    local l t r b
    for _ in $(seq 40); do [ -s "$1" ] && break; sleep 0.05; done
    read -r l t r b _ < <(tr -d '\r' <"$1")
    [ -n "$b" ] || fail "3D text: no rectangle in $1"
    convert "$out/smoke-$2.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage "$out/$3.png" ||
        fail "3D text: cannot cut $3 out"
}

text3d_dialog_area() {
    rm -f "$out/text3d-dialog.txt"
    bash "$winerun" explorer "$desktop" "$(winpath "$helper")" item "3D文字" 0 rect \
        "$(winpath "$out")\\text3d-dialog.txt"
    text3d_cut "$out/text3d-dialog.txt" "$1" "$2"
}

text3d_main_area() {
    rm -f "$out/text3d-frame.txt"
    bash "$winerun" explorer "$desktop" "$(winpath "$helper")" frame "$(winpath "$out")\\text3d-frame.txt"
    text3d_cut "$out/text3d-frame.txt" "$1" "$2"
}

# White where pictures $1 and $2 differ, one pixel around, black elsewhere.
text3d_mask() {
    compare -fuzz 10% "$out/$1.png" "$out/$2.png" -compose src -highlight-color white -lowlight-color black \
        "$out/$3.png" >/dev/null 2>&1
    convert "$out/$3.png" -alpha off -colorspace gray -morphology Dilate Square:1 "$out/$3.png" || fail "3D text: no mask $3"
}

# Picture $1 against baseline $2 with the pixels white in mask $3, and the
# ones the baseline has masked, painted magenta in both; at most $4 others
# may differ. The baseline is stored masked.
text3d_match_masked() {
    local base="$(dirname "${BASH_SOURCE[0]}")/baselines/$2.png" size differ
    size=$(identify -format '%wx%h' "$out/$1.png")
    convert "$out/$1.png" \( -size "$size" xc:magenta \) "$out/$3.png" -composite "$out/$1-masked.png" ||
        fail "3D text: cannot mask $1"
    if [ "${TV_SMOKE_BASELINES:-}" = update ]; then
        mkdir -p "$(dirname "$base")" && cp "$out/$1-masked.png" "$base"
    fi
    [ -f "$base" ] || fail "no baseline $base"
    [ "$(identify -format '%wx%h' "$base")" = "$size" ] || fail "the $2 has another size than its baseline"
    convert "$base" -fill black +opaque magenta -fill white -opaque magenta "$out/$3-base.png"
    convert "$out/$3.png" "$out/$3-base.png" -compose lighten -composite "$out/$3-both.png"
    convert "$out/$1.png" \( -size "$size" xc:magenta \) "$out/$3-both.png" -composite "$out/$1-now.png"
    convert "$base" \( -size "$size" xc:magenta \) "$out/$3-both.png" -composite "$out/$1-then.png"
    differ=$(compare -metric AE -fuzz 10% "$out/$1-then.png" "$out/$1-now.png" null: 2>&1)
    [ "${differ%% *}" -le "$4" ] 2>/dev/null || fail "the $2 differs from its baseline in $differ pixels"
}

text3d_checks() {
    local n
    wait_menubar_enabled
    # No selection of an earlier part: its moving outline would differ from
    # shot to shot.
    main_keys Escape
    xdotool mousemove 1000 700
    for _ in $(seq 20); do
        sleep 0.4
        shot text3d-before
        # Longer than a step of a selection outline's movement.
        sleep 0.6
        n=$(text3d_differ text3d-before)
        [ "$n" -le 5 ] 2>/dev/null && break
    done
    [ "$n" -le 5 ] 2>/dev/null || fail "3D text: the screen does not settle before the command ($n pixels move)"
    open_dialog 34920 "3D文字"
    bash "$winerun" explorer "$desktop" "$(winpath "$helper")" item "3D文字" 3685 click ||
        fail "3D text: \"次へ(&N) >\" was not clicked"
    for _ in $(seq 100); do [ "$(dialog_item_text "3D文字" 3685)" = "完了" ] && break; sleep 0.1; done
    [ "$(dialog_item_text "3D文字" 3685)" = "完了" ] || fail "3D text: the second page did not come"
    # The preview draws four passes; the page is shot once two shots agree.
    local settled=0
    xdotool mousemove 1000 700
    shot text3d-page
    text3d_dialog_area text3d-page text3d-page-1
    for i in $(seq 2 40); do
        sleep 0.5
        shot text3d-page
        text3d_dialog_area text3d-page "text3d-page-$i"
        n=$(compare -metric AE "$out/text3d-page-$((i - 1)).png" "$out/text3d-page-$i.png" null: 2>&1)
        [ "${n%% *}" = 0 ] && settled=$i && break
    done
    [ "$settled" != 0 ] || fail "3D text: the second page does not settle ($n pixels change)"
    # A blinking caret at most may differ.
    match_baseline "$out/text3d-page-$settled.png" text3d-page 40
    bash "$winerun" explorer "$desktop" "$(winpath "$helper")" item "3D文字" 3685 click ||
        fail "3D text: \"完了\" was not clicked"
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name '^3D文字$' >/dev/null 2>&1 || break
        sleep 0.1
    done
    xdotool search --onlyvisible --name '^3D文字$' >/dev/null 2>&1 && fail "3D text: the wizard did not close"
    wait_menubar_enabled
    local pasted=0
    for _ in $(seq 50); do
        sleep 0.2
        n=$(text3d_differ text3d-before)
        [ "$n" -gt 50 ] 2>/dev/null && pasted=1 && break
    done
    [ "$pasted" = 1 ] || fail "3D text: \"完了\" floated nothing over the document ($n pixels changed)"
    # The float's outline moves: what differs between three shots a moment
    # apart is masked (on a small document that is most of the letters; the
    # in-process tests hold their pixels).
    sleep 0.5
    for i in 1 2 3; do
        shot text3d-float
        text3d_main_area text3d-float "text3d-float-$i"
        sleep 0.7
    done
    text3d_mask text3d-float-1 text3d-float-2 text3d-mask-a
    text3d_mask text3d-float-2 text3d-float-3 text3d-mask-b
    convert "$out/text3d-mask-a.png" "$out/text3d-mask-b.png" -compose lighten -composite "$out/text3d-mask.png"
    text3d_match_masked text3d-float-3 text3d-document text3d-mask 120
    main_keys ctrl+z
    local back=0
    for _ in $(seq 50); do
        sleep 0.2
        n=$(text3d_differ text3d-before)
        [ "$n" -le 40 ] 2>/dev/null && back=1 && break
    done
    [ "$back" = 1 ] || fail "3D text: Ctrl+Z did not give the document back ($n pixels differ)"
}
