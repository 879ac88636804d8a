# Sourced by the process-level smoke runs: an X display of the run's own,
# so other runs' windows cannot take the keys, stopped with the run.
#   own_display FIRST LAST   (display numbers to try; needs $out)
# Sets display, DISPLAY and wine_pid (the caller's Wine process, killed at
# exit when set); defines shot NAME and fail MESSAGE.
own_display() {
    display=""
    for n in $(seq "$1" "$2"); do
        if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then display=$n; break; fi
    done
    [ -n "$display" ] || { echo "no free X display"; exit 1; }
    Xvfb :$display -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    wine_pid=""
    trap own_display_cleanup EXIT
    export DISPLAY=:$display
    for _ in $(seq 100); do [ -e /tmp/.X11-unix/X$display ] && break; sleep 0.1; done
}
own_display_cleanup() {
    [ -n "$wine_pid" ] && kill "$wine_pid" 2>/dev/null
    kill "$xvfb" 2>/dev/null
}
shot() { import -display ":$display" -window root "$out/smoke-$1.png" >/dev/null 2>&1; }
fail() {
    echo "smoke: $*"
    shot failure
    exit 1
}
