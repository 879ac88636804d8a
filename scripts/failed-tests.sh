#!/bin/bash
# Names the failed entries of a ctest run and prints the last lines of each
# one's output, so that the end of `make test` says what failed and why:
#   failed-tests.sh TREE DIR [LINES]
# DIR is the tree ctest ran in (its console log ctest.log and ctest's own
# Testing/Temporary/LastTest.log with each entry's whole output).
TREE=$1 DIR=$2 LINES=${3:-40}
LOG=$DIR/ctest.log
[ -f "$LOG" ] || exit 0
# "The following tests FAILED:" is followed by lines "  12 - name (Failed)".
failed=$(sed -n '/^The following tests FAILED:/,$ s/^[[:space:]]*[0-9]* - \([^ ]*\) (.*$/\1/p' "$LOG")
[ -n "$failed" ] || exit 0
echo "== failed test entries ($TREE):"
sed 's/^/   /' <<<"$failed"
last=$DIR/Testing/Temporary/LastTest.log
for name in $failed; do
    echo "== the last $LINES lines of $name's output ($TREE):"
    if [ -f "$last" ]; then
        # An entry's output lies between its "Output:" rule and "<end of output>".
        awk -v name="$name" '
            $0 ~ "^[0-9]+/[0-9]+ Test: " && $3 == name { mine = 1; next }
            mine && /^<end of output>$/ { exit }
            mine && out { print; next }
            mine && /^----------------------------------------------------------$/ { out = 1 }
        ' "$last" | tail -n "$LINES"
    else
        echo "   (no LastTest.log in $DIR)"
    fi
done
