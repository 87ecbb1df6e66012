#!/usr/bin/env bash
# Zandloop in a real window under a virtual X server: it starts in LOCAL mode,
# opens its window with the title page, and the picture on the X screen holds
# the page's colours. Skipped without Xvfb or ImageMagick's import (which
# takes the picture from outside, as nothing can type into the window here).
set -u
build=$1
zandloop=$(realpath "$build/terminal/Zandloop" 2>/dev/null)
[ -n "$zandloop" ] && [ -x "$zandloop" ] || { echo "SKIP: no Zandloop"; exit 77; }
command -v xvfb-run >/dev/null || { echo "SKIP: no xvfb-run"; exit 77; }
command -v import >/dev/null || { echo "SKIP: no import (ImageMagick)"; exit 77; }
command -v xwininfo >/dev/null || { echo "SKIP: no xwininfo"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset PC_SET PC_PROFILE
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

cat >"$work/machine.ini" <<INI
[machine]
runtime_dir = $work/runtime
[display]
output = window
scale = 1
INI

cat >"$work/inside.sh" <<'INNER'
set -u
cd "$1"
SDL_AUDIODRIVER=dummy PC_PROFILE=machine.ini "$2" LOCAL </dev/null >out 2>err &
pid=$!
for _ in $(seq 100); do
    xwininfo -name Zandloop >/dev/null 2>&1 && break
    sleep 0.1
done
xwininfo -name Zandloop >window.txt 2>&1 || { echo "no window appeared"; kill "$pid"; exit 1; }
sleep 1  # the title page is drawn right after the window opens
import -window Zandloop -depth 8 rgb:shot.rgb 2>import.err
shot=$?
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit $shot
INNER

# Searched from a number of its own: two runs searching from the same number at
# once can both pick it.
xvfb-run -a -n $((200 + RANDOM % 600)) -s "-screen 0 1024x768x24" bash "$work/inside.sh" "$work" "$zandloop"
status=$?
if [ "$status" -ne 0 ]; then
    echo "FAIL: the window run: status $status"
    cat "$work/out" "$work/err" "$work/import.err" 2>/dev/null
    exit 1
fi

# Colours that cover a fair part of the picture: the title page shows its
# seven colour bars and black.
colours=$(od -An -v -tx1 -w3 "$work/shot.rgb" | sort | uniq -c | awk '$1 > 500' | wc -l)
if [ "$colours" -lt 8 ]; then
    echo "FAIL: only $colours colours in the window"
    od -An -v -tx1 -w3 "$work/shot.rgb" | sort | uniq -c | sort -rn | head
    exit 1
fi
echo "ok: $colours colours in the window"
