#!/usr/bin/env bash
# The window's title in the real Zandloop under a virtual X server of its
# own, read from outside with xprop: it tells of the line (the modem, not
# connected; then dialled to the demo service, connected, at the speed the
# program set, 1200/75 once it sends at 75 bit/s), names a printout by its full path after CTRL-PrtSc until the
# machine clock is five seconds on (the script moves the clock, nothing
# waits for it), and names an F12 screenshot, which the profile asks for as
# a 4:3 picture. The script waits at each step until the test has read the
# title. Skipped without Xvfb, xprop, xwininfo or identify.
set -u
build=$1
source "${BASH_SOURCE%/*}/lib.sh"
tool zandloop "$build/terminal/Zandloop"
for program in Xvfb xprop xwininfo identify; do
    command -v "$program" >/dev/null || { echo "SKIP: no $program"; exit 77; }
done
scratch
unset PC_SET PC_PROFILE
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export SDL_AUDIODRIVER=dummy
own_xvfb || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=$xvfb_display

case=window_title
dir=$work/run
mkdir -p "$dir"
keys='{WAIT-QUIET 500}{WAIT-FILE go-idle}ATDT0900-7575{ENTER}{WAIT-FILE go-connected}'
keys+='{ALT-M}6{WAIT-QUIET 300}0{WAIT-FILE go-split}'
keys+='{CTRL-PRTSC}{WAIT-FILE go-printed}{CLOCK +5100}{WAIT-FILE go-cleared}{F12}{WAIT-FILE go-shot}'
cat >"$dir/machine.ini" <<INI
[machine]
runtime_dir = $dir/runtime
[display]
output = window
scale = 1
screenshot = 4:3
[headless]
keys = $keys
report = $dir/report
INI
(cd "$dir" && PC_PROFILE=machine.ini exec timeout 120 "$zandloop" </dev/null >out 2>err) &
zandloop_pid=$!

# title PATTERN: waits (up to 30 s) until the window's title matches the
# extended regular expression; sets $title to it. False when it never does.
title=""
title() {
    local id="" tries
    for tries in $(seq 300); do
        kill -0 "$zandloop_pid" 2>/dev/null || break
        [ -n "$id" ] || id=$(xwininfo -root -tree 2>/dev/null | awk '/"Zandloop/ {print $1; exit}')
        if [ -n "$id" ]; then
            title=$(xprop -id "$id" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME([A-Z0-9_]*) = "\(.*\)"$/\1/p')
            [[ $title =~ $1 ]] && { echo "title: $title"; return 0; }
        fi
        sleep 0.1
    done
    fail "the title is \"$title\", never matching $1"
    kill "$zandloop_pid" 2>/dev/null  # it waits for a step that will not come
    return 1
}
# step NAME: lets the script go on past its {WAIT-FILE go-NAME}.
step() { touch "$dir/go-$1"; }

title '^Zandloop - COM1: modem, not connected, 1200 bit/s$'
step idle
title '^Zandloop - COM1: modem to the demo service, connected, 1200 bit/s$'
step connected
# 1200/75 chosen with ALT-M, and a key sent through the 75 bit/s transmitter.
line='COM1: modem to the demo service, connected, 1200/75 bit/s'
title "^Zandloop - $line\$"
step split
title "^Zandloop - printout: $dir/printouts/printout-[0-9]{8}-[0-9]{6}\\.png - $line\$"
printout=$(sed -n 's/^Zandloop - printout: \(.*\) - COM1.*/\1/p' <<<"$title")
[ -s "$printout" ] || fail "the title names $printout, which is not there"
seen=$EPOCHREALTIME
step printed
title "^Zandloop - $line\$"
awk -v from="$seen" -v to="$EPOCHREALTIME" 'BEGIN { exit !(to - from < 4) }' ||
    fail "the printout left the title only as real time passed, not with the machine clock"
step cleared
title "^Zandloop - screenshot: $dir/zandloop-[0-9]{8}-[0-9]{6}\\.png - $line\$"
shot=$(sed -n 's/^Zandloop - screenshot: \(.*\) - COM1.*/\1/p' <<<"$title")
if [ -s "$shot" ]; then
    read -r width height < <(identify -format '%w %h' "$shot")
    [ $((width * 3 / 4)) -eq "$height" ] || [ $(((width + 1) * 3 / 4)) -eq "$height" ] ||
        fail "the screenshot is $width x $height, not 4:3"
    [ "$height" -ge 600 ] || fail "the 4:3 screenshot is only $height lines"
else
    fail "the title names the screenshot $shot, which is not there"
fi
step shot

wait "$zandloop_pid"
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
grep -qxF "Zandloop correct afgesloten." "$dir/out" || fail "no orderly end"
finish window_title
