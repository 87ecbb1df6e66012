#!/usr/bin/env bash
# LIJNADR changes the BIOS COM address table that Zandloop reads at its next
# start: hiding COM2 makes Zandloop refuse it, setting it again brings it back.
set -u
build=$1
source "${BASH_SOURCE%/*}/lib.sh"
tool zandloop "$build/terminal/Zandloop"
tool lijnadr "$build/portaddr/LIJNADR"
scratch
cd "$work"
unset PC_SET
cat > machine.ini <<INI
[machine]
runtime_dir = $work/runtime
[serial]
com1 = demo
com2 = demo
[display]
output = headless
INI
export PC_PROFILE=$work/machine.ini

"$lijnadr" 2 > hide.txt
grep -q "Poort 2 ingesteld op adres 0000h interrupt 3" hide.txt || fail "LIJNADR 2: $(cat hide.txt)"
grep -q "Niet ingesteld" hide.txt || fail "table does not show COM2 as not set"

"$zandloop" COM2 > refused.txt 2>&1 < /dev/null; rc=$?
grep -q "COM2: niet ondersteund door uw DOS" refused.txt || fail "Zandloop COM2 after LIJNADR 2: $(cat refused.txt)"
[ $rc -eq 0 ] || fail "refused port must end with exit code 0 (got $rc)"

"$lijnadr" 2 2F8 > set.txt
grep -q "Poort 2 ingesteld op adres 02F8h interrupt 3" set.txt || fail "LIJNADR 2 2F8: $(cat set.txt)"
"$zandloop" COM2 > back.txt 2>&1 < /dev/null; rc=$?
if grep -q "niet ondersteund" back.txt; then fail "COM2 still refused after LIJNADR 2 2F8"; fi
grep -q "Zandloop correct afgesloten." back.txt || fail "Zandloop COM2 did not end in order: $(cat back.txt)"

# The other ports are left as they were.
"$lijnadr" > table.txt
grep -q "Adres 03F8h interrupt 4" table.txt || fail "COM1 changed"

finish port_address
