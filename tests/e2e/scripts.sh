#!/usr/bin/env bash
# Scripts (ALT-S) in the real Zandloop, headless, against a host of ours on
# 127.0.0.1 (and the sample script against the demo service): a table of
# small script files, each with the bytes the host must receive and the
# message the script must end with, in red on row 24 over what the host
# sent (the screen is compared with the picture pagerender draws of exactly
# that). Bad scripts (binary bytes, lines of 10,000 characters, a loop of
# jumps that only ESC ends, no line end at all) leave the program going on and
# ending in order.
source "$(dirname "$0")/line_peer.bash"

# After the script has started: nothing more comes from the host for a while
# (or the script has ended), then the picture.
settle="{WAIT-QUIET 1500}"
red=$'\x14\x1e\x0b\x19\x1bA'
# ESC once the script is waiting and the host has gone quiet.
quiet_esc="{WAIT-QUIET 800}{ESC}"

# script_case NAME SCRIPT KEYS RECEIVED SHOWN MESSAGE [PEER STEP...]
#   SCRIPT    the script file (printf format), run as T.ZLS with ALT-S T
#   KEYS      typed while the script runs (after the host has gone quiet)
#   RECEIVED  what the host must have received (printf format)
#   SHOWN     what the host sent, as the screen shows it (printf format)
#   MESSAGE   the message on row 24 ("" for none)
script_case() {
    selected "$1" || return 0
    new_case "$1"
    printf "$2" >"$dir/T.ZLS"
    shift 2
    script_run "$@"
}

# script_run KEYS RECEIVED SHOWN MESSAGE [PEER STEP...]: as script_case, with
# the case's T.ZLS made already.
script_run() {
    local keys=$1 received_bytes=$2 shown=$3 message=$4
    shift 4
    start_peer host listen "$@" eof
    run_zandloop "serial.com1=tcp:$peer_at" \
        "$calm{CTRL-HOME}{ALT-S}T{ENTER}$keys$settle{SHOT end.png}" LOCAL
    ended_in_order
    peer_done
    received host.log "$received_bytes"
    { printf '\x0c'; printf "$shown"; [ -z "$message" ] || printf '%s%s' "$red" "$message"; } | want end
    same end end
}

script_case stop_line_1 'STOP\r\nZEND never\r\n' "" "" "" "Script geSTOPt op regel 1"
script_case wacht_0 'WACHT 0\n' "" "" "" "Verkeerde wachttijd op regel 1"
script_case wacht_101 'ZEND a\nWACHT 101\n' "" "a" "" "Verkeerde wachttijd op regel 2"
script_case wacht_5_space 'WACHT 5 \n' "" "" "" "Verkeerde wachttijd op regel 1"
# WACHT counts on the machine clock: moved on 51 s, the script goes on at once.
script_case wacht_50_clock 'WACHT 50\nZEND ok\n' "{CLOCK +51000}{SLEEP 1000}" "ok" "" ""
script_case lower_case 'zend x\n' "" "" "" "Onbekend commando op regel 1"
# The host sends an interrupted occurrence, then waits for a key typed meanwhile
# (typed keys go to the host) before it sends the whole text: "ok" comes after "z".
script_case wachtop_interrupted 'ZEND go^M\nWACHTOP abc\nZEND ok\n' "{WAIT-QUIET 800}z" "go\rzok" "abxcabc" "" \
    expect:go text:abxc expect:z text:abc expect:ok
script_case kies_missing_label 'ZEND go\nKIES K\nA\nB\nK\n:K1\nZEND one\n' "" "go" "xxBxx" \
    "Sprong niet gevonden op regel 6" expect:go text:xxBxx
script_case kies_found 'ZEND go\nKIES K\nA\nB\nK\n:K2\nZEND two\nSPRING end\n:K1\nZEND one\n:end\n' "" "gotwo" "xxBxx" "" \
    expect:go text:xxBxx expect:two
# Back to a label seen before: on after its line (KIES again, at line 5 when ESC ends it).
script_case jump_back 'ZEND go\n:L\nKIES E\nagain\nE\n:E1\nZEND b\nSPRING L\n* end\n' "$quiet_esc" "gob" "again" \
    "Script afgebroken op regel 5" expect:go text:again expect:b
script_case spring_last_line 'ZEND a\nSPRING nergens\n' "" "a" "" ""
script_case herhaal_3 'HERHAAL 3\nZEND x\nHERHAAL\nHERHAAL\n' "" "xxx" "" "Geen HERHAAL <aantal> op regel 8"
script_case eleventh_label ':L1\n:L2\n:L3\n:L4\n:L5\n:L6\n:L7\n:L8\n:L9\n:L10\n:L11\nSPRING L1\nZEND a\n:L1\nZEND b\n' \
    "" "b" "" ""
script_case long_label 'SPRING LANGELABEL1\nZEND a\n:LANGELABEL1\nZEND b\n' "" "" "" "Sprong niet gevonden op regel 2"
script_case esc_in_wachtop 'ZEND go\nWACHTOP nooit\n' "$quiet_esc" "go" "nog niet" "Script afgebroken op regel 2" \
    expect:go "text:nog niet"
# Bad scripts: binary bytes, lines of 10,000 characters, a loop that only ESC ends.
script_case binary '\001\377\376\200\033x\n\000\032' "" "" "" "Onbekend commando op regel 1"
long=$(printf 'x%.0s' $(seq 10000))
script_case long_lines "ZEND $long\\nSTOP\\n" "" "$(printf 'x%.0s' $(seq 75))" "" "Script geSTOPt op regel 2"
# No line end at all: a script that is /dev/zero, and one line of 100 MB (a
# sparse file) after which nothing more is read.
case_dev_zero() {
    new_case dev_zero
    ln -s /dev/zero "$dir/T.ZLS"
    script_run "" "" "" "Script niet te lezen op regel 1"
}
case_line_of_100mb() {
    new_case line_of_100mb
    printf 'ZEND a\n' >"$dir/T.ZLS"
    truncate -s +100M "$dir/T.ZLS"
    printf '\nZEND b\n' >>"$dir/T.ZLS"
    script_run "" "a" "" "Script niet te lezen op regel 2"
}
script_case endless_loop ':a\nSPRING a\n* end\n' "$quiet_esc" "" "" "Script afgebroken op regel 1"

# A name that is not there (no line number), and an empty name (a beep, nothing runs).
case_names() {
    new_case names
    run_zandloop "" "{CTRL-HOME}{SHOT before.png}{ALT-S}{ENTER}{SHOT empty.png}{ALT-S}NOSUCH{ENTER}$settle{SHOT end.png}" LOCAL
    ended_in_order
    grep -qx "beeps=1" "$dir/report" || fail "an empty name did not beep once: $(cat "$dir/report")"
    cmp -s "$dir/before.png" "$dir/empty.png" || fail "an empty name changed the screen"
    { printf '\x0c%s' "$red"; printf 'Script NOSUCH.ZLS niet gevonden'; } | want end
    same end end
}

# The sample script against the demo service: dial, the index, two pages, the audit file.
case_demo_sample() {
    new_case demo_sample
    cp "$source/data/DEMO.ZLS" "$source/data/Zandloop.CFG" "$dir/"
    run_zandloop "serial.com1=modem" "{WAIT-QUIET 500}{ALT-S}DEMO{ENTER}{WAIT-QUIET 8000}{SHOT end.png}"
    ended_in_order
    printf 'Demo: bellen\r\nDemo: index ontvangen\r\nDemo: pagina 1 (kleuren)\r\nDemo: pagina 3 (dubbele hoogte)\r\nDemo: klaar\r\n' |
        cmp -s - "$dir/DEMO.LOG" || fail "DEMO.LOG: $(cat -v "$dir/DEMO.LOG" 2>/dev/null)"
    want end <"$source/data/demo/dubbelhoog.vdt"
    same end end
}

run_cases
[ "$failures" -eq 0 ] && echo "ok"
[ "$failures" -eq 0 ]
