#!/usr/bin/env bash
# The real Zandloop binary on the stand-in PC: a bad machine profile line is
# reported with its file, line and key and ends the run; a headless run with
# a key script ends by itself and writes its report.
set -u
build=$1
source "${BASH_SOURCE%/*}/lib.sh"
tool zandloop "$build/terminal/Zandloop"
scratch
cd "$work"
unset PC_SET

cat >bad.ini <<'INI'
[machine]
video = vga
[display]
output = sideways
INI
PC_PROFILE=bad.ini timeout 60 "$zandloop" LOCAL </dev/null >out 2>err
status=$?
[ "$status" -ne 0 ] || { echo "FAIL: a bad profile did not end the run"; exit 1; }
grep -q "^bad.ini:4: \[display\] output: 'sideways'" err || { echo "FAIL: message: $(cat err)"; exit 1; }
[ "$(wc -l <err)" -eq 1 ] || { echo "FAIL: more than one message: $(cat err)"; exit 1; }

cat >machine.ini <<INI
[machine]
runtime_dir = $work/runtime
[serial]
com1 = none
[display]
output = headless
[headless]
keys = hello{ENTER}{F1}
report = report.txt
INI
timeout 120 "$zandloop" LOCAL </dev/null >out 2>err
status=$?
[ "$status" -eq 0 ] || { echo "FAIL: headless run ended with $status: $(cat err)"; exit 1; }
grep -qx "exit=0" report.txt || { echo "FAIL: report: $(cat report.txt 2>/dev/null)"; exit 1; }
grep -qx "beeps=[0-9]*" report.txt || { echo "FAIL: report has no beeps line"; exit 1; }
[ "$(stat -c %a runtime)" = 700 ] || { echo "FAIL: runtime directory is not private"; exit 1; }
echo "ok"
