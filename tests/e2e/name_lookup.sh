#!/usr/bin/env bash
# A name server that never answers holds up neither the screen nor ALT-X: the
# name is looked up on the side while the program goes on, and the line's
# deadline ends the wait with the word of a host that does not answer. The
# cases run in user, mount and network namespaces of their own, where
# /etc/resolv.conf names a server on 127.0.0.1 that swallows every question;
# they are skipped where the machine allows no such namespaces.
source "$(dirname "$0")/line_peer.bash"

for tool in unshare socat ip; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
unshare -rmn true 2>/dev/null || { echo "SKIP: no user, mount and network namespaces here"; exit 77; }
run_limit=30  # a lookup that holds the program up would keep it for 150 s

# silent_dns SETTINGS KEYS: runs Zandloop as run_zandloop does, with the silent
# name server; sets $status and $took_ms.
silent_dns() {
    printf 'nameserver 127.0.0.1\noptions timeout:30 attempts:5\n' >"$dir/resolv.conf"
    printf 'hosts: dns\n' >"$dir/nsswitch.conf"
    local started
    started=$(date +%s%N)
    (cd "$dir" && PC_PROFILE=machine.ini PC_SET="$1;headless.keys=$2" \
        timeout "$run_limit" unshare -rmn bash -c '
            ip link set lo up &&
            mount --bind resolv.conf /etc/resolv.conf &&
            mount --bind nsswitch.conf /etc/nsswitch.conf || exit 99
            socat -u UDP4-RECV:53,bind=127.0.0.1 OPEN:questions,creat,append &
            for _ in $(seq 100); do [ -n "$(ss -uln "sport = :53" | tail -n +2)" ] && break; sleep 0.02; done
            "$0" </dev/null >out 2>err
            status=$?
            kill %1
            exit $status' "$zandloop")
    status=$?
    took_ms=$((($(date +%s%N) - started) / 1000000))
}

# ALT-X while the name is still being looked up ends the program at once, and
# the screen was drawn meanwhile.
new_case alt_x_during_lookup
silent_dns "serial.com1=tcp:zandloop-slow.example:23" "{SLEEP 1500}{SHOT during.png}{ALT-X}"
[ "$status" -ne 99 ] || { echo "SKIP: the namespace's files could not be put in place"; exit 77; }
ended_in_order
[ -s "$dir/questions" ] || fail "the name server was never asked: the case shows nothing"
[ -f "$dir/during.png" ] || fail "no screenshot while the name was looked up"
# Start-up, 1.5 s of script, the end; the resolver would wait 150 s.
[ "$took_ms" -lt 6000 ] || fail "the run took $took_ms ms: the lookup held the program up"
grep -q "^COM1: " "$dir/err" && fail "a line notice before the line's deadline"
echo "ALT-X during a lookup that never ends: run $took_ms ms"

# The line's deadline (10 s of machine time, moved on by the script) ends the
# lookup as a connection that nobody answered.
new_case lookup_past_deadline
silent_dns "serial.com1=tcp:zandloop-slow.example:23" "{SLEEP 500}{CLOCK +11000}$calm{ALT-X}"
ended_in_order
grep -qx "COM1: zandloop-slow.example:23: no answer (nothing answered in time)" "$dir/err" ||
    fail "no word of the host that did not answer on stderr"
faults 1

[ "$failures" -eq 0 ] || exit 1
echo "name lookup: all cases passed"
