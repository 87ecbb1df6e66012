#!/usr/bin/env bash
# Zandloop.CFG and the dialer with the real binary: a configuration with bad
# lines is reported line by line and ends the run before the port is opened;
# the shipped sample (data/Zandloop.CFG and data/machine.ini) dials the demo
# service through the emulated modem.
set -u
build=$1
source_dir=$2
source "${BASH_SOURCE%/*}/lib.sh"
tool zandloop "$build/terminal/Zandloop"
scratch
unset PC_SET PC_PROFILE

# A configuration with good and bad lines; COM1 has nothing behind it, so a
# port opened after all would say so.
case=bad_lines
dir=$work/$case
mkdir -p "$dir"
headless_profile "$dir" "[serial]" "com1 = none"
printf '%s\r\n' "* comment" "NUMMER demo=1" "NUMMER =2" "MODEM INIT =ATZ" "SHIFT F11=x" \
    "kleur=rood" "PRINTER FF=x" >"$dir/Zandloop.CFG"
(cd "$dir" && PC_PROFILE=machine.ini timeout 60 "$zandloop" </dev/null >out 2>err)
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
expected=$(printf '%s\n' "NUMMER =2" 'Geen "=" of niets voor de "="' \
    "MODEM INIT =ATZ" 'Onbekend "MODEM=" commando' \
    "SHIFT F11=x" "Fout in funktietoets nummer (1..10)" \
    "kleur=rood" "onbekend CONFIG commando" \
    "PRINTER FF=x" "Onbekend PRINTER config commando" \
    "Corrigeer de fouten in Zandloop.CFG en start opnieuw")
[ "$(tr -d '\r' <"$dir/out")" = "$expected" ] || fail "the report is not the bad lines and the closing line"

# The shipped sample: ALT-K, the demo service, its index; then ALT-X.
case=sample_dial
dir=$work/$case
mkdir -p "$dir/shots"
cp "$source_dir/data/Zandloop.CFG" "$source_dir/data/machine.ini" "$dir/"
settings="machine.runtime_dir=$dir/runtime;display.output=headless;headless.report=$dir/report"
settings="$settings;headless.screenshots=$dir/shots;headless.clock=virtual"
keys="{SHOT title.png}{ALT-K}{SHOT menu.png}1{WAIT-QUIET 3500}{SHOT index.png}{ALT-X}"
(cd "$dir" && PC_SET="$settings;headless.keys=$keys" timeout 120 "$zandloop" </dev/null >out 2>err)
status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
grep -qx "beeps=0" "$dir/report" 2>/dev/null || fail "refused keys: $(cat "$dir/report" 2>/dev/null)"
grep -qxF "Zandloop correct afgesloten." "$dir/out" || fail "no closing line"
grep -qF "<<TIMEOUT>>" "$dir/out" && fail "a send timed out"
for shot in title menu index; do
    [ -s "$dir/shots/$shot.png" ] || fail "no $shot.png"
done
cmp -s "$dir/shots/title.png" "$dir/shots/menu.png" && fail "the dial menu did not show"
cmp -s "$dir/shots/menu.png" "$dir/shots/index.png" && fail "nothing came after the dial"

finish config_and_dial
