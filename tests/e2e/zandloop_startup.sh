#!/usr/bin/env bash
# The real Zandloop on the headless stand-in PC: the options, the checks
# before graphics mode, LOCAL mode, and the two ways out with their exit codes
# and closing text. Each case runs in a directory of its own with a machine
# profile of its own, so nothing of the developer's setup takes part.
set -u
build=$1
source "${BASH_SOURCE%/*}/lib.sh"
tool zandloop "$build/terminal/Zandloop"
scratch
unset PC_SET PC_PROFILE

expect_exit() {
    [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
    grep -qx "exit=$1" "$dir/report" 2>/dev/null || fail "report: $(cat "$dir/report" 2>/dev/null)"
}
expect_line() { grep -qxF -- "$1" "$dir/out" || fail "no line '$1'"; }
expect_no_line() { ! grep -qxF -- "$1" "$dir/out" || fail "unexpected line '$1'"; }
beeps() { sed -n 's/^beeps=//p' "$dir/report"; }
# Width x height of a PNG from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3*256+$4 "x" $7*256+$8}'; }

closing="Zandloop correct afgesloten."
bel=$'\a'

# No arguments: the defaults open COM1 (the emulated modem), ALT-X ends in order.
run_headless defaults "" "{ALT-X}"
expect_exit 0
expect_line "$closing"
[ "$(wc -l <"$dir/out")" -eq 1 ] || fail "more than the closing line"

# Unknown words: reported with a BEL, one key each (the script's x, y and z),
# and the defaults stand: COM1 has no port here, so start-up ends when it opens it.
run_headless unknown "serial.com1=" "xyz" com1 1200 local1234567
expect_exit 0
expect_line "Onbekende optie: COM1$bel"
expect_line "Onbekende optie: 1200$bel"
expect_line "Onbekende optie: LOCAL12345$bel"
[ "$(grep -cxF "Druk op een toets." "$dir/out")" -eq 3 ] || fail "not one key request per word"
grep -q "^COM1: " "$dir/out" || fail "COM1 was not the port opened"
expect_no_line "$closing"

# Lower-case words work: COM2 is opened (COM1 has nothing behind it).
run_headless lower_case "serial.com1=;serial.com2=demo" "{SHOT local.png}abc{SHOT typed.png}{ALT-X}" com2 local
expect_exit 0
expect_line "$closing"
grep -q "Onbekende" "$dir/out" && fail "a lower-case option was not known"
# In LOCAL mode the typed keys reach the page on the screen.
[ -f "$dir/local.png" ] && [ -f "$dir/typed.png" ] || fail "no screenshots"
cmp -s "$dir/local.png" "$dir/typed.png" && fail "typed keys did not reach the screen"

# The last video word wins, and no detection overrides it: CGA on a VGA is 320 x 200.
run_headless ega_then_cga "" "{SHOT mode.png}{ALT-X}" EGA CGA LOCAL
expect_exit 0
[ "$(png_size "$dir/mode.png")" = "320x200" ] || fail "mode picture $(png_size "$dir/mode.png")"
# Without a video word the VGA is taken as EGA.
run_headless detected "" "{SHOT mode.png}{ALT-X}" LOCAL
[ "$(png_size "$dir/mode.png")" = "640x350" ] || fail "detected mode picture $(png_size "$dir/mode.png")"
# EGA on a Hercules card is refused before graphics mode.
run_headless unfitting "machine.video=hercules" "" EGA LOCAL
expect_exit 0
expect_no_line "$closing"
[ -s "$dir/out" ] || fail "no message for an unfitting card"

# CTRL-F3 leaves at once with exit code 3 and no closing text.
run_headless ctrl_f3 "" "{F1}abc{CTRL-F3}" LOCAL
expect_exit 3
expect_no_line "$closing"
# CTRL-F4, with a key refused before it.
run_headless ctrl_f4 "" "{ALT-A}{CTRL-F4}" LOCAL
expect_exit 4
[ "$(beeps)" = 1 ] || fail "beeps=$(beeps), expected 1 for ALT-A"

# Without a display and without the headless runner: one line naming the setting.
case=no_display
dir=$work/$case
mkdir -p "$dir"
printf '[machine]\nruntime_dir = %s/runtime\n[display]\noutput = window\n' "$dir" >"$dir/machine.ini"
(cd "$dir" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 PC_PROFILE=machine.ini \
    timeout 60 "$zandloop" LOCAL </dev/null >out 2>err)
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
grep -q 'output = headless' "$dir/out" || fail "the headless setting is not named"
grep -q 'PC_SET=display.output=headless' "$dir/out" || fail "PC_SET is not named"

finish zandloop_startup
