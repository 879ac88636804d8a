#!/bin/bash
# Runs a test program under Wine (see wine-run.sh) and says how it ended
# when it failed: a program that dies before its first line of output
# leaves nothing else to go on. Wine reports an unhandled exception or a
# library that would not load on the channels let through here.
export TV_WINEDEBUG="${TV_WINEDEBUG:-err+seh,err+module}"
bash "$(dirname -- "$0")/wine-run.sh" "$@"
rc=$?
if [ "$rc" -ne 0 ]; then
    echo "wine-test.sh: $(basename -- "$1") ended with status $rc" >&2
fi
exit "$rc"
