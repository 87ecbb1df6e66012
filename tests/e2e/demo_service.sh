#!/usr/bin/env bash
# The real Zandloop, headless, reaching the demo viewdata service four ways:
# through the emulated modem (ATDT and the demo number, and the dialer with the
# shipped configuration), over tcp: to demohost on 127.0.0.1, and on the demo
# line itself. Each time the screen must show
# exactly what pagerender draws from the page's file: the index when the line
# opens, then the page a typed *number# asks for.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=$1 source=$2
tool zandloop "$build/terminal/Zandloop"
tool pagerender "$build/tools/pagerender/pagerender"
tool demohost "$build/tools/demohost/demohost"
scratch
unset PC_SET PC_PROFILE

# The pictures that the pages must give.
for page in index dubbelhoog achtergrond verborgen; do
    "$pagerender" --no-cursor -o "$work/$page.png" "$source/data/demo/$page.vdt" ||
        { echo "FAIL: pagerender $page"; exit 1; }
done

# run NAME "PROFILE SETTINGS" "KEY SCRIPT": the run ends in order.
run() {
    run_headless "$1" "$2" "$3"
    [ "$status" -eq 0 ] || fail "exit status $status"
    grep -qxF "Zandloop correct afgesloten." "$dir/out" || fail "no orderly shutdown"
}

# same SHOT PAGE: the screenshot shows exactly that page.
same() {
    [ -f "$dir/$1" ] || { fail "no screenshot $1"; return; }
    cmp -s "$dir/$1" "$work/$2.png" || fail "$1 does not show $2.vdt"
}

quiet='{WAIT-QUIET 3000}'

run modem "serial.com1=modem" \
    "{WAIT-QUIET 500}ATDT0900-7575{ENTER}$quiet{SHOT index.png}*3#$quiet{SHOT page3.png}"
same index.png index
same page3.png dubbelhoog

# The dialer (ALT-K) with the shipped configuration: its connect reply resets
# the line, and the demo's first page must still come whole, without pacing.
mkdir -p "$work/dialer"
cp "$source/data/Zandloop.CFG" "$work/dialer/"
run dialer "serial.com1=modem;serial.pace=off" "$quiet{ALT-K}1{WAIT-QUIET 3500}{SHOT index.png}"
same index.png index

"$demohost" --port 0 >"$work/demohost.out" &
host=$!
background+=("$host")
for _ in $(seq 50); do grep -q '^demohost: ' "$work/demohost.out" && break; sleep 0.1; done
address=$(sed -n 's/^demohost: \(127\.0\.0\.1:[0-9]*\)$/\1/p' "$work/demohost.out")
[ -n "$address" ] || { echo "FAIL: demohost did not say where it listens"; exit 1; }
# The host goes away after the second page: the terminal carries on and closes in order.
(
    while [ ! -f "$work/tcp/page5.png" ]; do sleep 0.1; done
    kill $host
) &
run tcp "serial.com1=tcp:$address" \
    "$quiet{SHOT index.png}*5#$quiet{SHOT page5.png}{SLEEP 500}*6#{WAIT-QUIET 500}"
same index.png index
same page5.png achtergrond
wait

run demo "serial.com1=demo" "$quiet{SHOT index.png}6$quiet{SHOT page6.png}"
same index.png index
same page6.png verborgen

finish demo_service
