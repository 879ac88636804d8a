#!/bin/bash
# Placeholder until the cross-built libraries are needed; prints the prefix.
set -e
CACHE=${1:-$HOME/.cache/tarvelin}
echo "$CACHE/mingw-deps-none"
