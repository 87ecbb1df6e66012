#!/usr/bin/env bash
# A pseudo-terminal line (com1 = pty) with the real Zandloop headless: the
# path it prints at start is opened by a peer of ours, which sends the index
# page in two halves from two sessions (the first one closes mid-page, as a
# far program that ends and starts again), and receives what Zandloop types:
# ENTER as CR LF, and as the viewdata "#" (5Fh) after F2, and at ALT-X the
# RESET string of Zandloop.CFG.
source "$(dirname "$0")/line_peer.bash"

half=400
head -c "$half" "$index" >"$work/first.vdt"
tail -c "+$((half + 1))" "$index" >"$work/rest.vdt"

new_case pty_both_ways
config "MODEM RESET=ATZ^M"
# The first screenshot is taken when Zandloop first asks for a key: its port is
# open by then. A byte that comes before the port is opened is stale data to
# it (a busy machine may start it that slowly), so the first half waits for it.
(cd "$dir" && PC_PROFILE=machine.ini \
    PC_SET="serial.com1=pty;headless.keys={SHOT up.png}$(sent 1 first){SHOT first.png}x$(sent 1 second){SHOT whole.png}ab#{ENTER}{F2}{ENTER}$calm{ALT-X}" \
    timeout "$run_limit" "$zandloop" </dev/null >out 2>err) &
program=$!
pty=
for _ in $(seq 400); do
    [ -f "$dir/up.png" ] && pty=$(sed -n 's|^COM1: pseudo-terminal \(/dev/.*\)$|\1|p' "$dir/err" 2>/dev/null)
    [ -n "$pty" ] && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.05
done
if [ -z "$pty" ]; then
    fail "no pseudo-terminal path on stderr, or no first screenshot"
else
    start_peer first "open:$pty" "send:$work/first.vdt" close
    peer_done
    # The second session takes the key that asks for the rest; it ends when
    # Zandloop ends, which closes its side of the pseudo-terminal.
    start_peer second "open:$pty" expect:x "send:$work/rest.vdt" "expect:ab_\r\n_" "expect:ATZ\r" eof
fi
wait "$program"
status=$?
ended_in_order
[ -n "$pty" ] && peer_done
received first.log ""
received second.log 'xab_\r\n_ATZ\r'
want first <"$work/first.vdt"
want whole <"$index"
same first first
same whole whole

[ "$failures" -eq 0 ] && echo "ok"
[ "$failures" -eq 0 ]
