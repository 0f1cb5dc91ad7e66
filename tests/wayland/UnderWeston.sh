#!/bin/sh
# Runs a command as the client of a headless Weston of its own: WAYLAND_DISPLAY, XDG_RUNTIME_DIR
# and QT_QPA_PLATFORM point it there.
set -eu
runtime="$(mktemp -d)"
weston=
finish() {
    [ -z "$weston" ] || kill "$weston" 2>/dev/null || true
    [ -z "$weston" ] || wait "$weston" 2>/dev/null || true
    rm -rf "$runtime"
}
trap finish EXIT
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
# --debug lets weston-screenshooter take pictures; no input devices exist without hardware.
weston --backend=headless-backend.so --use-pixman --debug --no-config --idle-time=0 \
    --width=640 --height=480 --socket=wayland-test >"$runtime/weston.log" 2>&1 &
weston=$!
tries=0
until [ -S "$runtime/wayland-test" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 "$weston" 2>/dev/null; then
        echo "weston did not start:" >&2
        cat "$runtime/weston.log" >&2
        exit 1
    fi
    sleep 0.1
done
export WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland
unset DISPLAY
status=0
"$@" || status=$?
exit $status
