#!/usr/bin/env bash
# The BIOS COM port address table lasts from one program run to the next:
# the real LIJNADR binary changes it, the next run finds the change, and a
# change of the machine profile's ports starts the table again from them.
set -u
build=$1
source "${BASH_SOURCE%/*}/lib.sh"
tool lijnadr "$build/portaddr/LIJNADR"
scratch
cd "$work"
unset PC_PROFILE

run() {  # the table as LIJNADR shows it, one entry a line
    PC_SET="machine.runtime_dir=$work/runtime;display.output=headless;$1" \
        timeout 60 "$lijnadr" </dev/null 2>err | sed 's/\x1b\[[0-9;?]*[A-Za-z]/\n/g' |
        grep -a -o "Adres [0-9A-F]*h interrupt [34]\|Niet ingesteld"
}
set_port() {  # profile, then LIJNADR's parameters
    local profile=$1
    shift
    PC_SET="machine.runtime_dir=$work/runtime;display.output=headless;$profile" \
        timeout 60 "$lijnadr" "$@" </dev/null >out 2>err || { echo "FAIL: LIJNADR $*: $(cat err)"; exit 1; }
    grep -aq "Poort $1 ingesteld op adres" out || { echo "FAIL: LIJNADR $* said: $(cat out)"; exit 1; }
}
expect() {
    local got
    got=$(run "$1" | tr '\n' '|')
    [ "$got" = "$2" ] || { echo "FAIL: with $1: table $got, expected $2"; exit 1; }
}

ports="serial.com1=pty;serial.com2=none;serial.com3=pty;serial.com4=none"
expect "$ports" "Adres 03F8h interrupt 4|Niet ingesteld|Adres 03E8h interrupt 4|Niet ingesteld|"
set_port "$ports" 2 2f8
set_port "$ports" 1
expect "$ports" "Niet ingesteld|Adres 02F8h interrupt 3|Adres 03E8h interrupt 4|Niet ingesteld|"
other="serial.com1=pty;serial.com2=none;serial.com3=none;serial.com4=none"
expect "$other" "Adres 03F8h interrupt 4|Niet ingesteld|Niet ingesteld|Niet ingesteld|"
expect "$ports" "Adres 03F8h interrupt 4|Niet ingesteld|Adres 03E8h interrupt 4|Niet ingesteld|"
echo "PASS"
