#!/bin/bash
# Whether DISPLAY names an X server that answers. Runs before the packages
# are installed, when xdpyinfo may be missing: then a local display counts
# when its socket is there.
[ -n "$DISPLAY" ] || exit 1
if command -v xdpyinfo >/dev/null 2>&1; then
    exec xdpyinfo >/dev/null 2>&1
fi
case "$DISPLAY" in
:* | unix:*)
    n=${DISPLAY#*:}
    n=${n%%.*}
    [ -S "/tmp/.X11-unix/X$n" ]
    ;;
*) exit 0 ;;
esac
