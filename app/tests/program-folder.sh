#!/bin/bash
# The program folder holds the program and what it needs at run time, and
# its target builds nothing of the tests: the first open dialog, which
# starts there, lists only the program's own files.
#   program-folder.sh program-folder build-tree
set -u
export LC_ALL=C
folder=$1
tree=$2
want="Env/ Tarvelin.exe Tarvlib.dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll"
got=$(cd "$folder" && ls -1Ap | sort | tr '\n' ' ' | sed 's/ $//')
if [ "$got" != "$want" ]; then
    echo "the program folder holds: $got"
    echo "expected:                 $want"
    exit 1
fi
built=$(ninja -C "$tree" -t inputs program | grep -Ei '(^|/)tests?/|_tests?\.|gtest|gmock|smoke')
if [ -n "$built" ]; then
    echo "the program's target builds test code:"
    echo "$built"
    exit 1
fi
echo "program folder: $got"
