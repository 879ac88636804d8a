#!/bin/bash
# The layer check on a small tree: a downward include passes, an upward one
# fails naming the file, the line and the include.
set -u
check=$(cd "$(dirname "$0")/.." && pwd)/check-layers.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/engine/tiles" "$tree/ui/books" "$tree/app/shell" "$tree/ui/books/tests"
echo '#pragma once' > "$tree/engine/tiles/Rect.h"
echo '#pragma once' > "$tree/app/shell/TarvApp.h"
printf '#include "engine/tiles/Rect.h"\n' > "$tree/ui/books/Ok.cpp"
printf '#include "../../app/shell/TarvApp.h"\n' > "$tree/ui/books/tests/KitTest.cpp"
fail=0
if ! out=$(bash "$check" "$tree" 2>&1); then echo "a downward include failed: $out"; fail=1; fi
printf '// the book\n#include "../../app/shell/TarvApp.h"\n' > "$tree/ui/books/Up.cpp"
if out=$(bash "$check" "$tree" 2>&1); then echo "an upward include passed"; fail=1; fi
case "$out" in
*"ui/books/Up.cpp:2: includes app/shell/TarvApp.h"*) ;;
*) echo "the report does not name the file and include: $out"; fail=1 ;;
esac
exit $fail
