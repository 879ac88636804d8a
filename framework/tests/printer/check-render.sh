#!/bin/bash
# Renders page 1 of the printed PostScript at the printer's 300 dpi and checks
# the test view's black square: printer pixels (100, 100)-(200, 200) of the
# printable area, which starts 18 points (75 pixels) inside the A4 page.
# Each edge must lie where it was drawn, within one device pixel.
#   check-render.sh file.ps
set -e
ps=$1
pgm=$(mktemp --suffix=.pgm)
trap 'rm -f "$pgm"' EXIT
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r300 -dFirstPage=1 -dLastPage=1 -sOutputFile="$pgm" "$ps"
size=$(identify -format "%wx%h" "$pgm")
echo "check-render: page $size"
pixel() { convert "$pgm" -crop "1x1+$1+$2" +repage -format "%[fx:int(255*p{0,0}.intensity)]" info:; }
fail=0
expect() {
    local x=$1 y=$2 want=$3 v
    v=$(pixel "$x" "$y")
    [[ "$v" =~ ^[0-9]+$ ]] || { echo "check-render: no value at ($x, $y)"; fail=1; return; }
    if [ "$want" = dark ] && [ "$v" -ge 128 ]; then echo "check-render: ($x, $y) is $v, not dark"; fail=1; fi
    if [ "$want" = light ] && [ "$v" -lt 128 ]; then echo "check-render: ($x, $y) is $v, not light"; fail=1; fi
}
# Inside, and one pixel beyond each edge outside.
expect 225 225 dark
expect 176 225 dark; expect 273 225 dark; expect 225 176 dark; expect 225 273 dark
expect 173 225 light; expect 276 225 light; expect 225 173 light; expect 225 276 light
exit $fail
