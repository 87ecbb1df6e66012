#!/usr/bin/env bash
# A serial: line that is a pseudo-terminal (a pair of our own peer's) at
# 1200/75, chosen with ALT-M: the software 75 bit/s transmitter's characters
# arrive at the far side as bytes, as on the emulated far ends (a pty drops
# the breaks that the transmitter clocks out), and the host's page still
# comes in at 1200.
source "$(dirname "$0")/line_peer.bash"

new_case pty_1200_75
config "MODEM RESET="
start_peer far pty "expect:*1_" "send:$index" "expect:hallo\r\n"
run_zandloop "serial.com1=serial:$peer_at" "{ALT-M}6$calm*1#$(sent 1 far){SHOT page.png}hallo{ENTER}$calm"
ended_in_order
peer_done
received far.log '*1_hallo\r\n'
want page <"$index"
same page page

finish pty_split_speed
