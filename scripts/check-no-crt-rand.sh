#!/bin/bash
# Fails when engine code (tests aside) calls the C library's rand or srand:
# random numbers come from QV::CrtRand only, so pixels match on every build.
root=${1:-$(dirname "$0")/..}
if grep -rnE '(^|[^A-Za-z0-9_.>:])s?rand[[:space:]]*\(' "$root/engine" --include='*.cpp' --include='*.h' \
     --exclude-dir=tests; then
  echo "the C library's rand is called above" >&2
  exit 1
fi
