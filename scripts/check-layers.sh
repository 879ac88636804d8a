#!/bin/bash
# Checks that no production file includes a file of a higher layer.
#   check-layers.sh [SOURCE_DIR]
# The layers, bottom to top; a room may include its own layer and the ones
# below it. A room is the longest prefix listed here.
#   0  framework imagelib resources
#   1  engine
#   2  filters/framework filters/engines       (the portable filters)
#   3  document                                (the document model)
#   4  ui/controls ui/common                   (what every panel shares)
#   5  filters/runner filters/dialogs
#   6  ui/color ui/palettes ui/books
#   7  generators
#   8  app                                     (the shell: knows every room)
# Tests, test kits, benchmarks and fuzz harnesses may include what they
# test, so files under tests/, testing/, bench/ and fuzz/ are not checked.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    list() { git ls-files; }
else
    list() { find . -type f | sed 's#^\./##'; }
fi

list | grep -E '\.(c|cpp|h|hpp|inc|rc)$' | LC_ALL=C awk '
BEGIN {
    n = split("framework:0 imagelib:0 resources:0 engine:1 filters/framework:2 filters/engines:2 document:3 ui/controls:4 ui/common:4 filters/runner:5 filters/dialogs:5 ui/color:6 ui/palettes:6 ui/books:6 generators:7 app:8", rows, " ")
    for (i = 1; i <= n; i++) { split(rows[i], kv, ":"); layer[kv[1]] = kv[2] }
    bad = 0
}
{ all[$0] = 1; files[++count] = $0 }
function roomOf(path,    parts, k, prefix, best) {
    k = split(path, parts, "/")
    best = ""
    prefix = parts[1]
    if (prefix in layer) best = prefix
    if (k > 1) { prefix = parts[1] "/" parts[2]; if (prefix in layer) best = prefix }
    return best
}
function exempt(path) {
    return path ~ /(^|\/)(tests|testing)\// || path ~ /^(bench|fuzz)\// || path ~ /\/fuzz\//
}
function normal(path,    parts, k, i, out, m) {
    k = split(path, parts, "/")
    m = 0
    for (i = 1; i <= k; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") { if (m > 0) m--; continue }
        out[++m] = parts[i]
    }
    path = ""
    for (i = 1; i <= m; i++) path = path (i > 1 ? "/" : "") out[i]
    return path
}
END {
    for (f = 1; f <= count; f++) {
        file = files[f]
        if (exempt(file)) continue
        from = roomOf(file)
        if (from == "") continue
        dir = file; sub(/\/[^\/]*$/, "", dir); if (dir == file) dir = ""
        line = 0
        while ((getline text < file) > 0) {
            line++
            if (text !~ /^[ \t]*#[ \t]*include[ \t]*"/) continue
            inc = text; sub(/^[ \t]*#[ \t]*include[ \t]*"/, "", inc); sub(/".*$/, "", inc)
            target = ""
            if (inc in all) target = inc
            else { rel = normal(dir "/" inc); if (rel in all) target = rel }
            if (target == "") continue
            to = roomOf(target)
            if (to == "" || layer[to] <= layer[from]) continue
            printf "%s:%d: includes %s (%s, layer %d) from %s (layer %d)\n", file, line, target, to, layer[to], from, layer[from]
            bad++
        }
        close(file)
    }
    if (bad > 0) { printf "%d include(s) reach a higher layer\n", bad; exit 1 }
}'
