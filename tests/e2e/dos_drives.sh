#!/usr/bin/env bash
# DOS drives and devices as BLADCONV meets them: C: is the directory it starts
# in, other letters are what the machine profile mounts ([drives]), an
# unmounted drive is DOS's "drive not ready" (21), ".." never leaves a drive,
# and the reserved names are devices in any directory with any extension.
set -u
build=$1
source "${BASH_SOURCE%/*}/lib.sh"
tool bin "$build/pageconv/BLADCONV"
scratch
mkdir -p "$work/start/SUB" "$work/other"
cd "$work/start"
export PC_PROFILE=/dev/null

for r in $(seq 1 24); do printf '\xc3%-39s' "Regel $r"; done > X.ZLP

# convert NAME SETTINGS OUTPUT: BLADCONV X.ZLP OUTPUT with PC_SET; sets case, dir, status.
convert() {
    case=$1
    dir=$work/$case
    mkdir -p "$dir"
    PC_SET="machine.runtime_dir=$work/run;$2" timeout 60 "$bin" X.ZLP "$3" >"$dir/out" 2>"$dir/err"
    status=$?
}
expect_ok() { [ "$status" -eq 0 ] || fail "exit status $status"; }
expect_lines() { [ "$(tr -cd '\n' <"$1" | wc -c)" -eq 24 ] || fail "$1 does not hold the 24 rows"; }
expect_error() {
    [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
    grep -q "Runtime error $1" "$dir/err" || fail "no run-time error $1"
}

convert c_root "" 'C:\OUT.TXT'
expect_ok
expect_lines OUT.TXT

convert d_mounted "drives.d=$work/other" 'D:\OUT.TXT'
expect_ok
expect_lines "$work/other/OUT.TXT"

convert c_elsewhere "drives.c=$work/other" 'C:\SUB.TXT'
expect_ok
[ -f "$work/other/SUB.TXT" ] && [ ! -e SUB.TXT ] || fail "C: was not the mounted directory"

convert d_unmounted "" 'D:\X.TXT'
expect_error 21

convert above_root "" 'C:\..\..\ESCAPE.TXT'
expect_ok
[ -f ESCAPE.TXT ] && [ ! -e "$work/ESCAPE.TXT" ] || fail "'..' left the drive"

# NUL swallows, in any directory and with any extension.
for name in NUL 'SUB\NUL.TXT' nul.zlp; do
    convert "nul_$(echo "$name" | tr -c 'A-Za-z0-9\n' _)" "" "$name"
    expect_ok
done
[ -z "$(ls -A SUB)" ] && ! ls | grep -qi '^nul' || fail "a file was made for NUL"

convert prn "printer.prn=file:$work/printed.prn" PRN
expect_ok
expect_lines "$work/printed.prn"
[ ! -e PRN ] || fail "a file PRN was made"

convert lpt1 "printer.prn=file:$work/lpt1.prn" 'SUB\LPT1.DOC'
expect_ok
expect_lines "$work/lpt1.prn"

# CON is the terminal: for BLADCONV the console on standard error.
convert con "" CON
expect_ok
grep -q "Regel 24" "$dir/err" || fail "the page did not reach the console"
[ ! -e CON ] || fail "a file CON was made"

for name in AUX COM1 'SUB\COM4.TXT'; do
    convert "absent_$(echo "$name" | tr -c 'A-Za-z0-9\n' _)" "" "$name"
    expect_error 5
done
[ -z "$(ls -A SUB)" ] || fail "a file was made for a device"

finish dos_drives
