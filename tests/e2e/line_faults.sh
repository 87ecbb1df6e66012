#!/usr/bin/env bash
# Faults on the line, with the real Zandloop headless and a peer of ours on
# 127.0.0.1: a host that closes mid-page (over tcp: and through the emulated
# modem, which then answers NO CARRIER), a refused connection (the modem
# answers BUSY; a tcp: line simply stays unconnected) and a serial device
# that disappears mid-run. Each time the page so far stays on the screen, the
# keyboard goes on working, and ALT-X ends the program in order and in time.
source "$(dirname "$0")/line_peer.bash"

half=400   # bytes of the index page that a closing host sends
head -c "$half" "$index" >"$work/half.vdt"

# tcp: the host sends half a page and closes. The end is told on row 24, under
# the half page, and on stderr. A key typed afterwards reaches nobody and draws
# nothing; LOCAL mode still draws what is typed.
case_tcp_closes() {
    new_case tcp_closes
    start_peer host listen "send:$work/half.vdt" close
    run_zandloop "serial.com1=tcp:$peer_at" \
        "$reply{SHOT half.png}x$calm{SHOT after.png}$local_keys"
    ended_in_order
    peer_done
    received host.log ""
    { cat "$work/half.vdt"; notice "Verbinding verbroken: $peer_at"; } | want half
    same half half
    same after half
    grep -qx "COM1: $peer_at: connection ended (closed by the host)" "$dir/err" || fail "no word of the end on stderr"
    faults 1
    local_screen
    same local local
}

# The modem: the dialled host sends half a page and closes; NO CARRIER comes
# after the half page, and the modem is back in command mode (AT answers OK).
case_modem_closes() {
    new_case modem_closes
    start_peer host listen "send:$work/half.vdt" close
    run_zandloop "serial.com1=modem" \
        "${calm}ATDT$peer_at{ENTER}$reply{SHOT half.png}AT{CTRL-LEFT}$reply{SHOT ok.png}$local_keys"
    ended_in_order
    peer_done
    { cat "$work/half.vdt"; printf '\r\nNO CARRIER\r\n'; } | want half
    { cat "$dir/half.vdt"; printf 'AT\r\r\nOK\r\n'; } | want ok
    same half half
    same ok ok
    local_screen
    same local local
}

# The modem dials a port where nothing listens: BUSY. The screen is cleared
# first with an FF that the modem echoes, so that it holds only the dialogue.
case_modem_busy() {
    new_case modem_busy
    start_peer host closed
    run_zandloop "serial.com1=modem" \
        "$calm{CTRL-HOME}ATDT$peer_at{CTRL-LEFT}$reply{SHOT busy.png}$local_keys"
    ended_in_order
    printf '\x0cATDT%s\r\r\nBUSY\r\n' "$peer_at" | want busy
    same busy busy
    local_screen
    same local local
    kill "$peer"
}

# tcp: to a port where nothing listens: the line stays unconnected, typed keys
# (each one raises DTR, a new attempt) are refused quietly.
case_tcp_refused() {
    new_case tcp_refused
    start_peer host closed
    run_zandloop "serial.com1=tcp:$peer_at" "${calm}abc$calm$local_keys"
    ended_in_order
    local_screen
    same local local
    kill "$peer"
}

# serial: a device (the slave of a pseudo-terminal of ours) that goes away
# mid-run: the peer answers the first key with half a page, and closes its end
# when the second key comes. The loss is told on row 24 and on stderr, and the
# program goes on.
case_device_disappears() {
    new_case device_disappears
    start_peer device pty expect:x "send:$work/half.vdt" expect:y close
    run_zandloop "serial.com1=serial:$peer_at" \
        "${calm}x$reply{SHOT half.png}y{SLEEP 1000}z$calm{SHOT after.png}$local_keys"
    ended_in_order
    peer_done
    want half <"$work/half.vdt"
    { cat "$work/half.vdt"; notice "Lijn weg: $peer_at"; } | want after
    same half half
    same after after
    received device.log "xy"
    grep -q "^COM1: $peer_at: the device went away" "$dir/err" || fail "no word that the device went away"
    faults 1
    local_screen
    same local local
}

run_cases
[ "$failures" -eq 0 ] && echo "ok"
[ "$failures" -eq 0 ]
