#!/bin/bash
# Runs the tests of a Windows test program that save window shots
# (fw::test::SaveWindowShot) and compares each shot with its baseline, a PNG
# of the same name taken under the same Wine and fonts: same size, and at
# most LIMIT pixels differing by more than 10 %. Every baseline needs its
# shot. TV_SMOKE_BASELINES=update writes the baselines from the shots.
#   window-shots.sh wine-run.sh test.exe FILTER out-dir baseline-dir [LIMIT]
set -u
winerun=$1
exe=$2
filter=$3
out=$4
baselines=$5
limit=${6:-40}
fail() { echo "window-shots: $*" >&2; exit 1; }

mkdir -p "$out"
rm -f "$out"/*.bmp
shots="Z:$(cd "$out" && pwd)"
# Into a file, not straight to our output: the desktop Wine starts for the
# program inherits the program's output and may outlive it, and our
# caller would wait for it too.
log=$(mktemp)
rc=0
TV_SHOT_DIR="${shots//\//\\}" bash "$winerun" "$exe" --gtest_color=no --gtest_filter="$filter" > "$log" 2>&1 || rc=$?
cat "$log"
rm -f "$log"
[ "$rc" -eq 0 ] || fail "the tests that take the shots failed"
shopt -s nullglob
taken=("$out"/*.bmp)
[ ${#taken[@]} -gt 0 ] || fail "no shot was saved"
if [ "${TV_SMOKE_BASELINES:-}" = update ]; then
    mkdir -p "$baselines"
    for shot in "${taken[@]}"; do
        convert "$shot" "PNG24:$baselines/$(basename "$shot" .bmp).png" || fail "cannot write the baseline of $shot"
    done
fi
for base in "$baselines"/*.png; do
    [ -f "$out/$(basename "$base" .png).bmp" ] || fail "no shot for the baseline $(basename "$base")"
done
failed=0
for shot in "${taken[@]}"; do
    name=$(basename "$shot" .bmp)
    base="$baselines/$name.png"
    [ -f "$base" ] || { echo "window-shots: no baseline $base" >&2; failed=1; continue; }
    if [ "$(identify -format '%wx%h' "$base")" != "$(identify -format '%wx%h' "$shot")" ]; then
        echo "window-shots: $name is $(identify -format '%wx%h' "$shot"), its baseline $(identify -format '%wx%h' "$base")" >&2
        failed=1
        continue
    fi
    differ=$(compare -metric AE -fuzz 10% "$base" "$shot" null: 2>&1)
    if [ "${differ%% *}" -le "$limit" ] 2>/dev/null; then
        echo "window-shots: $name matches its baseline ($differ pixels differ)"
    else
        echo "window-shots: $name differs from its baseline in $differ pixels" >&2
        failed=1
    fi
done
exit $failed
