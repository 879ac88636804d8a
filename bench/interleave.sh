#!/bin/bash
# Ours beside a peer on a shared machine: each benchmark runs in its own
# process, the two alternate and swap order every round, and the medians of
# the rounds are compared (wall, CPU, and one counter when named).
#
#   bench/interleave.sh BENCH ROUNDS OURS PEER [COUNTER]
#   e.g. bench/interleave.sh build/bench/bench/shape_tools_bench 7 \
#          'BM_FloodClick/0/' 'BM_FloodBare/0/'
#        bench/interleave.sh build/bench/bench/shape_tools_bench 7 \
#          'BM_CloneStroke/16/' 'BM_CloneBare/16/' event_median_us
# OURS and PEER are regular expressions that each select one benchmark.
set -euo pipefail
[ $# -ge 4 ] || { sed -n '2,11p' "$0" >&2; exit 2; }
bench=$1 rounds=$2 ours=$3 peer=$4 counter=${5:-}

# One run: "wall cpu counter" (counter "-" when not asked or not reported).
one() {
    "$bench" --benchmark_filter="^$1" 2>/dev/null | awk -v c="$counter" '
        /^BM_/ {
            v = "-"
            for (i = 1; i <= NF; ++i)
                if (c != "" && index($i, c "=") == 1) { v = substr($i, length(c) + 2); sub(/[a-z]+$/, "", v) }
            print $2, $4, v
            exit
        }'
}

rows=()
for r in $(seq 1 "$rounds"); do
    if (( r % 2 )); then a=$(one "$ours"); b=$(one "$peer"); else b=$(one "$peer"); a=$(one "$ours"); fi
    [ -n "$a" ] && [ -n "$b" ] || { echo "a benchmark did not run" >&2; exit 1; }
    rows+=("$a $b")
    echo "round $r: ours $a | peer $b"
done

printf '%s\n' "${rows[@]}" | python3 -c '
import statistics as st, sys
rows = [l.split() for l in sys.stdin if l.strip()]
names = ["wall", "cpu", "counter"]
for k, name in enumerate(names):
    if rows[0][k] == "-" or rows[0][k + 3] == "-":
        continue
    a = [float(r[k]) for r in rows]
    b = [float(r[k + 3]) for r in rows]
    ratios = [x / y for x, y in zip(a, b)]
    print(f"{name}: ours {st.median(a):g}, peer {st.median(b):g}, ratio of medians {st.median(a) / st.median(b):.2f}, "
          f"per-round ratio median {st.median(ratios):.2f} ({min(ratios):.2f}-{max(ratios):.2f})")
'
