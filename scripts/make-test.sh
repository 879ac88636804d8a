#!/bin/bash
# The stages of `make test`, each timed:
#   make-test.sh BUILD NATIVE WIN64     (MAKE and MAKEFLAGS from make)
# Two pairs overlap, because one of each leaves the cores idle part of the
# time: the codec libraries (serial configure steps) build beside the native
# tree, and the native tests run at low priority beside the Wine stage (its
# programs wait on Wine's server, the X server and their timers).
# Either half failing fails the run; the overlapped output is printed whole
# when its half ends.
BUILD=$1 NATIVE=$2 WIN64=$3
MAKE=${MAKE:-make}
mkdir -p "$BUILD"

stage() {
  local t=$(date +%s)
  $MAKE --no-print-directory "$1" || return 1
  echo "== stage $1: $(( $(date +%s) - t ))s"
}

# Runs a stage in the background into LOG; `finish` waits for it.
background() {
  local name=$1 log=$2 nice=$3
  ( t=$(date +%s)
    nice -n "$nice" $MAKE --no-print-directory "$name" > "$log" 2>&1; rc=$?
    echo "== stage $name: $(( $(date +%s) - t ))s (beside the next)" >> "$log"
    exit $rc ) &
  BG_PID=$!
}

finish() {
  local log=$1 rc
  wait "$BG_PID"; rc=$?
  cat "$log"
  return $rc
}

stage deps-once || exit 1

background mingw-deps "$BUILD/mingw-deps.log" 0
stage native; native_rc=$?
finish "$BUILD/mingw-deps.log" || { echo "make test: the codec libraries failed" >&2; exit 1; }
[ $native_rc -eq 0 ] || exit 1

stage win64 || exit 1

background test-native "$BUILD/test-native.log" 10
stage test-win64; win_rc=$?
echo "== native tests (run beside the Wine stage):"
finish "$BUILD/test-native.log"; native_rc=$?

bash scripts/slowest-tests.sh native "$NATIVE/ctest.log"
bash scripts/slowest-tests.sh win64 "$WIN64/ctest.log"
# A failed run ends with the failed entries and the last lines of each.
bash scripts/failed-tests.sh native "$NATIVE"
bash scripts/failed-tests.sh win64 "$WIN64"
[ $native_rc -eq 0 ] || echo "make test: native tests failed" >&2
[ $win_rc -eq 0 ] || echo "make test: Windows tests failed" >&2
[ $native_rc -eq 0 ] && [ $win_rc -eq 0 ]
