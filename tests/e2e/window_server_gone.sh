#!/usr/bin/env bash
# The X server goes away under an open window (the session ends, the server
# is killed): Zandloop ends at once (the X library ends the process), instead
# of waiting for ever in the window's teardown for a server that is gone.
# Skipped without Xvfb or xwininfo.
set -u
source "$(dirname "$0")/lib.sh"
tool zandloop "$1/terminal/Zandloop"
for tool in Xvfb xwininfo; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
scratch
unset PC_SET PC_PROFILE
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export SDL_AUDIODRIVER=dummy
case=server_gone
dir=$work

own_xvfb || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=$xvfb_display

printf '%s\n' "[machine]" "runtime_dir = $work/runtime" "[serial]" "com1 = pty" "[display]" "output = window" \
    "scale = 1" >"$work/machine.ini"
(cd "$work" && PC_PROFILE=machine.ini exec "$zandloop" LOCAL </dev/null >out 2>err) &
zandloop_pid=$!

window=""
for _ in $(seq 400); do
    window=$(xwininfo -root -tree 2>/dev/null | awk '/"Zandloop/ {print $1; exit}')
    [ -n "$window" ] && break
    kill -0 "$zandloop_pid" 2>/dev/null || break
    sleep 0.05
done
[ -n "$window" ] || fail "no Zandloop window"

kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""
ended=""
for _ in $(seq 100); do  # 5 s
    kill -0 "$zandloop_pid" 2>/dev/null || { ended=yes; break; }
    sleep 0.05
done
if [ -z "$ended" ]; then
    kill -9 "$zandloop_pid" 2>/dev/null
    fail "still running 5 s after the X server went away"
fi
wait "$zandloop_pid" 2>/dev/null
finish window_server_gone
