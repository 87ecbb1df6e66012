#!/usr/bin/env bash
# Hanging up with the real Zandloop headless and a host of ours on 127.0.0.1.
# ALT-H sends the HANGOP string of Zandloop.CFG (the modem goes back to
# command mode with "+++" and hangs up on ATH0), or without one drops DTR
# (the modem hangs up, a tcp: line closes). Each time the host sees its
# connection end, and a new call reaches it again. ALT-X sends the RESET
# string, then drops DTR, which ends the connection.
source "$(dirname "$0")/line_peer.bash"

second=$source/data/demo/dubbelhoog.vdt
# call N: dials the host, whose Nth send is then the page on the screen.
call() { printf '%sATDT%s{ENTER}%s' "$calm" "$peer_at" "$(sent "$1")"; }
# The LF of an ENTER reaches the host when the call is made before it comes.
typed() { tr -d '\n' <"$dir/$1"; }

# HANGOP: silence, "+++" (which the host sees too), silence, ATH0. The modem
# answers OK to the escape and to ATH0, and a second call gets through; ALT-X
# then drops DTR, which ends that call too.
case_modem_hangop() {
    new_case modem_hangop
    config "MODEM HANGOP=---+++---ATH0^M"
    start_peer host listen "send:$index" expect:+++ eof accept "send:$second" eof
    run_zandloop "serial.com1=modem" \
        "$(call 1){SHOT page.png}{ALT-H}$reply{SHOT hungup.png}$(call 2){SHOT again.png}{ALT-X}"
    ended_in_order
    peer_done
    [ "$(typed host.log)" = "+++" ] || fail "the first call carried more than +++"
    [ -z "$(typed host.log.2)" ] || fail "the second call carried bytes"
    want page <"$index"
    { cat "$index"; printf '\r\nOK\r\nATH0\r\r\nOK\r\n'; } | want hungup
    want again <"$second"
    same page page
    same hungup hungup
    same again again
}

# No HANGOP: ALT-H drops DTR and the modem hangs up. Back in command mode it
# echoes what it is sent: an FF clears the screen, AT answers OK.
case_modem_dtr() {
    new_case modem_dtr
    start_peer host listen "send:$index" eof accept "send:$second" eof
    run_zandloop "serial.com1=modem" \
        "$(call 1){SHOT page.png}{ALT-H}$calm{CTRL-HOME}AT{CTRL-LEFT}$reply{SHOT command.png}$(call 2){SHOT again.png}{ALT-X}"
    ended_in_order
    peer_done
    [ -z "$(typed host.log)$(typed host.log.2)" ] || fail "a call carried bytes"
    want page <"$index"
    printf '\x0cAT\r\r\nOK\r\n' | want command
    want again <"$second"
    same page page
    same command command
    same again again
}

# tcp: a key raises DTR and reaches the host; ALT-H drops DTR and the
# connection ends; the next key raises DTR and connects again (the key itself
# may be lost: the connection comes in its own time). At ALT-X the host gets
# RESET, then the connection ends.
case_tcp_dtr() {
    new_case tcp_dtr
    config "MODEM RESET=ATZ^M"
    start_peer host listen "send:$index" expect:x eof accept "send:$second" expect:y "expect:ATZ\r" eof
    run_zandloop "serial.com1=tcp:$peer_at" \
        "$(sent 1){SHOT page.png}x{SLEEP 500}{ALT-H}${calm}z$(sent 2){SHOT again.png}y{ALT-X}"
    ended_in_order
    peer_done
    received host.log 'x'
    case $(od -An -c "$dir/host.log.2" | tr -d ' \n') in
        'yATZ\r' | 'zyATZ\r') ;;
        *) fail "the second call carried other bytes than [z]yATZ CR" ;;
    esac
    want page <"$index"
    want again <"$second"
    same page page
    same again again
}

# tcp: ALT-H before any key. The line was connected when the port was set up,
# with DTR still low: clearing the control register still ends the call.
case_tcp_first_key_alt_h() {
    new_case tcp_first_key_alt_h
    local peer_limit=30  # the case fails by waiting for a call that never comes
    start_peer host listen "send:$index" eof accept "send:$second" eof
    run_zandloop "serial.com1=tcp:$peer_at" \
        "$(sent 1){ALT-H}${calm}z$(sent 2){SHOT again.png}"
    ended_in_order
    peer_done
    want again <"$second"
    same again again
}

# The modem online at ALT-X: RESET goes to the host before DTR drops.
case_modem_reset() {
    new_case modem_reset
    config "MODEM RESET=ATZ^M"
    start_peer host listen "send:$index" "expect:ATZ\r" eof
    run_zandloop "serial.com1=modem" "$(call 1){ALT-X}"
    ended_in_order
    peer_done
    [ "$(typed host.log)" = $'ATZ\r' ] || fail "the host got $(od -c "$dir/host.log")"
}

run_cases
[ "$failures" -eq 0 ] && echo "ok"
[ "$failures" -eq 0 ]
