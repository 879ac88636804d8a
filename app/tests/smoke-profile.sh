#!/bin/bash
# Where a traced program run's time went (a run with TV_SMOKE_TRACE=FILE):
# each traced command is charged the time until the next one starts, and
# the sums are listed by command (sleep, the helper, compare, ...) and by
# script line, the largest first.
#   smoke-profile.sh TRACE [rows]
set -u
trace=$1
rows=${2:-25}
awk -v rows="$rows" '
    # "+<time> file:line function command..." ("++" in a command substitution)
    /^\++[0-9]+\.[0-9]+ / {
        t = substr($1, match($1, /[0-9]/)) + 0
        if (prev != "") {
            d = t - prev
            bycmd[pcmd] += d; nbycmd[pcmd]++
            byline[pline] += d; nbyline[pline]++
        }
        prev = t
        pline = $2 " " $3
        c = $4
        # A variable assignment names no command: take what follows it.
        for (i = 4; i <= NF && $i ~ /^[A-Za-z_][A-Za-z_0-9]*=/; i++) c = $(i + 1)
        if (c == "bash" && $(i + 1) ~ /wine-run/) c = "wine:" $(i + 2)
        sub(/.*\//, "", c)
        pcmd = c
    }
    END {
        printf "%-40s %9s %7s\n", "command", "seconds", "calls"
        for (c in bycmd) printf "%-40s %9.1f %7d\n", c, bycmd[c], nbycmd[c] | "sort -k2 -rn | head -" rows
        close("sort -k2 -rn | head -" rows)
        printf "\n%-40s %9s %7s\n", "line", "seconds", "runs"
        for (l in byline) printf "%-40s %9.1f %7d\n", l, byline[l], nbyline[l] | "sort -k3 -rn | head -" rows
    }' "$trace"
