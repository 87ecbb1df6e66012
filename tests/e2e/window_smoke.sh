#!/usr/bin/env bash
# Zandloop in a real window under a virtual X server of its own: it starts in
# LOCAL mode and opens its window with the title page; a key script types
# into the window through the window's key handling; screenshots from display
# memory ({SHOT}) and from outside (ImageMagick's import of the X screen) show
# the typed characters in the cells where they were typed, and the window
# showing what display memory holds; when the script has run out, ALT-X ends
# the program in order. (The close button cannot be pressed from here: no
# tool of this machine sends a window a close request. The window test sends
# SDL's close and quit events in-process instead.)
# Skipped without Xvfb, ImageMagick or xwininfo.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=$1
tool zandloop "$build/terminal/Zandloop"
for tool in Xvfb import convert compare xwininfo; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
scratch
unset PC_SET PC_PROFILE
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export SDL_AUDIODRIVER=dummy
# The run's stdout and stderr (in $work, not a case's $dir), shown once at the end when a check failed.
show_run() {
    echo "--- stdout"; cat "$work/out" 2>/dev/null
    echo "--- stderr"; cat "$work/err" 2>/dev/null
    echo "---"
}

# A server of our own (the picture from outside must hold only our window).
own_xvfb || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=$xvfb_display

# The script: the title page; a cleared page; a word typed on it. Each shot is
# followed by a pause in which the test takes its picture from outside.
pause=3000
keys="{SLEEP 1000}{SHOT title.png}{SLEEP $pause}{CTRL-HOME}{SLEEP 500}{SHOT cleared.png}{SLEEP $pause}"
keys="$keys""Zandloop{SLEEP 500}{SHOT typed.png}{SLEEP $pause}"
cat >"$work/machine.ini" <<INI
[machine]
runtime_dir = $work/runtime
[serial]
com1 = pty
[display]
output = window
scale = 1
[headless]
keys = $keys
screenshots = $work
report = $work/report
INI

(cd "$work" && PC_PROFILE=machine.ini exec timeout 120 "$zandloop" LOCAL </dev/null >out 2>err) &
zandloop_pid=$!
background+=("$zandloop_pid")

# Waits for a shot from display memory, then takes the X screen from outside
# and cuts the window out of it.
outside() {
    local name=$1
    for _ in $(seq 600); do
        [ -s "$work/$name.png" ] && break
        kill -0 "$zandloop_pid" 2>/dev/null || break
        sleep 0.05
    done
    [ -s "$work/$name.png" ] || { fail "no $name.png from display memory"; return 1; }
    local id
    id=$(xwininfo -root -tree | awk '/"Zandloop/ {print $1; exit}')
    [ -n "$id" ] || { fail "no Zandloop window at the $name shot"; return 1; }
    xwininfo -id "$id" >"$work/window.txt"
    local x y w h
    x=$(awk '/Absolute upper-left X/ {print $NF}' "$work/window.txt")
    y=$(awk '/Absolute upper-left Y/ {print $NF}' "$work/window.txt")
    w=$(awk '/Width:/ {print $NF}' "$work/window.txt")
    h=$(awk '/Height:/ {print $NF}' "$work/window.txt")
    import -window root "$work/root-$name.png" 2>"$work/import.err" || { fail "import: $(cat "$work/import.err")"; return 1; }
    convert "$work/root-$name.png" -crop "${w}x${h}+${x}+${y}" +repage "$work/outside-$name.png"
}

# The bounding box (WxH+X+Y) of the pixels in which two pictures differ; empty when none do.
changed_box() {
    convert "$1" "$2" -compose difference -composite -threshold 0 -format '%@' info: 2>/dev/null
}
# How many pixels of the window's picture differ from a display memory shot
# scaled to the window (as the window scales it: nearest pixels).
window_differs() {
    compare -metric AE -fuzz 5% "$1" \( "$2" -sample "$3x$4!" \) null: 2>&1 | awk '{print int($1)}'
}
# Box parts: box_part BOX w|h|x|y
box_part() {
    echo "$1" | sed -E 's/^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$/\1 \2 \3 \4/' |
        awk -v part="$2" '{ i = index("whxy", part); print $i }'
}

outside title && outside cleared && outside typed
wait "$zandloop_pid"
status=$?

[ "$status" -eq 0 ] || fail "exit status $status"
grep -qxF "Zandloop correct afgesloten." "$work/out" || fail "no closing line after the script's ALT-X"
grep -qx "exit=0" "$work/report" 2>/dev/null || fail "report: $(cat "$work/report" 2>/dev/null)"
grep -qx "beeps=0" "$work/report" 2>/dev/null || fail "a scripted key was refused: $(cat "$work/report" 2>/dev/null)"

if [ -s "$work/outside-typed.png" ]; then
    read -r ww wh < <(identify -format '%w %h' "$work/outside-title.png")
    # The title page on the X screen: its seven colour bars and black.
    colours=$(convert "$work/outside-title.png" -depth 8 rgb:- | od -An -v -tx1 -w3 | sort | uniq -c |
        awk '$1 > 500' | wc -l)
    [ "$colours" -ge 8 ] || fail "only $colours colours in the window's title page"
    # The window shows what display memory holds, scaled to the window.
    for shot in title cleared typed; do
        differing=$(window_differs "$work/outside-$shot.png" "$work/$shot.png" "$ww" "$wh")
        [ "${differing:-999999}" -lt $((ww * wh / 1000)) ] ||
            fail "the window's $shot picture is not display memory's: $differing pixels differ"
    done
    # The typed word changed exactly its cells: row 1, columns 1..8 of the 16 x 14
    # cells of the 640 x 350 picture; in the window, the same place scaled.
    memory_box=$(changed_box "$work/cleared.png" "$work/typed.png")
    window_box=$(changed_box "$work/outside-cleared.png" "$work/outside-typed.png")
    if [ -z "$memory_box" ] || [ "$(box_part "$memory_box" w)" -eq 0 ]; then
        fail "typing changed nothing in display memory"
    else
        [ "$(box_part "$memory_box" x)" -lt 16 ] &&
            [ $(($(box_part "$memory_box" x) + $(box_part "$memory_box" w))) -le 128 ] &&
            [ $(($(box_part "$memory_box" y) + $(box_part "$memory_box" h))) -le 14 ] ||
            fail "typing changed display memory outside its cells: $memory_box"
    fi
    if [ -z "$window_box" ] || [ "$(box_part "$window_box" w)" -eq 0 ]; then
        fail "typing changed nothing in the window"
    else
        [ $(($(box_part "$window_box" x) + $(box_part "$window_box" w))) -le $((128 * ww / 640 + 1)) ] &&
            [ $(($(box_part "$window_box" y) + $(box_part "$window_box" h))) -le $((14 * wh / 350 + 1)) ] ||
            fail "typing changed the window outside its cells: $window_box"
    fi
fi

if [ "$failures" -ne 0 ]; then
    show_run
    exit 1
fi
echo "ok: typed into the window; $colours colours on the title page; memory $memory_box, window $window_box"
