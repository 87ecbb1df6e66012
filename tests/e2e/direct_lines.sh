#!/usr/bin/env bash
# Direct lines (tcp, telnet) as a user first tries them, with the shipped
# configurations, against Debian's telnet server (through socat, serving a
# corpus frame from a small script) and a plain tcp peer of ours:
# data/direct/Zandloop.CFG shows the host's first page as it comes, sends the
# typed keys and nothing else, ALT-H hangs up and the next key connects again
# and reaches the new connection; the modem's Zandloop.CFG on a direct line is
# named once at start-up, since its AT commands would reach the host as text.
# A connection that cannot be made (a refused port, an unknown host) or that
# the host ends is told on row 24, on stderr and in the headless report.
source "$(dirname "$0")/line_peer.bash"

direct_cfg=$source/data/direct/Zandloop.CFG
modem_cfg=$source/data/Zandloop.CFG
warning="Let op: COM1 is een directe lijn zonder modem"

# data/direct on a plain tcp line: the first page, the typed keys; ALT-H
# hangs up (the host sees the end), and the next key connects again and
# reaches the new connection; ALT-X closes it without sending anything else.
case_direct_tcp() {
    new_case direct_tcp
    cp "$direct_cfg" "$dir/"
    start_peer host listen "send:$index" "expect:*1_" eof accept "send:$index" "expect:xyz" eof
    run_zandloop "serial.com1=tcp:$peer_at" \
        "$(sent 1){SHOT first.png}*1#$calm{ALT-H}$calm{SHOT hung.png}x$(sent 2){SHOT again.png}yz$calm"
    ended_in_order
    peer_done
    received host.log "*1_"
    received host.log.2 "xyz"
    want first <"$index"
    same first first
    same hung first
    same again first
    faults 0
    grep -qF "$warning" "$dir/out" && fail "a warning without modem strings"
}

# The modem's configuration on a direct line: one warning naming the strings, then
# the program goes on (and sends them, as configured).
case_modem_cfg_on_tcp() {
    new_case modem_cfg_on_tcp
    cp "$modem_cfg" "$dir/"
    start_peer host listen "expect:ATZ\r" eof
    run_zandloop "serial.com1=tcp:$peer_at" "$calm"
    ended_in_order
    peer_done
    [ "$(grep -cF "$warning (tcp:$peer_at): INIT, HANGOP en RESET uit Zandloop.CFG" "$dir/out")" -eq 1 ] ||
        fail "not one warning naming the line and INIT, HANGOP and RESET"
}

# The same configuration on the modem: no warning.
case_modem_cfg_on_modem() {
    new_case modem_cfg_on_modem
    cp "$modem_cfg" "$dir/"
    run_zandloop "serial.com1=modem" "$calm"
    ended_in_order
    grep -qF "Let op" "$dir/out" && fail "a warning on the modem line"
}

# row24 SHOT TEXT: row 24 of the EGA screenshot SHOT.png is the status message
# TEXT as Zandloop draws it (whatever the rows above hold).
row24() {
    [ -f "$dir/$1.png" ] || { fail "no screenshot $1.png"; return; }
    { printf '\x0c'; notice "$2"; } >"$dir/$1.row24.vdt"
    "$pagerender" -m EGA --no-cursor -o "$dir/$1.row24.png" "$dir/$1.row24.vdt" || { fail "pagerender"; return; }
    local shown wanted
    shown=$(convert "$dir/$1.png" -crop 640x14+0+322 +repage rgb:- | od -An -v -tx1 | md5sum)
    wanted=$(convert "$dir/$1.row24.png" -crop 640x14+0+322 +repage rgb:- | od -An -v -tx1 | md5sum)
    [ "$shown" = "$wanted" ] || fail "row 24 of $1.png is not '$2'"
}

# told TEXT LINE: the message TEXT on row 24 of told.png, LINE on stderr, one fault counted.
told() {
    row24 told "$1"
    grep -qxF "$2" "$dir/err" || fail "no line '$2' on stderr"
    faults 1
}

# Row 24 is compared with ImageMagick, where it is at hand.
case_refused() {
    command -v convert >/dev/null || { echo "no ImageMagick: the refused case is left out"; return; }
    # A port where nothing listens.
    new_case refused
    cp "$direct_cfg" "$dir/"
    start_peer host closed
    run_zandloop "serial.com1=tcp:$peer_at" "$reply{SHOT told.png}"
    ended_in_order
    told "Verbinding geweigerd: $peer_at" "COM1: $peer_at: connection refused"
    kill "$peer"
}

case_unknown_host() {
    command -v convert >/dev/null || { echo "no ImageMagick: the unknown host case is left out"; return; }
    # A name that no resolver knows (.invalid is reserved for that).
    new_case unknown_host
    cp "$direct_cfg" "$dir/"
    run_zandloop "serial.com1=telnet:zandloop-test.invalid:23" "$reply{SHOT told.png}"
    ended_in_order
    row24 told "Onbekende host: zandloop-test.invalid:23"
    grep -q "^COM1: zandloop-test.invalid:23: no such host" "$dir/err" || fail "no word of the unknown host on stderr"
    faults 1
}

# Debian's telnet server behind socat on 127.0.0.1; each session runs a small
# script on the server's pseudo-terminal: raw mode, a corpus frame, then
# everything the terminal sends into a log of its own (session.N.log, in the
# order the sessions came), and a mark when the terminal hung up.
frame=$source/../shared/corpus/telstar/rss-2002a.vd
telnetd=/usr/sbin/telnetd
# telnet_host SCRIPT-END [FRAME]: starts the server for the case; "stay" keeps a
# session open until the terminal hangs up, "close" ends it after the frame.
telnet_host() {
    local frame=${2:-$frame}
    cat >"$dir/session.sh" <<SCRIPT
#!/bin/sh
trap '' HUP
log=$dir/session.\$(date +%s%N)
stty raw -echo
cat '$frame'
# (telnetd drops what its pty still holds when the script ends at once)
[ "$1" = close ] && sleep 1 && exit 0
cat >"\$log.log"
: >"\$log.closed"
SCRIPT
    chmod +x "$dir/session.sh"
    socat -d -d TCP-LISTEN:0,bind=127.0.0.1,reuseaddr,fork EXEC:"$telnetd -h -E $dir/session.sh" \
        2>"$dir/socat.err" &
    background+=($!)
    peer_at=
    for _ in $(seq 200); do
        peer_at=$(sed -n 's/.*listening on AF=2 \(127\.0\.0\.1:[0-9]*\)$/\1/p' "$dir/socat.err")
        [ -n "$peer_at" ] && return
        sleep 0.05
    done
    fail "socat did not say where it listens: $(cat "$dir/socat.err")"
}
# session N: the log of the Nth session.
session() { ls "$dir"/session.*.log 2>/dev/null | sed -n "${1}p"; }
closed() { [ -f "${1%.log}.closed" ]; }

# telnet_at_hand: the corpus frame, socat and telnetd are there (else says so).
telnet_at_hand() {
    if [ ! -f "$frame" ]; then
        echo "no corpus: the telnet cases are left out"
    elif ! command -v socat >/dev/null || [ ! -x "$telnetd" ]; then
        echo "no socat or telnetd: the telnet cases are left out"
    else
        return 0
    fi
    return 1
}

case_telnet_direct() {
    telnet_at_hand || return 0
    # The host's first page; keys; ALT-H hangs up (the session sees the end); a
    # key then connects again and reaches the new session; ALT-X sends nothing
    # but the hang-up.
    new_case telnet_direct
    cp "$direct_cfg" "$dir/"
    telnet_host stay
    run_zandloop "serial.com1=telnet:$peer_at" \
        "$reply{SHOT first.png}*1#$calm{ALT-H}$calm{SHOT hung.png}x$reply{SHOT again.png}yz$calm"
    ended_in_order
    want first <"$frame"
    same first first
    same again first
    first_log=$(session 1) second_log=$(session 2)
    if [ -z "$first_log" ] || [ -z "$second_log" ] || [ -n "$(session 3)" ]; then
        fail "not two sessions: $(ls "$dir")"
    else
        printf '*1_' | cmp -s - "$first_log" || fail "the first session got '$(cat "$first_log")'"
        closed "$first_log" || fail "the first session did not see the hang-up"
        printf 'xyz' | cmp -s - "$second_log" || fail "the second session got '$(cat "$second_log")'"
        closed "$second_log" || fail "the second session did not see the end"
    fi
    faults 0
}

case_telnet_closes() {
    telnet_at_hand || return 0
    # A host that sends its page and closes: told under the page. (The frame
    # without its cursor-on, so that the picture does not hang on where the
    # host left the cursor.)
    new_case telnet_closes
    cp "$direct_cfg" "$dir/"
    tr -d '\021' <"$frame" >"$dir/frame.vdt"
    telnet_host close "$dir/frame.vdt"
    run_zandloop "serial.com1=telnet:$peer_at" "$reply{SHOT told.png}"
    ended_in_order
    { cat "$dir/frame.vdt"; notice "Verbinding verbroken: $peer_at"; } | want told
    same told told
    grep -qxF "COM1: $peer_at: connection ended (closed by the host)" "$dir/err" ||
        fail "no word of the end on stderr"
    faults 1
}

run_cases
finish direct_lines
