#!/usr/bin/env bash
# Direct lines (tcp, telnet) as a user first tries them, with the shipped
# configurations: data/direct/Zandloop.CFG shows the host's first page as it
# comes, sends the typed keys and nothing else; the modem's Zandloop.CFG on a
# direct line is named once at start-up, since its AT commands would reach
# the host as text.
source "$(dirname "$0")/line_peer.bash"

direct_cfg=$source/data/direct/Zandloop.CFG
modem_cfg=$source/data/Zandloop.CFG
warning="Let op: COM1 is een directe lijn zonder modem"

# data/direct on a plain tcp line: the first page, the typed keys, and ALT-X
# closes the connection without sending anything else.
new_case direct_tcp
cp "$direct_cfg" "$dir/"
start_peer host listen "send:$index" "expect:*1_" eof
run_zandloop "serial.com1=tcp:$peer_at" "$reply{SHOT first.png}*1#$calm"
ended_in_order
peer_done
received host.log "*1_"
want first <"$index"
same first first
grep -qF "$warning" "$dir/out" && fail "a warning without modem strings"

# The modem's configuration on a direct line: one warning naming the strings, then
# the program goes on (and sends them, as configured).
new_case modem_cfg_on_tcp
cp "$modem_cfg" "$dir/"
start_peer host listen "expect:ATZ\r" eof
run_zandloop "serial.com1=tcp:$peer_at" "$calm"
ended_in_order
peer_done
[ "$(grep -cF "$warning (tcp:$peer_at): INIT, HANGOP en RESET uit Zandloop.CFG" "$dir/out")" -eq 1 ] ||
    fail "not one warning naming the line and INIT, HANGOP and RESET"

# The same configuration on the modem: no warning.
new_case modem_cfg_on_modem
cp "$modem_cfg" "$dir/"
run_zandloop "serial.com1=modem" "$calm"
ended_in_order
grep -qF "Let op" "$dir/out" && fail "a warning on the modem line"

finish direct_lines
