#!/bin/bash
# Prints the ten slowest entries of a ctest run from its console log:
#   slowest-tests.sh TREE LOG
# A missing log (the tree was not tested) prints nothing.
TREE=$1 LOG=$2
[ -f "$LOG" ] || exit 0
echo "== ten slowest test entries ($TREE)"
# Lines read "  3/52 Test  #7: name ......   Passed    1.23 sec"; a repeated
# entry keeps its last time.
sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .* \([0-9.]*\) sec$/\2 \1/p' "$LOG" |
  awk '{ t[$2] = $1 } END { for (n in t) printf "%9.2f s  %s\n", t[n], n }' |
  sort -rn | head -10
