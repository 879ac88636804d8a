# Sourced by smoke-shell.sh: View > ﾙｰﾗｰ shows both rulers of the document
# window (compared with baselines taken under the same Wine;
# TV_SMOKE_BASELINES=update writes them), and the pointer over the view
# moves their markers. Leaves the rulers shown.

# The colour of one pixel of a screenshot, as ImageMagick names it.
rulers_pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info: 2>/dev/null; }
# The marker is drawn in the window-frame colour: dark, not always black.
rulers_dark() {
    local v
    v=$(convert "$1" -colorspace gray -format "%[fx:int(255*p{$2,$3}.r)]" info: 2>/dev/null)
    [ -n "$v" ] && [ "$v" -lt 120 ]
}

# $1 the cut-out, $2 the baseline's name.
rulers_baseline() {
    local base differ
    base="$(dirname "${BASH_SOURCE[0]}")/baselines/$2"
    if [ "${TV_SMOKE_BASELINES:-}" = update ]; then
        mkdir -p "$(dirname "$base")" && cp "$1" "$base"
    fi
    [ -f "$base" ] || fail "no baseline $base"
    [ "$(identify -format '%wx%h' "$base")" = "$(identify -format '%wx%h' "$1")" ] ||
        fail "$2: another size than the baseline"
    differ=$(compare -metric AE -fuzz 10% "$base" "$1" null: 2>&1)
    [ "${differ%% *}" -le 40 ] 2>/dev/null || fail "$2 differs from the baseline in $differ pixels"
}

rulers_checks() {
    # The main window takes the keys first and the pointer goes away from
    # it, so that between the two shots only the rulers change.
    xdotool mousemove --window "$main" 120 8 click 1
    sleep 0.3
    xdotool mousemove 1200 1000
    sleep 0.3
    shot rulers-hidden
    xdotool key alt+v
    sleep 0.5
    xdotool key r
    sleep 1
    xdotool mousemove 1200 1000
    sleep 0.3
    shot rulers-shown
    # What changed, above the status bar: the bars at the top-left of the
    # window's client area and the view moved by them.
    local box w h x y
    box=$(compare "$out/smoke-rulers-hidden.png" "$out/smoke-rulers-shown.png" -compose src \
        -highlight-color white -lowlight-color black miff:- 2>/dev/null |
        convert - -crop 1024x700+0+0 +repage -format '%@' info: 2>/dev/null)
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "View > ﾙｰﾗｰ changed nothing"
    w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
    [ "$w" -gt 120 ] && [ "$h" -gt 120 ] || fail "the rulers' area is too small ($box)"
    convert "$out/smoke-rulers-shown.png" -crop "$((w < 400 ? w : 400))x20+$x+$y" +repage "$out/rulers-top.png" ||
        fail "cannot cut the top ruler out"
    convert "$out/smoke-rulers-shown.png" -crop "20x$((h < 300 ? h : 300))+$x+$y" +repage "$out/rulers-left.png" ||
        fail "cannot cut the left ruler out"
    rulers_baseline "$out/rulers-top.png" rulers-top.png
    rulers_baseline "$out/rulers-left.png" rulers-left.png

    # The markers: one pixel wide, in the upper half of each ruler, where
    # only long ticks and numbers are drawn.
    local px1=$((x + 20 + w / 3 + 1)) px2=$((x + 20 + w / 2 + 2)) py=$((y + 20 + h / 2 + 1))
    local rowH=$((y + 7)) colV=$((x + 7))
    xdotool mousemove "$px1" "$py"
    sleep 0.5
    shot rulers-marker-1
    xdotool mousemove "$px2" "$py"
    sleep 0.5
    shot rulers-marker-2
    rulers_dark "$out/smoke-rulers-marker-1.png" "$px1" "$rowH" || fail "no marker under the pointer on the top ruler"
    rulers_dark "$out/smoke-rulers-marker-1.png" "$colV" "$py" || fail "no marker beside the pointer on the left ruler"
    rulers_dark "$out/smoke-rulers-marker-2.png" "$px2" "$rowH" || fail "the top ruler's marker did not follow the pointer"
    rulers_dark "$out/smoke-rulers-marker-2.png" "$px1" "$rowH" && fail "the top ruler's marker stayed behind"
    xdotool mousemove 1200 1000
    sleep 0.3
}
