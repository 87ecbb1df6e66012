#!/usr/bin/env bash
# The line's flow with the real Zandloop headless and hosts of ours on
# 127.0.0.1: what the program sends before the connection is made waits for
# it, bytes go out with the programmed data bits alone and at the line's
# speed, hosts that flood the line or never read cost bounded memory and
# never keep the program from ending, and an unpaced line loses no byte of a
# burst or a flood, on the screen or in the logfile.
source "$(dirname "$0")/line_peer.bash"

# The largest resident size (kB) of process $1 while it runs, sampled every 0.2 s.
sample_rss() {
    local pid=$1 most=0 now
    while kill -0 "$pid" 2>/dev/null; do
        now=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
        [ -n "$now" ] && [ "$now" -gt "$most" ] && most=$now
        sleep 0.2
    done
    echo "$most"
}

# run_zandloop_sampled SETTINGS KEYS: as run_zandloop, and sets $rss_kb and $took_ms.
run_zandloop_sampled() {
    local settings=$1 keys=$2 started
    started=$(date +%s%N)
    (cd "$dir" && PC_PROFILE=machine.ini PC_SET="$settings;headless.keys=$keys" \
        exec timeout "$run_limit" "$zandloop" </dev/null >out 2>err) &
    local pid=$!
    sleep 0.1
    local child
    child=$(pgrep -P "$pid" -x Zandloop || echo "$pid")
    rss_kb=$(sample_rss "$child")
    wait "$pid"
    status=$?
    took_ms=$((($(date +%s%N) - started) / 1000000))
}

# The INIT string and a key typed at once both reach a host that takes the
# connection only after 500 ms.
case_late_accept() {
    new_case late_accept
    config "MODEM INIT=ATZ^M"
    start_peer host --accept-after 500 listen "expect:ATZ\r" expect:k eof
    run_zandloop "serial.com1=tcp:$peer_at" "k{ALT-X}"
    ended_in_order
    peer_done
    received host.log 'ATZ\rk'
}

# ALT with 200 on the keypad is the character C8h; 7 data bits put 48h on the line.
case_seven_bits() {
    new_case seven_bits
    start_peer host listen expect:H eof
    run_zandloop "serial.com1=tcp:$peer_at" "{ALT-KP200}{ALT-X}"
    ended_in_order
    peer_done
    received host.log 'H'
}

# 120 characters typed in a row reach the host at 1200 bit/s: about a second
# from the first to the last (119 character times of 8.3 ms).
case_line_speed() {
    new_case line_speed
    keys=$(printf 'abcdefghij%.0s' $(seq 12))
    start_peer host listen timed:120 eof
    run_zandloop "serial.com1=tcp:$peer_at" "$keys{ALT-X}"
    ended_in_order
    peer_done
    took=$(sed -n 's/^linepeer: 120 bytes in \([0-9]*\) ms$/\1/p' "$dir/host.out")
    if [ -z "$took" ] || [ "$took" -lt 900 ] || [ "$took" -gt 1400 ]; then
        fail "120 characters at 1200 bit/s took ${took:-?} ms, not about 1000"
    fi
}

# Floods: random bytes at full speed on tcp and telnet, and telnet requests
# for refused options from a host that never reads. The resident size stays
# small, the screen is drawn meanwhile, and ALT-X ends the program at once.
flood_seconds=6
# Under the address sanitizer freed memory waits in its quarantine: the resident
# size says nothing there, so only the plain build is held to the bound.
rss_limit_kb=65536
grep -q '^ZL_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null && rss_limit_kb=1048576
flood_case() {
    selected "$1" || return 0
    local kind=${1#flood_}
    new_case "$1"
    step="flood:$flood_seconds"
    line=tcp
    [ "$kind" = tcp ] || line=telnet
    [ "$kind" = refuse ] && step="refuse-flood:$flood_seconds"
    start_peer host listen "$step"
    run_zandloop_sampled "serial.com1=$line:$peer_at" \
        "{SLEEP 2000}{SHOT during.png}{SLEEP 2000}{ALT-X}"
    ended_in_order
    wait "$peer" 2>/dev/null
    [ -f "$dir/during.png" ] || fail "no screenshot during the flood"
    [ "$rss_kb" -lt "$rss_limit_kb" ] || fail "resident size reached $rss_kb kB"
    # Start-up, 4 s of script, the end: ALT-X must not wait for the flood.
    [ "$took_ms" -lt 5500 ] || fail "the run took $took_ms ms: ALT-X was held up"
    echo "$kind flood: largest resident size $rss_kb kB, run $took_ms ms"
}
flood_case flood_tcp
flood_case flood_telnet
flood_case flood_refuse

# An unpaced line (the built-in default) loses nothing however much the host
# sends at once: a form feed and a burst of letters, recorded in a logfile
# from before its first byte. The screen is what pagerender draws of the
# stream, and the logfile holds every byte the host sent after it was opened.
burst_case() {
    selected "$1" || return 0
    new_case "$1"
    local bytes=${1#burst_}
    awk -v n="$bytes" 'BEGIN { s = 7; for (i = 0; i < n; i++) { s = (s * 1103 + 12345) % 65536; printf "%c", 65 + s % 26 } }' \
        >"$dir/burst.txt"
    start_peer host --wrote "$dir/wrote" listen expect:go 'text:\x0c' "send:$dir/burst.txt" eof
    run_zandloop "serial.com1=tcp:$peer_at;serial.pace=off" "$calm{ALT-L}oTRACE{ENTER}go$(sent 2){SHOT burst.png}"
    ended_in_order
    peer_done
    want burst <"$dir/wrote"
    same burst burst
    cmp -s "$dir/wrote" "$dir/TRACE.ZLL" ||
        fail "TRACE.ZLL holds $(stat -c %s "$dir/TRACE.ZLL" 2>/dev/null) bytes, not the $(stat -c %s "$dir/wrote") sent"
}
burst_case burst_5000
burst_case burst_20000
burst_case burst_1000000

# A flood of 7-bit bytes (all but 1Ah, which a logfile leaves out) while a
# logfile records, then a page: the screen shows that page, the logfile holds
# every byte sent after it was opened, and memory stays bounded.
case_flood_logfile() {
    new_case flood_logfile
    start_peer host --wrote "$dir/wrote" listen expect:go "text-flood:$flood_seconds" 'text:A\x14' "send:$index" eof
    run_zandloop_sampled "serial.com1=tcp:$peer_at;serial.pace=off" \
        "$calm{ALT-L}oTRACE{ENTER}go$(sent 2){SHOT page.png}"
    ended_in_order
    peer_done
    want page <"$index"
    same page page
    cmp -s "$dir/wrote" "$dir/TRACE.ZLL" ||
        fail "TRACE.ZLL holds $(stat -c %s "$dir/TRACE.ZLL" 2>/dev/null) bytes, not the $(stat -c %s "$dir/wrote") sent"
    [ "$rss_kb" -lt "$rss_limit_kb" ] || fail "resident size reached $rss_kb kB"
    echo "flood with logfile: $(stat -c %s "$dir/wrote") bytes, largest resident size $rss_kb kB"
}

run_cases
[ "$failures" -eq 0 ] || exit 1
echo "line flow: all cases passed"
